#!/usr/bin/env bash
# scripts/check-packages.sh never passes a check it has not made: with one of its tools missing
# from the PATH it fails at once, naming the tool; with every tool there, an empty package and
# an empty zip pass none of its checks.
# Usage: check_packages_test.sh SCRIPTS_FOLDER
set -u
script="${1:?the scripts folder}/check-packages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/dist"
: >"$work/dist/orvak-screensaver_1.0.3-1_amd64.deb"
: >"$work/dist/Orvak-ss.zip"
failed=0

# A PATH of every program of the machine but `tool`.
path_without() {
  local bin="$work/bin-$1" dir
  mkdir "$bin"
  for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    [ -d "$dir" ] && [ ! -L "$dir" ] && cp -s -n "$dir"/* "$bin"/ 2>/dev/null
  done
  rm -f "$bin/$1"
  echo "$bin"
}

for tool in lintian xmllint desktop-file-validate unzip dpkg-deb x86_64-w64-mingw32-objdump; do
  out=$(PATH=$(path_without "$tool") "$BASH" "$script" "$work/dist" 2>&1)
  rc=$?
  if [ "$rc" -ne 0 ] && grep -q "missing tools: .*$tool" <<<"$out" && ! grep -q 'ok:' <<<"$out"; then
    echo "ok: without $tool it fails, naming it"
  else
    echo "FAILED: without $tool: exit $rc:"
    sed 's/^/    /' <<<"$out"
    failed=1
  fi
done

# Every tool there (the machine's own PATH), a package that is no package.
if command -v lintian >/dev/null; then
  out=$("$BASH" "$script" "$work/dist" 2>&1)
  rc=$?
  if [ "$rc" -ne 0 ] && grep -q 'FAILED: lintian could not check' <<<"$out" &&
    ! grep -q 'ok:' <<<"$out"; then
    echo "ok: an empty package and zip pass no check"
  else
    echo "FAILED: an empty package: exit $rc:"
    sed 's/^/    /' <<<"$out"
    failed=1
  fi
fi
exit $failed
