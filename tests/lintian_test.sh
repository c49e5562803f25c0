#!/bin/sh
# Debian's own checker, lintian, finds no error and no warning in the
# package that the package test made in $1; its whole report is shown.
# Exit 77 (skipped) without lintian or without the package.
set -u
if ! command -v lintian >/dev/null 2>&1; then
  echo "skipped: lintian is not installed (scripts/ensure-deps installs it as root)"
  exit 77
fi
package=$(ls "$1"/*.deb 2>/dev/null | head -n 1)
if [ -z "$package" ]; then
  echo "skipped: no package in $1 (the package test makes it, with dpkg-deb)"
  exit 77
fi
echo "lintian --fail-on error,warning --display-info $package"
lintian --fail-on error,warning --display-info "$package" 2>&1
