#!/usr/bin/env bash
# Builds, installs POV-Ray where it can, and renders the example terrain in both, in turn, printing the
# medians side by side. Arguments go to render_beside_povray (--help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! "$root/tools/install-packages.sh" --bench; then
  echo "POV-Ray could not be installed: only Vellmark's side will be timed"
fi
"$root/tools/build.sh"
build=${VELLMARK_BUILD_DIR:-$root/build}
exec "$build/bin/render_beside_povray" "$@"
