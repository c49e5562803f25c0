#!/usr/bin/env bash
# Times ratemark on a generated log against a durable copy of the same file
# made in the same run (medians of RUNS runs, 5 by default), and reports its
# peak memory.
#   bench/ratemark_bench.sh [lines...]     (default: 100000 1000000)
# Needs a built ratemark (build/annotator/ratemark, or $RATEMARK).
set -euo pipefail
cd "$(dirname "$0")/.."
ratemark=${RATEMARK:-$PWD/build/annotator/ratemark}
[ -x "$ratemark" ] || { echo "build ratemark first: cmake -S . -B build && cmake --build build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time: sudo apt-get install time" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)

work=$(mktemp -d "${TMPDIR:-/tmp}/ratemark-bench.XXXXXX")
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

# ZQT appends calls as they happen: dates ascend, about 270 calls a day.
make_log() {
  awk -v n="$1" 'BEGIN {
    srand(7)
    split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ")
    y = 90; m = 1; d = 1
    for (k = 0; k < n; k++) {
      if (k > 0 && k % 270 == 0 && ++d > days[m]) { d = 1; if (++m > 12) { m = 1; y = (y + 1) % 100 } }
      i = int(rand() * 100)
      if (i % 3 == 0) name = sprintf("\316\275\304-%02d", i); else name = sprintf("HOST-NET-%02d", i)
      pad = substr("                      ", 1, 22 - length(name))
      printf "%s%s%02d/%02d/%02d %02d:%02d:%02d  ONLINE     2400bps %02d:%02d:%02d\r\n", name, pad,
        y, m, d, int(rand() * 24), int(rand() * 60), int(rand() * 60),
        int(rand() * 2), int(rand() * 60), int(rand() * 60)
    }
  }' > "$2"
}

# Wall seconds of a command, to the millisecond.
seconds() {
  local TIMEFORMAT=%R
  { time "$@" >/dev/null 2>&1; } 2>&1
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

runs=${RUNS:-5}
printf '%-9s %7s %9s %12s %7s %12s\n' lines "log MB" "dd s" "ratemark s" ratio "peak RSS KB"
for n in "${sizes[@]}"; do
  make_host_dat "$work/HOST.DAT"
  make_log "$n" "$work/ORIGINAL"
  mb=$(( $(stat -c %s "$work/ORIGINAL") / 1000000 ))
  dd_times=() rm_times=()
  cd "$work"
  for ((r = 0; r < runs; r++)); do
    cp ORIGINAL ACCESS.LOG
    sync
    dd_times+=("$(seconds dd if=ACCESS.LOG of=COPY bs=1M conv=fsync status=none)")
    rm -f COPY
    rm_times+=("$(seconds "$ratemark")")
  done
  cp ORIGINAL ACCESS.LOG
  rss=$(/usr/bin/time -f %M "$ratemark" 2>&1 >/dev/null | tail -n 1)
  cd - >/dev/null
  dd_s=$(median "${dd_times[@]}")
  rm_s=$(median "${rm_times[@]}")
  ratio=$(awk -v a="$rm_s" -v b="$dd_s" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-9s %7s %9s %12s %7s %12s\n' "$n" "$mb" "$dd_s" "$rm_s" "$ratio" "$rss"
done

# ratemark 1 draws every line: in a real 80 x 25 terminal (a tmux pane) and
# off a terminal, on the largest log.
if command -v tmux >/dev/null; then
  n=${sizes[${#sizes[@]}-1]}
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
    "$n" "$off_s" "$tty_s" "$(awk -v a="$tty_s" -v b="$off_s" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
fi
