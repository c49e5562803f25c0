#!/usr/bin/env bash
# Times ratemark on generated logs against a durable replace of the same
# file (dd if=ACCESS.LOG of=COPY bs=1M conv=fsync, a rename over the log and
# a sync of the directory: what ratemark must pay as well), the two
# alternating in one run in the same directory, medians of RUNS runs (5 by
# default). For each size and both kinds of log, chronological (ZQT appends
# calls as they happen) and random-order (every line a new date header), it
# reports the ratio to the replace in two conditions: pinned to one core
# (taskset), and unpinned beside busy loops that it starts and stops
# itself (BUSY of them, twice the cores by default), the replace under the
# same load. Then lines per second and peak memory (maximum RSS from
# /usr/bin/time -f %M); `ratemark 1` against `ratemark`, off a terminal and
# in an 80 x 25 terminal (a tmux pane); the fixed cost of a run on the
# example directory against a durable replace of its log; and, when
# valgrind is there, the instructions a line beyond the fixed cost
# (callgrind: a 200,000-line run less a 20,000-line run, over 180,000).
#   bench/ratemark_bench.sh [lines...]     (default: 100000 1000000)
#   bench/ratemark_bench.sh 10000000       (the largest, on request)
# RATEMARK names the program (default build/annotator/ratemark); RUNS the
# runs per figure; CPU the core to pin to (default 0); BUSY=0, TERMINAL=0,
# VALGRIND=0 leave those parts out; BENCH_DIR the directory to work in
# (default a new one under TMPDIR, which must be on a disk-backed file
# system for the figures to mean anything).
set -euo pipefail
cd "$(dirname "$0")/.."
ratemark=${RATEMARK:-$PWD/build/annotator/ratemark}
[ -x "$ratemark" ] || { echo "build ratemark first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time: sudo apt-get install time" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
runs=${RUNS:-5}

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/ratemark-bench.XXXXXX")

# 100 named hosts: NTT and the new carrier, every seconds code, and names of
# Shift-JIS bytes ("ﾎｽﾄ" in half-width katakana) among them.
make_host_dat() {
  awk 'BEGIN {
    ntt = "\202\155\202\163\202\163"; newc = "\220\126\223\144\223\144"
    split("180 90 45 36 22.5 16.5 16 1800 3600 3601", nttCodes, " ")
    split("45 36 24 18 17", newCodes, " ")
    for (i = 0; i < 100; i++) {
      if (i % 3 == 0) name = sprintf("\316\275\304-%02d", i); else name = sprintf("HOST-NET-%02d", i)
      if (i % 2 == 0) printf "%s\r\n%s\r\n%s\r\n\r\n", name, nttCodes[i % 10 + 1], ntt
      else printf "%s\r\n\r\n%s\r\n%s\r\n", name, newc, newCodes[i % 5 + 1]
    }
    printf "20\r\n10\r\n"
  }' > "$1"
}

# chronological: dates ascend, about 270 calls a day, ZQT's 68-byte form.
# random: any date of any year on every line, the 68- and the 67-byte form
# in turn.
make_log() {
  awk -v n="$2" -v kind="$1" 'BEGIN {
    srand(kind == "random" ? 11 : 7)
    split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ")
    y = 90; m = 1; d = 1
    for (k = 0; k < n; k++) {
      if (kind == "random") {
        y = int(rand() * 100); m = 1 + int(rand() * 12); d = 1 + int(rand() * 28)
      } else if (k > 0 && k % 270 == 0 && ++d > days[m]) {
        d = 1; if (++m > 12) { m = 1; y = (y + 1) % 100 }
      }
      i = int(rand() * 100)
      if (i % 3 == 0) name = sprintf("\316\275\304-%02d", i); else name = sprintf("HOST-NET-%02d", i)
      pad = substr("                      ", 1, 22 - length(name))
      gap = (kind == "random" && k % 2 == 1) ? "" : " "
      printf "%s%s%02d/%02d/%02d %02d:%02d:%02d  ONLINE     2400bps%s%02d:%02d:%02d\r\n", name, pad,
        y, m, d, int(rand() * 24), int(rand() * 60), int(rand() * 60),
        gap, int(rand() * 2), int(rand() * 60), int(rand() * 60)
    }
  }' > "$3"
}

