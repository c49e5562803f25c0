#!/usr/bin/env bash
# Times ratemark on generated logs against a durable copy of the same file
# (dd if=ACCESS.LOG of=COPY bs=1M conv=fsync), the two alternating in one
# run in the same directory, medians of RUNS runs (5 by default). For each
# size and both kinds of log, chronological (ZQT appends calls as they
# happen) and random-order (every line a new date header), it reports the
# ratio to the copy, lines per second and peak memory (maximum RSS from
# /usr/bin/time -f %M). Then `ratemark 1` in an 80 x 25 terminal (a tmux
# pane) against off a terminal, on the largest chronological log.
#   bench/ratemark_bench.sh [lines...]     (default: 100000 1000000)
#   bench/ratemark_bench.sh 10000000       (the largest, on request)
# RATEMARK names the program (default build/annotator/ratemark); RUNS the
# runs per figure; TERMINAL=0 leaves the terminal part out; BENCH_DIR the
# directory to work in (default a new one under TMPDIR, which must be on a
# disk-backed file system for the figures to mean anything).
set -euo pipefail
cd "$(dirname "$0")/.."
ratemark=${RATEMARK:-$PWD/build/annotator/ratemark}
[ -x "$ratemark" ] || { echo "build ratemark first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time: sudo apt-get install time" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
runs=${RUNS:-5}

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/ratemark-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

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

make_host_dat "$work/HOST.DAT"
printf '%-13s %9s %7s %8s %11s %6s %12s %12s\n' log lines "log MB" "copy s" "ratemark s" ratio "lines/s" "peak RSS KB"
for n in "${sizes[@]}"; do
  for kind in chronological random; do
    make_log "$kind" "$n" "$work/ORIGINAL"
    mb=$(( $(stat -c %s "$work/ORIGINAL") / 1000000 ))
    dd_times=() rm_times=()
    cd "$work"
    for ((r = 0; r < runs; r++)); do
      cp ORIGINAL ACCESS.LOG
      sync
      dd_times+=("$(seconds dd if=ACCESS.LOG of=COPY bs=1M conv=fsync status=none)")
      rm -f COPY
      sync
      rm_times+=("$(seconds "$ratemark")")
    done
    cp ORIGINAL ACCESS.LOG
    rss=$(/usr/bin/time -f %M "$ratemark" 2>&1 >/dev/null | tail -n 1)
    cd - >/dev/null
    dd_s=$(median "${dd_times[@]}")
    rm_s=$(median "${rm_times[@]}")
    rate=$(awk -v n="$n" -v s="$rm_s" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
    printf '%-13s %9s %7s %8s %11s %6s %12s %12s\n' "$kind" "$n" "$mb" "$dd_s" "$rm_s" "$(ratio "$rm_s" "$dd_s")" \
      "$rate" "$rss"
  done
done

# ratemark 1 draws every line: in a real 80 x 25 terminal (a tmux pane) and
# off a terminal, on the largest chronological log.
if [ "${TERMINAL:-1}" != 0 ] && command -v tmux >/dev/null; then
  n=${sizes[${#sizes[@]}-1]}
  make_log chronological "$n" "$work/ORIGINAL"
  socket="ratemark-bench-$$"
  off_times=() tty_times=()
  for ((r = 0; r < runs; r++)); do
    cp "$work/ORIGINAL" "$work/ACCESS.LOG"
    off_times+=("$(cd "$work" && seconds "$ratemark" 1)")
    cp "$work/ORIGINAL" "$work/ACCESS.LOG"
    rm -f "$work/tty.time"
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
      "bash -c 'cd $work && TIMEFORMAT=%R && { time $ratemark 1; } 2> tty.time.part; mv tty.time.part tty.time; sleep 30'"
    for ((w = 0; w < 600; w++)); do [ -s "$work/tty.time" ] && break; sleep 0.1; done
    tty_times+=("$(cat "$work/tty.time")")
    tmux -L "$socket" kill-server 2>/dev/null || true
  done
  off_s=$(median "${off_times[@]}")
  tty_s=$(median "${tty_times[@]}")
  printf '\nratemark 1 on %s lines: off a terminal %s s, in an 80 x 25 tmux pane %s s, ratio %s\n' \
    "$n" "$off_s" "$tty_s" "$(ratio "$tty_s" "$off_s")"
fi
