#!/usr/bin/env bash
# Renders a render_example scene at several thread counts, round by round, and prints per count the
# median wall time of the render and the median peak memory of the process, with the load average.
# usage: bench/render-memory.sh [ROUNDS [THREADS...]] [-- render_example options]
# The build's render_example is used unless RENDER_EXAMPLE names another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${RENDER_EXAMPLE:-${VELLMARK_BUILD_DIR:-$root/build}/bin/render_example}
rounds=5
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
[[ ${#counts[@]} -eq 0 ]] && counts=(1 8 15 64)
[[ -x $program ]] || { echo "no render_example at $program (build first: tools/build.sh)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  for t in "${counts[@]}"; do
    line=$("$program" --threads "$t" --out "$out/image.bmp" "$@" | grep -E ' thread(s)?, .* s, ')
    seconds=$(sed -E 's/.* thread(s)?, ([0-9.]+) s, .*/\2/' <<<"$line")
    memory=$(sed -E 's/.*peak memory ([0-9.]+) MB.*/\1/' <<<"$line")
    echo "$seconds" >>"$out/time.$t"
    echo "$memory" >>"$out/memory.$t"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%8s %12s %16s   (medians of %d rounds)\n' threads "seconds" "peak memory MB" "$rounds"
for t in "${counts[@]}"; do
  printf '%8s %12s %16s\n' "$t" "$(median <"$out/time.$t")" "$(median <"$out/memory.$t")"
done
