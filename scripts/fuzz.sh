#!/usr/bin/env bash
# Optional: builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs
# each for a bounded time. Usage: scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
./scripts/setup.sh
if ! command -v clang++ >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev >/dev/null
fi
seconds="${1:-30}"; shift || true
build="${KORV_BUILD_DIR:-$top/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORV_FUZZ=ON -DKORV_BUILD_TESTS=OFF -DKORV_BUILD_BENCHMARKS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$build" && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 0; }
cmake --build "$build" --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"; mkdir -p "$corpus"
  seeds="$top/fuzz/seeds/$t"
  echo "fuzz: $t for ${seconds}s"
  args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
  "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 "${args[@]}"
done
