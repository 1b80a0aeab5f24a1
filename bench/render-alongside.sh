#!/usr/bin/env bash
# Tells how much of a threaded render's extra processor time is the machine's own. Round by round, for
# each count N it renders a render_example scene with one thread alone, then as N one-thread copies at
# once (separate processes, which share nothing but the machine), then once with N threads, and prints
# per N the median processor time of each, with the copies' and the threaded render's over the lone
# one's. The copies' ratio is what N busy cores take from each other (caches, memory, the host); the
# threaded render's ratio beyond it is its own: work done twice, waiting, sharing between its threads.
# usage: bench/render-alongside.sh [ROUNDS [COUNTS...]] [-- render_example options]
# The build's render_example is used unless RENDER_EXAMPLE names another.
set -euo pipefail
rounds=3
defaultCounts=(8 15)
source "$(dirname "$0")/render-args.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# cpu THREADS IMAGE: the processor time of one render.
cpu() {
  "$program" --threads "$1" --out "$2" "${options[@]}" | sed -nE 's/.* s, .*processor time ([0-9.]+) s.*/\1/p'
}
options=("$@")

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  for n in "${counts[@]}"; do
    cpu 1 "$out/alone.bmp" >>"$out/alone.$n"
    for ((i = 0; i < n; ++i)); do
      cpu 1 "$out/copy.$i.bmp" >"$out/copy.$n.$r.$i" &
    done
    wait
    cat "$out"/copy."$n"."$r".* >>"$out/copies.$n"
    cpu "$n" "$out/threaded.bmp" >>"$out/threaded.$n"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (a > 0 ? b / a : 0)}'; }
printf '%6s %10s %10s %8s %12s %8s   (processor seconds, medians of %d rounds)\n' N alone "N copies" ratio \
  "N threads" ratio "$rounds"
for n in "${counts[@]}"; do
  a=$(median <"$out/alone.$n")
  c=$(median <"$out/copies.$n")
  t=$(median <"$out/threaded.$n")
  printf '%6s %10s %10s %8s %12s %8s\n' "$n" "$a" "$c" "$(ratio "$a" "$c")" "$t" "$(ratio "$a" "$t")"
done
