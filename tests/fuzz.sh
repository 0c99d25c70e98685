#!/bin/sh
# Builds one of the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a fixed number of iterations from
# its committed seeds. Exits non-zero on a crash or a sanitizer report (the
# workbook target also fails when a rendered package does not load again);
# the failing input is kept under <build>/fuzz-artifacts/.
#
#   tests/fuzz.sh exif [RUNS]        the EXIF reader       (default 200000 runs)
#   tests/fuzz.sh workbook [RUNS]    the workbook loader
#   tests/fuzz.sh package [RUNS]     the report package reader
#   tests/fuzz.sh xls [RUNS]         the legacy .xls record reader
#   SKELVAR_FUZZ_BUILD=dir           build directory (default build-fuzz)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${SKELVAR_FUZZ_BUILD:-$ROOT/build-fuzz}
TARGET=${1:-}
RUNS=${2:-200000}

case "$TARGET" in
    exif)     BINARY=fields/fuzz/fuzz_exif;             SEEDS=fields/fuzz/corpus;        MAX_LEN=65536 ;;
    workbook) BINARY=xlsx/fuzz/fuzz_workbook;  SEEDS=xlsx/fuzz/corpus; MAX_LEN=16384 ;;
    package)  BINARY=exchange/fuzz/fuzz_package;        SEEDS=exchange/fuzz/corpus;      MAX_LEN=65536 ;;
    xls)      BINARY=xlsx/fuzz/fuzz_xls;       SEEDS=xlsx/fuzz/corpus-xls; MAX_LEN=32768 ;;
    *) echo "usage: tests/fuzz.sh exif|workbook|package|xls [RUNS]" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null 2>&1 \
   || [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    echo "fuzz: needs clang and libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DSKELVAR_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target "fuzz_$TARGET"

# libFuzzer adds what it finds to the first folder; the seeds stay as committed.
WORK="$BUILD/fuzz-$TARGET-corpus"
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$WORK" "$ARTIFACTS"
"$BUILD/$BINARY" -runs="$RUNS" -seed=1 -max_len="$MAX_LEN" -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$WORK" "$ROOT/$SEEDS"
echo "fuzz $TARGET: $RUNS runs without a crash or sanitizer report"
