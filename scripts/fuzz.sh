#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each of them
# for the given number of seconds (60 unless told), all at once. Each starts from its seed
# corpus fuzz/corpus/<target> and grows a working corpus in build/fuzz/corpus/<target>; an input
# that makes a target fail is saved under fuzz/crashes/<target>/ and the script exits non-zero.
# A saved input becomes a regression case: the tests replay every file in fuzz/crashes.
#
#   bash scripts/fuzz.sh [seconds per target] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build/fuzz

# clang and its sanitizer and libFuzzer libraries.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed" ||
  need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" || exit 2
fi

echo "== fuzz: build"
mkdir -p "$build"
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVAK_FUZZ=ON -DORVAK_TESTS=OFF \
      >"$build/build.log" 2>&1 ||
   ! cmake --build "$build" --target orvak_fuzz_all -j "$(nproc)" >>"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "== fuzz: build failed (log: $build/build.log)"
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

echo "== fuzz: ${targets[*]}, $seconds s each"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "fuzz/crashes/$t" "$build/logs"
  # Larger inputs for the picture decoder, whose seeds are whole (small) picture files.
  max_len=4096
  [ "$t" = picture_decoder ] && max_len=65536
  "$build/fuzz/fuzz_$t" "$build/corpus/$t" "fuzz/corpus/$t" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="fuzz/crashes/$t/" -print_final_stats=1 \
    >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$build/logs/$t.log" | tail -n 1)
    echo "  $t: no finding (${runs:-?} runs, ${cov:-cov: ?})"
  else
    failed=1
    echo "  $t: FINDING, saved in fuzz/crashes/$t/ (log: $build/logs/$t.log)"
    grep -m 3 -E '^==[0-9]+==ERROR|^SUMMARY|property broken|runtime error' "$build/logs/$t.log" | sed 's/^/    /'
  fi
done
exit $failed
