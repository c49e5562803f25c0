#!/bin/sh
# The bench runs end to end on a small log of each kind and prints a row of
# figures for each; what the figures are is not checked here. The busy
# loops, the terminal and valgrind are left out: they only take longer.
#   tests/bench_test.sh BENCH_SCRIPT RATEMARK
bench=$1 ratemark=$2
[ -x /usr/bin/time ] || { echo "skipped: the bench needs GNU time (/usr/bin/time)"; exit 77; }
command -v taskset >/dev/null || { echo "skipped: the bench needs taskset"; exit 77; }
out=$(RATEMARK=$ratemark RUNS=1 BUSY=0 TERMINAL=0 VALGRIND=0 bash "$bench" 2000) || { echo "$out"; exit 1; }
echo "$out"
for kind in chronological random; do
  echo "$out" | grep -Eq "^$kind +2000 +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +- +- +- +[0-9]+ +[0-9]+\$" ||
    { echo "no row of figures for the $kind log"; exit 1; }
done
echo "$out" | grep -Eq '^ratemark 1 / ratemark on 2000 lines, off a terminal: [0-9.]+ s / [0-9.]+ s = [0-9.]+$' ||
  { echo "no figure for ratemark 1"; exit 1; }
echo "$out" | grep -Eq '^example directory: ratemark [0-9.]+ s, durable replace [0-9.]+ s, ratio [0-9.]+$' ||
  { echo "no figure for the example directory"; exit 1; }
