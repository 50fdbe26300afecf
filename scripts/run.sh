#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it from its program folder
# (build/release/Velmora: the program, Source/ with the default data and Readme.txt). Arguments
# are handed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "$root/build/release/Velmora/Velmora" "$@"
