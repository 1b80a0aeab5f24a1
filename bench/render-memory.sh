#!/usr/bin/env bash
# Renders a render_example scene at several thread counts, round by round, and prints per count the
# median wall time of the render, its speed-up over the first count, the median processor time of the
# process over the render (all threads) and the median peak memory of the process, with the load
# average. Processor time beyond the first count's is work done twice; wall time beyond processor time
# over threads is time the threads waited.
# usage: bench/render-memory.sh [ROUNDS [THREADS...]] [-- render_example options]
# The build's render_example is used unless RENDER_EXAMPLE names another. With BEFORE naming a second
# render_example (a build kept from before a change), every render is run with both, alternating, and
# both are printed side by side.
set -euo pipefail
rounds=5
defaultCounts=(1 8 15 64)
source "$(dirname "$0")/render-args.sh"
before=${BEFORE:-}
[[ -z $before || -x $before ]] || { echo "no render_example at $before" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# render NAME PROGRAM THREADS OPTIONS...: appends the time and the memory of one render to NAME's files.
render() {
  local name=$1 binary=$2 t=$3
  shift 3
  local line seconds memory cpu
  line=$("$binary" --threads "$t" --out "$out/image.bmp" "$@" | grep -E ' thread(s)?, .* s, ')
  seconds=$(sed -E 's/.* thread(s)?, ([0-9.]+) s, .*/\2/' <<<"$line")
  memory=$(sed -E 's/.*peak memory ([0-9.]+) MB.*/\1/' <<<"$line")
  # A render_example from before it printed its processor time counts as none.
  cpu=$(sed -nE 's/.*processor time ([0-9.]+) s.*/\1/p' <<<"$line")
  echo "$seconds" >>"$out/time.$name.$t"
  echo "$memory" >>"$out/memory.$name.$t"
  echo "${cpu:-0}" >>"$out/cpu.$name.$t"
}

names=(now)
[[ -n $before ]] && names=(before now)
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  for t in "${counts[@]}"; do
    [[ -n $before ]] && render before "$before" "$t" "$@"
    render now "$program" "$t" "$@"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%8s' threads
for n in "${names[@]}"; do printf ' %12s %8s %10s %10s' "$n s" speed-up "$n cpu s" "$n MB"; done
printf '   (medians of %d rounds)\n' "$rounds"
for t in "${counts[@]}"; do
  printf '%8s' "$t"
  for n in "${names[@]}"; do
    s=$(median <"$out/time.$n.$t")
    first=$(median <"$out/time.$n.${counts[0]}")
    printf ' %12s %8s %10s %10s' "$s" "$(awk -v a="$first" -v b="$s" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')" \
      "$(median <"$out/cpu.$n.$t")" "$(median <"$out/memory.$n.$t")"
  done
  printf '\n'
done
