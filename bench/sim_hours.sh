#!/bin/sh
# tossway-sim over three hours of game time, table and plot included, for each strategy (hyperfine, 10 runs).
# Usage: bench/sim_hours.sh [path/to/tossway-sim]   (default build/app/tossway-sim)   [target: <= 10 s]
set -eu
exe=${1:-build/app/tossway-sim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for strategy in no-adverts adverts idle; do
  hyperfine --warmup 1 --runs 10 \
    "$exe --strategy $strategy --hours 3 --csv $work/$strategy.csv --plot $work/$strategy.png"
done
