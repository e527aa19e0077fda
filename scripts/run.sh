#!/usr/bin/env bash
# Installs what is missing, builds Lexivo and starts it. Arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LEXIVO_BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/build.sh"
exec "$BUILD/bin/lexivo" "$@"
