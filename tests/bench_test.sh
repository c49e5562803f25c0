#!/bin/sh
# The bench runs end to end on a small log of each kind and prints a row of
# figures for each; what the figures are is not checked here.
#   tests/bench_test.sh BENCH_SCRIPT RATEMARK
bench=$1 ratemark=$2
[ -x /usr/bin/time ] || { echo "skipped: the bench needs GNU time (/usr/bin/time)"; exit 77; }
out=$(RATEMARK=$ratemark RUNS=1 TERMINAL=0 bash "$bench" 2000) || { echo "$out"; exit 1; }
echo "$out"
for kind in chronological random; do
  echo "$out" | grep -Eq "^$kind +2000 +[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+\$" ||
    { echo "no row of figures for the $kind log"; exit 1; }
done
