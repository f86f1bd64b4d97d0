#!/usr/bin/env bash
# Checks that every C++ source of the repository (not the build trees) is formatted as the
# checked-in .clang-format wants; lists the places that are not and fails.
# Usage: bash scripts/format.sh [--fix]     (--fix: formats them in place instead)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode=(--dry-run -Werror)
[ "${1:-}" = --fix ] && mode=(-i)
find . \( -path ./build -o -path ./out -o -path ./.git \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 clang-format "${mode[@]}"
