#!/bin/sh
# hostset's --help ($1 is the program), its manual page ($2) and the README
# ($3) call each key by one name: the old keys and the terminal keys that
# stand for them, f.10 spelt alike in all three, each spare key on the line
# of the key it gives, and Ctrl-L named. Exit 77 (skipped) without groff.
set -u
if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: groff is not installed (scripts/ensure-deps installs it as root)"
  exit 77
fi
help=$("$1" --help)
page=$(groff -man -Tutf8 -P-cbou "$2" 2>&1)
readme=$(cat "$3")
status=0
check() {
  where=$1
  text=$2
  for key in ESC RETURN "ROLL UP" "ROLL DOWN" INS HELP f.10 Up Down Left Right Ctrl-L; do
    printf '%s\n' "$text" | grep -qF "$key" || { echo "$where does not name $key"; status=1; }
  done
  for pair in "INS.*Ctrl-E" "HELP.*Ctrl-G" 'f\.10.*Ctrl-S'; do
    printf '%s\n' "$text" | grep -q "$pair" || { echo "$where has no line that matches $pair"; status=1; }
  done
  other=$(printf '%s\n' "$text" | grep -E '(^|[^A-Za-z])f(·|-| )?10([^0-9]|$)' || true)
  [ -z "$other" ] || { printf '%s spells f.10 otherwise:\n%s\n' "$where" "$other"; status=1; }
}
check "hostset --help" "$help"
check "the manual page" "$page"
check "the README" "$readme"
exit $status
