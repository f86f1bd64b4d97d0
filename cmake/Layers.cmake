# The layers of the program, bottom to top: base, platform, engine, intake and worker, ui and
# cli, app. Each is one static library that links only the layers below it; the programs, the
# tests, the benchmarks and the fuzz targets link these libraries.

# The build refuses an include that points up: the project root is no include directory. Each
# layer's library offers an include root of its own in the build tree, layers/<folder>/, that
# holds one entry, a link named <folder> to the source folder; a library sees its own root and,
# through its links, the roots of the layers below it. So "engine/report/verify_job.h" is found from the
# engine and above, and from the platform not at all.
#
# sw_layer(<library> <folder> <sources>... [LINKS <libraries>...]): the library of one layer.
function(sw_layer library folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${library} STATIC ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${library} PUBLIC ${root})
  target_link_libraries(${library} PUBLIC ${arg_LINKS})
  target_compile_options(${library} PRIVATE ${SW_WARNINGS})
endfunction()

find_package(Threads REQUIRED)

# base/: shared types and pure operations; nothing below it.
sw_layer(sw_base base
  base/date_time.cpp
  base/hex.cpp
  base/text.cpp
  base/utf.cpp
)

# platform/: what the OS gives, each part one header with a _posix and a _win32 implementation.
set(SW_PLATFORM_SOURCES platform/code_page.cpp platform/input_file.cpp platform/pe_version.cpp)
foreach(part IN ITEMS code_page digest file_handle file_info folder_list input_file list_paths
                     list_style output_file paths signature version_info)
  list(APPEND SW_PLATFORM_SOURCES platform/${part}_${SW_PLATFORM}.cpp)
endforeach()
if(WIN32)
  list(APPEND SW_PLATFORM_SOURCES platform/win32_command_line.cpp platform/win32_paths.cpp)
  set(SW_PLATFORM_LIBRARIES advapi32 bcrypt shell32 version crypt32 wintrust)
else()
  list(APPEND SW_PLATFORM_SOURCES platform/language_names_posix.cpp)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  set(SW_PLATFORM_LIBRARIES OpenSSL::Crypto)
endif()
sw_layer(sw_platform platform ${SW_PLATFORM_SOURCES} LINKS sw_base ${SW_PLATFORM_LIBRARIES})

# The libraries the engine's digests are compiled from (no layers of their own; only the engine
# includes their headers).
include(${CMAKE_CURRENT_LIST_DIR}/Blake3.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XxHash.cmake)

# engine/: the run, in rooms: folders/ (walking folders), hashing/ (the digests and the hashing
# of files), lists/ (checksum lists: parse, check, write, compare), report/ (the report and its run).
sw_layer(sw_engine engine
  engine/folders/folder_walk.cpp
  engine/hashing/blake2b.cpp
  engine/hashing/blake3_digest.cpp
  engine/hashing/crc32.cpp
  engine/hashing/crc32_clmul.cpp
  engine/hashing/digest_sources.cpp
  engine/hashing/digests.cpp
  engine/hashing/file_sequence.cpp
  engine/hashing/file_hash.cpp
  engine/hashing/hash_ahead.cpp
  engine/hashing/helper_thread.cpp
  engine/hashing/keccak.cpp
  engine/hashing/progress.cpp
  engine/hashing/xxh3_digest.cpp
  engine/lists/checksum_compare.cpp
  engine/lists/checksum_list.cpp
  engine/lists/list_audit.cpp
  engine/lists/list_check.cpp
  engine/lists/list_of_run.cpp
  engine/lists/list_write.cpp
  engine/report/file_facts.cpp
  engine/report/hashing_pass.cpp
  engine/report/labels.cpp
  engine/report/report_layout.cpp
  engine/report/report_text.cpp
  engine/report/signature_lines.cpp
  engine/signatures/authenticode_digest.cpp
  engine/signatures/pe_layout.cpp
  engine/signatures/signature_facts.cpp
  engine/signatures/signed_data.cpp
  engine/report/verify_job.cpp
  LINKS sw_platform Threads::Threads
)
target_link_libraries(sw_engine PRIVATE sw_blake3 sw_xxhash)

# intake/: an open-dialog buffer or a drop turned into a list of paths; on Windows also the
# dialog, the drop target and the command line themselves.
set(SW_INTAKE_SOURCES intake/drop_text.cpp intake/forwarded_start.cpp intake/open_dialog.cpp)
if(WIN32)
  list(APPEND SW_INTAKE_SOURCES intake/command_line_win32.cpp intake/drop_target_win32.cpp
       intake/open_dialog_win32.cpp)
  set(SW_INTAKE_LIBRARIES comdlg32 ole32 shell32 uuid)
