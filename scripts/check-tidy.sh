#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every C++ source of src/,
# as the build compiles it (build/compile_commands.json, so after a build), and
# fails on any finding, listing them. Headers of src/ are checked through them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LEXIVO_BUILD_DIR:-$ROOT/build}"
log="$BUILD/clang-tidy.log"
if ! run-clang-tidy -p "$BUILD" -j"$(nproc)" -quiet "^$ROOT/src/.*\.cpp\$" >"$log" 2>&1; then
  grep -E -A3 "(warning|error): " "$log" >&2 || tail -20 "$log" >&2
  echo "check-tidy: clang-tidy found problems (all of its output: $log)" >&2
  exit 1
fi
echo "check-tidy: $(grep -c '^clang-tidy' "$log") files clean"
