#!/bin/sh
# `cmake --install` of the build directory $1 into the fresh prefix $2 gives
# the two programs, their manual pages and the documentation, and the
# installed ratemark runs on the installed example directory.
set -u
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
status=0
for file in bin/ratemark bin/hostset share/man/man1/ratemark.1 share/man/man1/hostset.1 \
            share/doc/ratemark/README.md share/doc/ratemark/examples/HOST.DAT \
            share/doc/ratemark/examples/ACCESS.LOG; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    status=1
  fi
done
[ $status -eq 0 ] || exit 1
for program in ratemark hostset; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; exit 1; }
done
work="$prefix/run"
cp -R "$prefix/share/doc/ratemark/examples" "$work"
(cd "$work" && "$prefix/bin/ratemark" >/dev/null)
code=$?
if [ $code -ne 0 ]; then
  echo "the installed ratemark ended with $code on the installed examples"
  exit 1
fi
if [ -e "$work/ACCESS.TEL" ] || cmp -s "$work/ACCESS.LOG" "$prefix/share/doc/ratemark/examples/ACCESS.LOG"; then
  echo "the installed ratemark did not replace ACCESS.LOG with its annotated copy"
  exit 1
fi
exit 0
