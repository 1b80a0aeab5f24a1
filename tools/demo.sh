#!/usr/bin/env bash
# Installs, builds and runs the main job: the command-line program renders the bundled example
# landscape project, without a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" "$@"
build=${VELLMARK_BUILD_DIR:-$root/build}
echo "Built:"
find "$build/lib" "$build/bin" "$build/plugins" -maxdepth 1 -type f \( -name '*.so' -o -name '*.kxp' -o -perm -u+x \) -printf "  %P\n" 2>/dev/null | sort
echo "Rendering the example landscape:"
cd "$root"
mkdir -p out
"$build/bin/kxdcli" -p examples/landscape.kxd -r -o out/landscape.bmp
echo "The example image is in $root/out/landscape.bmp"
