#!/bin/sh
# Builds the EXIF reader's libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed number of iterations,
# starting from the seed photos in fields/fuzz/corpus. Exits non-zero on a
# crash or a sanitizer report; the failing input is kept under
# <build>/fuzz-artifacts/.
#
#   tests/fuzz-exif.sh [RUNS]          (default 200000)
#   SKELVAR_FUZZ_BUILD=dir             build directory (default build-fuzz)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${SKELVAR_FUZZ_BUILD:-$ROOT/build-fuzz}
RUNS=${1:-200000}

if ! command -v clang++ >/dev/null 2>&1 \
   || [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    echo "fuzz-exif: needs clang and libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DSKELVAR_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target fuzz_exif

# libFuzzer adds what it finds to the first folder; the seeds stay as committed.
WORK="$BUILD/fuzz-exif-corpus"
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$WORK" "$ARTIFACTS"
"$BUILD/fields/fuzz/fuzz_exif" -runs="$RUNS" -seed=1 -max_len=65536 -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$WORK" "$ROOT/fields/fuzz/corpus"
echo "fuzz-exif: $RUNS runs without a crash or sanitizer report"
