#!/usr/bin/env bash
# Optional: builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs
# each for a bounded time, then lists every target's speed and memory.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]      (default: 30 s, every target)
#
# KORV_BUILD_DIR (default build-fuzz) is the build folder, KORV_JOBS (default 2) the build's
# parallel jobs. Each target's corpus grows in <build>/corpus/<target>, seeded from
# fuzz/seeds/<target>; a crash, leak or sanitizer report leaves its input in <build>/crashes/
# and fails the script once every target has run.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
./scripts/setup.sh || exit 1

# clang and its libFuzzer runtime: Debian's clang package leaves the runtime (libclang-rt-N-dev)
# to a package of its own, without which -fsanitize=fuzzer cannot link.
has_fuzzer_runtime() {
  command -v clang++ >/dev/null || return 1
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}
if ! has_fuzzer_runtime; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
  has_fuzzer_runtime || { echo "fuzz: clang cannot link a libFuzzer target (is libclang-rt-dev installed?)" >&2; exit 1; }
fi

seconds="${1:-30}"
shift || true
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [seconds-per-target] [target...]" >&2; exit 2 ;; esac
build="${KORV_BUILD_DIR:-$top/build-fuzz}"
jobs="${KORV_JOBS:-2}"
# -O1 with line tables: the usual fuzzing build, quick to compile, stack traces with lines.
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  -DKORV_FUZZ=ON -DKORV_BUILD_TESTS=OFF -DKORV_BUILD_BENCHMARKS=OFF >/dev/null || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$build" && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets" >&2; exit 1; }
echo "fuzz: building ${#targets[@]} targets with $(clang++ --version | head -1)"
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/fuzz-build.log" 2>&1 || {
  tail -30 "$build/fuzz-build.log"
  echo "fuzz: the build failed (log: $build/fuzz-build.log)" >&2
  exit 1
}

mkdir -p "$build/crashes" "$build/logs"
failed=()
summary=()
# final_stat NAME LOG: a number from libFuzzer's final statistics.
final_stat() { sed -n "s/^stat::$1: *\([0-9]*\).*/\1/p" "$2" | tail -1; }
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds="$top/fuzz/seeds/$t"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  log="$build/logs/$t.log"
  echo "fuzz: $t for ${seconds}s (log: $log)"
  "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
    "${args[@]}" >"$log" 2>&1
  code=$?
  # The memory the target held once its seeds and corpus were read, and at its peak.
  start_rss="$(sed -n 's/.*INITED.* rss: \([0-9]*\)Mb.*/\1/p' "$log" | head -1)"
  line="$(printf '%-28s %9s runs %8s/s  rss %5s MB at start, peak %5s MB' "$t" \
    "$(final_stat number_of_executed_units "$log")" "$(final_stat average_exec_per_sec "$log")" "${start_rss:-?}" \
    "$(final_stat peak_rss_mb "$log")")"
  if [ $code -ne 0 ]; then
    line+="  FAILED (exit $code)"
    failed+=("$t")
    grep -E -m3 "ERROR: |runtime error:|==[0-9]+== *ERROR" "$log" | sed 's/^/    /'
  fi
  summary+=("$line")
done

echo "fuzz: ${seconds}s per target"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: reports in: ${failed[*]} (inputs in $build/crashes)"
  exit 1
fi
echo "fuzz: every target ran clean"
