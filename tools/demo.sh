#!/usr/bin/env bash
# Installs, builds and runs the main job on the bundled example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" "$@"
build=${VELLMARK_BUILD_DIR:-$root/build}
echo "Built:"
find "$build/lib" "$build/bin" "$build/plugins" -maxdepth 1 -type f \( -name '*.so' -o -name '*.kxp' -o -perm -u+x \) -printf "  %P\n" 2>/dev/null | sort
echo "Rendering the example scene:"
# The renderer starts at most 64 threads.
threads=$(nproc)
[ "$threads" -gt 64 ] && threads=64
"$build/bin/render_example" --scene terrain --width 640 --height 480 --threads "$threads" --aa 2 \
  --out "$build/example.bmp"
echo "The example image is in $build/example.bmp"
