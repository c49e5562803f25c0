#!/bin/sh
# What a user does on a fresh machine, in the scratch directory $2: build
# the sources $1 with tests off (so without GoogleTest), `cmake --install`
# into a fresh prefix, and find the two programs, their compressed manual
# pages and the documentation (the README with its pictures, the examples,
# the copyright file and the changelog) there; the installed ratemark then
# runs on the installed example directory. $3 is the C++ compiler to build
# with.
set -u
source=$1
scratch=$2
compiler=$3
build=$scratch/build
prefix=$scratch/prefix
rm -rf "$scratch"
mkdir -p "$scratch"
{
  cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$compiler" &&
    cmake --build "$build" -j4 &&
    cmake --install "$build" --prefix "$prefix"
} >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log"
  exit 1
}
status=0
for file in bin/ratemark bin/hostset share/man/man1/ratemark.1.gz share/man/man1/hostset.1.gz \
            share/doc/ratemark/README.md share/doc/ratemark/copyright \
            share/doc/ratemark/changelog.gz share/doc/ratemark/examples/HOST.DAT \
            share/doc/ratemark/examples/ACCESS.LOG \
            share/doc/ratemark/tools/pictures/ratemark-summary.png; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    status=1
  fi
done
[ $status -eq 0 ] || exit 1
for program in ratemark hostset; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; exit 1; }
done
work=$scratch/run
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
