#!/bin/sh
# Builds the workbook loader's libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed number of iterations,
# starting from the seeds in exchange/xlsx/fuzz/corpus. Exits non-zero on a
# crash, a sanitizer report, or a rendered package that does not load again;
# the failing input is kept under <build>/fuzz-artifacts/.
#
#   tests/exchange/fuzz-workbook.sh [RUNS]   (default 200000)
#   SKELVAR_FUZZ_BUILD=dir                   build directory (default build-fuzz)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${SKELVAR_FUZZ_BUILD:-$ROOT/build-fuzz}
RUNS=${1:-200000}

if ! command -v clang++ >/dev/null 2>&1 \
   || [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    echo "fuzz-workbook: needs clang and libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DSKELVAR_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target fuzz_workbook

WORK="$BUILD/fuzz-workbook-corpus"
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$WORK" "$ARTIFACTS"
"$BUILD/exchange/xlsx/fuzz/fuzz_workbook" -runs="$RUNS" -seed=1 -max_len=16384 -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$WORK" "$ROOT/exchange/xlsx/fuzz/corpus"
echo "fuzz-workbook: $RUNS runs without a crash or sanitizer report"