endif()
sw_layer(sw_intake intake ${SW_INTAKE_SOURCES} LINKS sw_engine ${SW_INTAKE_LIBRARIES})

# worker/: starting and stopping the worker threads: the report's run, and a list's check.
sw_layer(sw_worker worker worker/list_worker.cpp worker/worker.cpp worker/worker_threads.cpp LINKS sw_engine Threads::Threads)

# cli/: the console front end: the console as the job's window (also linked by its tests), and
# the program.
set(SW_CONSOLE_SOURCES cli/arguments.cpp cli/check_mode.cpp cli/arguments_${SW_PLATFORM}.cpp cli/console_progress.cpp
                       cli/console_window.cpp
                       cli/console_${SW_PLATFORM}.cpp cli/format_mode.cpp)
sw_layer(sw_console cli ${SW_CONSOLE_SOURCES} LINKS sw_engine)
add_executable(sumwarden-cli cli/main.cpp)
target_link_libraries(sumwarden-cli PRIVATE sw_console)
target_compile_options(sumwarden-cli PRIVATE ${SW_WARNINGS})
target_compile_definitions(sumwarden-cli PRIVATE SW_VERSION="${PROJECT_VERSION}")

# ui/ and app/: the Windows program: the window and its actions, and the program around them.
if(WIN32)
  sw_layer(sw_ui ui
    ui/checksum_dialog.cpp
    ui/clipboard.cpp
    ui/dpi.cpp
    ui/gui_window_ops.cpp
    ui/main_window.cpp
    ui/main_window_actions.cpp
    ui/main_window_forward.cpp
    ui/main_window_lists.cpp
    ui/main_window_menu.cpp
    ui/report_box.cpp
    ui/result_list.cpp
    ui/save_dialog.cpp
    ui/start_forwarding.cpp
    ui/verify_window.cpp
    ui/verify_windows.cpp
    ui/window_controls.cpp
    ui/window_fonts.cpp
    ui/window_seams.cpp
    LINKS sw_intake sw_worker comctl32 comdlg32 ole32 oleaut32 uuid shell32 user32 gdi32
  )
  target_compile_definitions(sw_ui PRIVATE SW_VERSION="${PROJECT_VERSION}"
                                           SW_HOMEPAGE="${SW_HOMEPAGE}")

  # shellext/: the 校验和 page of a file's Properties, code that runs inside Explorer: its COM
  # objects, the page and the hashing of its files on threads that keep the DLL loaded.
  sw_layer(sw_shellext shellext
    shellext/module_win32.cpp
    shellext/page_run.cpp
    shellext/property_page_win32.cpp
    shellext/shell_extension_win32.cpp
    LINKS sw_ui comctl32 ole32 shell32 uuid advapi32
  )

  set(SW_APP_DIR ${PROJECT_SOURCE_DIR}/app)
  configure_file(app/sumwarden.rc.in ${CMAKE_BINARY_DIR}/sumwarden.rc @ONLY)
  # app/: the program around the window, and its place in Explorer (also linked by its tests).
  sw_layer(sw_app app app/shell_registration_win32.cpp LINKS sw_shellext ole32 shell32 uuid advapi32)
  add_executable(sumwarden WIN32 app/main_win32.cpp ${CMAKE_BINARY_DIR}/sumwarden.rc)
  target_link_libraries(sumwarden PRIVATE sw_app)
  target_compile_options(sumwarden PRIVATE ${SW_WARNINGS})

  # sumwarden-shell.dll: the page's in-process COM server, statically linked like the programs
  # so that it needs nothing beside it; the .def exports the four functions the shell calls.
  configure_file(app/sumwarden-shell.rc.in ${CMAKE_BINARY_DIR}/sumwarden-shell.rc @ONLY)
  add_library(sumwarden-shell SHARED app/shell_dll_win32.cpp app/sumwarden-shell.def
                                     ${CMAKE_BINARY_DIR}/sumwarden-shell.rc)
  set_target_properties(sumwarden-shell PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_libraries(sumwarden-shell PRIVATE sw_app)
  target_link_options(sumwarden-shell PRIVATE -static -static-libgcc -static-libstdc++)
  target_compile_options(sumwarden-shell PRIVATE ${SW_WARNINGS})
endif()
