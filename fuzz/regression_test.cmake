# Included by tests/CMakeLists.txt after engine_tests is defined: the test that runs the kept
# inputs (fuzz/regressions, fuzz/corpus) through the fuzz targets' bodies.
target_sources(engine_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz_regression_test.cpp)
target_link_libraries(engine_tests PRIVATE sw_fuzz_targets)
target_compile_definitions(engine_tests PRIVATE SW_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz")