# Wall seconds of a command, to the millisecond; a failure ends the bench.
seconds() {
  local TIMEFORMAT=%R status=0
  { time "$@" >/dev/null 2>&1 || status=$?; } 2>"$work/time"
  [ "$status" -eq 0 ] || { echo "$* failed with exit code $status" >&2; exit 1; }
  cat "$work/time"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The durable replace, in the current directory, as ratemark does it.
replace() { dd if=ACCESS.LOG of=COPY bs=1M conv=fsync status=none && mv COPY ACCESS.LOG && sync .; }
export -f replace

# Busy loops beside the runs, stopped when the bench ends.
busy_pids=()
stop_busy() { [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; busy_pids=(); }
start_busy() { local i; for ((i = 0; i < $1; i++)); do (while :; do :; done) & busy_pids+=($!); done; }
trap 'stop_busy; rm -rf "$work"' EXIT

# Medians of the replace and of ratemark over `runs` runs in turn, each on
# a fresh copy of ORIGINAL, with `prefix` before both commands: "dd_s rm_s".
time_pair() {
  local dd_times=() rm_times=() r
  for ((r = 0; r < runs; r++)); do
    cp ORIGINAL ACCESS.LOG
    sync
    dd_times+=("$(seconds "$@" bash -c replace)")
    cp ORIGINAL ACCESS.LOG
    sync
    rm_times+=("$(seconds "$@" "$ratemark")")
  done
  echo "$(median "${dd_times[@]}") $(median "${rm_times[@]}")"
}

busy=${BUSY:-$(( 2 * $(nproc) ))}
cpu=${CPU:-0}
make_host_dat "$work/HOST.DAT"
printf '%-13s %9s %7s %9s %9s %6s %9s %9s %6s %10s %11s\n' log lines "log MB" "pinned s" "replace s" ratio \
  "loaded s" "replace s" ratio "lines/s" "peak RSS KB"
for n in "${sizes[@]}"; do
  for kind in chronological random; do
    make_log "$kind" "$n" "$work/ORIGINAL"
    mb=$(( $(stat -c %s "$work/ORIGINAL") / 1000000 ))
    cd "$work"
    read -r pin_dd pin_rm <<< "$(time_pair taskset -c "$cpu")"
    load_dd=- load_rm=- load_ratio=-
    if [ "$busy" -gt 0 ]; then
      start_busy "$busy"
      read -r load_dd load_rm <<< "$(time_pair env)"
      stop_busy
      load_ratio=$(ratio "$load_rm" "$load_dd")
    fi
    cp ORIGINAL ACCESS.LOG
    rss=$(/usr/bin/time -f %M taskset -c "$cpu" "$ratemark" 2>&1 >/dev/null | tail -n 1)
    cd - >/dev/null
    rate=$(awk -v n="$n" -v s="$pin_rm" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
    printf '%-13s %9s %7s %9s %9s %6s %9s %9s %6s %10s %11s\n' "$kind" "$n" "$mb" "$pin_rm" "$pin_dd" \
      "$(ratio "$pin_rm" "$pin_dd")" "$load_rm" "$load_dd" "$load_ratio" "$rate" "$rss"
  done
done

# ratemark 1 writes every line into the screen: against ratemark off a
# terminal and in a real 80 x 25 terminal (a tmux pane), pinned, on the
# largest chronological log.
n=${sizes[${#sizes[@]}-1]}
make_log chronological "$n" "$work/ORIGINAL"
off1=() off0=()
for ((r = 0; r < runs; r++)); do
  cp "$work/ORIGINAL" "$work/ACCESS.LOG"
  off1+=("$(cd "$work" && seconds taskset -c "$cpu" "$ratemark" 1)")
  cp "$work/ORIGINAL" "$work/ACCESS.LOG"
  off0+=("$(cd "$work" && seconds taskset -c "$cpu" "$ratemark")")
done
printf '\nratemark 1 / ratemark on %s lines, off a terminal: %s s / %s s = %s\n' "$n" "$(median "${off1[@]}")" \
  "$(median "${off0[@]}")" "$(ratio "$(median "${off1[@]}")" "$(median "${off0[@]}")")"
if [ "${TERMINAL:-1}" != 0 ] && command -v tmux >/dev/null; then
  socket="ratemark-bench-$$"
  # Seconds of `ratemark ARGS` in a fresh tmux pane.
  in_pane() {
    cp "$work/ORIGINAL" "$work/ACCESS.LOG"
    rm -f "$work/tty.time"
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
      "bash -c 'cd $work && TIMEFORMAT=%R && { time taskset -c $cpu $ratemark $*; } 2> tty.time.part; mv tty.time.part tty.time; sleep 30'"
    for ((w = 0; w < 600; w++)); do [ -s "$work/tty.time" ] && break; sleep 0.1; done
    cat "$work/tty.time"
    tmux -L "$socket" kill-server 2>/dev/null || true
  }
  tty1=() tty0=()
  for ((r = 0; r < runs; r++)); do
    tty1+=("$(in_pane 1)")
    tty0+=("$(in_pane)")
  done
  printf 'ratemark 1 / ratemark on %s lines, in an 80 x 25 tmux pane: %s s / %s s = %s\n' "$n" \
    "$(median "${tty1[@]}")" "$(median "${tty0[@]}")" "$(ratio "$(median "${tty1[@]}")" "$(median "${tty0[@]}")")"
fi

# The fixed cost: the example directory, against a durable replace of its log.
cp examples/HOST.DAT "$work/HOST.DAT"
cp examples/ACCESS.LOG "$work/ORIGINAL"
cd "$work"
runs=$(( runs < 11 ? 11 : runs ))
read -r ex_dd ex_rm <<< "$(time_pair taskset -c "$cpu")"
cd - >/dev/null
printf '\nexample directory: ratemark %s s, durable replace %s s, ratio %s\n' "$ex_rm" "$ex_dd" "$(ratio "$ex_rm" "$ex_dd")"

# Instructions a line beyond the fixed cost, both kinds.
if [ "${VALGRIND:-1}" != 0 ] && command -v valgrind >/dev/null; then
  make_host_dat "$work/HOST.DAT"
  instructions() {
    make_log "$1" "$2" "$work/ACCESS.LOG"
    (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$ratemark" 2>&1 >/dev/null) |
      sed -n 's/.*Collected : //p'
  }
  for kind in chronological random; do
    small=$(instructions "$kind" 20000)
    large=$(instructions "$kind" 200000)
    printf '%s: %s instructions a line (callgrind, 200000 less 20000 lines)\n' "$kind" $(( (large - small) / 180000 ))
  done
fi
