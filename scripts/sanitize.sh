#!/usr/bin/env bash
# Builds the test suite and the fuzz targets with AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery) in build-asan, runs every test
# under them and every fuzz target over its corpus and regression inputs.
# A finding fails the run. clang is used when installed (it also gives the
# fuzz targets libFuzzer); gcc otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build="${GELVO_ASAN_BUILD:-build-asan}"
compilers=()
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# -O1: the sanitizers' usual level; quick to build, fast enough to run.
cmake -S . -B "$build" "${compilers[@]}" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DGELVO_SANITIZE=ON -DGELVO_BUILD_BENCH=OFF -DGELVO_BUILD_SETUP_EXE=OFF
cmake --build "$build" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

if "$build/fuzz/fuzz_legend" -help=1 2>&1 | grep libFuzzer >/dev/null; then
  bash fuzz/run.sh "$build" check
else
  echo "No libFuzzer (no clang): the fuzz targets ran over their regression inputs as tests only."
fi
