#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer + UBSan (and the browser build, for
# the browser test) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset asan
cmake --build --preset asan
cmake --build --preset asan --target format-check
scripts/web.sh --build-only --assets asan
ctest --preset asan
