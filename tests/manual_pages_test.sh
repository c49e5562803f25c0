#!/bin/sh
# Every manual page formats without one warning from groff, and man-db
# renders it without one either. Exit 77 (skipped) without groff.
if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: groff is not installed (scripts/ensure-deps installs it as root)"
  exit 77
fi
status=0
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'groff -man -ww -z %s:\n%s\n' "$page" "$warnings"
    status=1
  fi
  if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      printf 'man --warnings -l %s:\n%s\n' "$page" "$warnings"
      status=1
    fi
  fi
done
exit $status
