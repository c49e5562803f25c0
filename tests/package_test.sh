#!/bin/sh
# `cpack -G DEB` of the build directory $1, packed in the fresh directory
# $2, gives a package that holds the programs, their compressed manual
# pages, the copyright file and the changelog, names its own version in
# the changelog, and declares the libraries it needs. Exit 77 (skipped)
# without dpkg-deb.
set -u
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb is not installed, so no Debian package can be made"
  exit 77
fi
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
package=$(ls "$out"/*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { echo "cpack made no .deb"; cat "$out/cpack.log"; exit 1; }
status=0
contents=$(dpkg-deb -c "$package")
for file in ./usr/bin/ratemark ./usr/bin/hostset ./usr/share/man/man1/ratemark.1.gz \
            ./usr/share/man/man1/hostset.1.gz ./usr/share/doc/ratemark/README.md \
            ./usr/share/doc/ratemark/copyright ./usr/share/doc/ratemark/changelog.gz \
            ./usr/share/doc/ratemark/examples/ACCESS.LOG \
            ./usr/share/doc/ratemark/tools/pictures/ratemark-summary.png; do
  if ! printf '%s\n' "$contents" | grep -q " $file\$"; then
    echo "not in the package: $file"
    status=1
  fi
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6 libgcc-s1 libtinfo6; do
  if ! printf '%s\n' "$depends" | grep -q "$library"; then
    echo "the package does not depend on $library: Depends: $depends"
    status=1
  fi
done
# A version bumped without a changelog entry for it.
version=$(dpkg-deb -f "$package" Version)
first=$(dpkg-deb --fsys-tarfile "$package" | tar -xOf - ./usr/share/doc/ratemark/changelog.gz 2>/dev/null | gzip -dc 2>/dev/null | head -n 1)
case $first in
  "ratemark ($version) "*) ;;
  *) echo "the changelog's latest entry is not the package's version $version: $first"; status=1 ;;
esac
exit $status
