# shellcheck shell=bash
# Sourced by the whole-render timing scripts. Reads [ROUNDS [COUNTS...]] [-- render_example options]
# from the script's arguments, leaving the render_example options as its arguments, and finds the
# render_example to run (the build's unless RENDER_EXAMPLE names another). Sets program, rounds and
# counts, which keep rounds and defaultCounts where none are given; defines median.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${RENDER_EXAMPLE:-${VELLMARK_BUILD_DIR:-$root/build}/bin/render_example}
counts=()
if [[ $# -gt 0 && $1 != -- ]]; then
  rounds=$1
  shift
fi
while [[ $# -gt 0 && $1 != -- ]]; do
  counts+=("$1")
  shift
done
[[ $# -gt 0 ]] && shift
[[ ${#counts[@]} -eq 0 ]] && counts=("${defaultCounts[@]}")
[[ -x $program ]] || { echo "no render_example at $program (build first: tools/build.sh)" >&2; exit 1; }

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
