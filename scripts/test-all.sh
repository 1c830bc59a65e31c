#!/usr/bin/env bash
# Installs what is needed, builds both builds and runs every test: the native tests (core on
# the fake backend, the Qt backend, the real program under Xvfb), the core again under
# AddressSanitizer and UBSan and under ThreadSanitizer (with the picture queue's tests), the
# Windows build's tests under Wine (with the installer's), and the checks of the release files
# made from those builds.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh test || exit 1

summary=()
failed_any=0

echo "== Layout of the C++ files"
if bash scripts/check-format.sh; then
  summary+=("Layout: every C++ file follows .clang-format")
else
  summary+=("Layout: files differ from .clang-format")
  failed_any=1
fi
echo "== Layout of the source tree"
if bash scripts/check-layout.sh; then
  summary+=("Layout: every backend file has its twin or is named its own; no file over 600 lines; no include circle; one implementation of Form")
else
  summary+=("Layout: the source tree breaks a rule of scripts/check-layout.sh")
  failed_any=1
fi
run_suite() {  # name, preset
  local name=$1 preset=$2 log
  log=$(mktemp)
  echo "== $name: configure and build"
  if ! cmake --preset "$preset" >"$log" 2>&1 || ! cmake --build --preset "$preset" -j "$jobs" >>"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $name: build failed"
    summary+=("$name: build failed")
    failed_any=1
    rm -f "$log"
    return
  fi
  echo "== $name: tests"
  ctest --preset "$preset" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  summary+=("$name: ${line:-no tests ran}")
  if [ "$rc" -ne 0 ] || [ -z "$line" ]; then failed_any=1; fi
  rm -f "$log"
}

run_suite "Linux" linux
run_suite "Core under ASan+UBSan" linux-sanitize
run_suite "Core and media under TSan" linux-tsan

if bash scripts/wine-setup.sh start; then
  trap 'bash scripts/wine-setup.sh stop >/dev/null 2>&1' EXIT
  run_suite "Windows under Wine" windows
else
  summary+=("Windows under Wine: Wine set-up failed")
  failed_any=1
fi

# The release files as made from these builds, checked as a user's tools see them.
echo "== Packages: the Debian package, Orvak-ss.zip and Orvak-ss-setup.exe from the builds above"
packages=$(mktemp -d)
if bash scripts/package.sh build/linux build/windows "$packages" && bash scripts/check-packages.sh "$packages"; then
  summary+=("Packages: lintian, desktop-file-validate, xmllint, the zip's layout, the installer's kind and its wizard pass")
else
  summary+=("Packages: a check failed")
  failed_any=1
fi
rm -rf "$packages"

echo
echo "== Summary"
passed=0
failed=0
for s in "${summary[@]}"; do
  echo "  $s"
  if [[ $s =~ ([0-9]+)%\ tests\ passed,\ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[2]))
    passed=$((passed + BASH_REMATCH[3] - BASH_REMATCH[2]))
  fi
done
echo "tests: $passed passed, $failed failed"
exit $failed_any
