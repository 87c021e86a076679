#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the program.
# Arguments after the script name are passed to the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build="$(./scripts/configure.sh)"
cmake --build "$build" --target velmor
exec "$build/bin/velmor" "$@"
