#!/usr/bin/env bash
# Installs what is missing, builds Lexivo and its benchmarks, checks the
# formatting, starts the test sound server and runs the whole test suite.
# Arguments go to ctest (for example -R mainwindow).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LEXIVO_BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/build.sh"
# Every file formatted, and the benchmarks still build.
bash "$ROOT/scripts/check-format.sh"
cmake --build "$BUILD" --target benchmarks -j"$(nproc)"

# Sound tests record what they play into the server's null sink: they must
# find it, not skip.
eval "$(bash "$ROOT/scripts/start-sound-server.sh")"
export LEXIVO_REQUIRE_SOUND=1

cd "$BUILD"
ctest --output-on-failure --timeout 600 "$@"
