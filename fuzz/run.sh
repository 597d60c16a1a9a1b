#!/usr/bin/env bash
# Runs the fuzz targets of a build made with clang (libFuzzer).
#
#   fuzz/run.sh <build folder> check                 every target over its seed corpus and
#                                                    regression inputs, then a short fixed run
#   fuzz/run.sh <build folder> fuzz <seconds> [name...]
#                                                    fuzzes each target (or the named ones) for
#                                                    that many seconds, one job each
#
# New inputs go to <build>/fuzz/work/<name>, findings (crash-*, leak-*, oom-*,
# timeout-*) to <build>/fuzz/findings/<name>; any finding makes the script fail.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
mode="${2:-check}"
shift 2 || true

all=(legend figure_text extent_template cp1252 rtf shapefile raster figure rtf_layout)
seconds=60
if [ "$mode" = fuzz ]; then
  seconds="${1:?seconds}"
  shift
fi
names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${all[@]}")

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES='qt.qpa.*=false'
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/../scripts/lsan.supp:print_suppressions=0}"

failed=0
for name in "${names[@]}"; do
  target="$build/fuzz/fuzz_$name"
  corpus="$build/fuzz/corpus/$name"
  regressions="$here/regressions/$name"
  work="$build/fuzz/work/$name"
  findings="$build/fuzz/findings/$name"
  if [ ! -x "$target" ]; then
    echo "fuzz/run.sh: $target is missing; build the fuzz targets first" >&2
    exit 2
  fi
  if ! "$target" -help=1 2>&1 | grep libFuzzer >/dev/null; then
    echo "fuzz/run.sh: $target is not built with libFuzzer (build with clang)" >&2
    exit 2
  fi
  mkdir -p "$work" "$findings"
  options=(-rss_limit_mb=2048 -timeout=20 -malloc_limit_mb=1024 "-artifact_prefix=$findings/" -print_final_stats=1)
  [ -f "$here/dict/$name.dict" ] && options+=("-dict=$here/dict/$name.dict")
  inputs=()
  [ -d "$corpus" ] && inputs+=("$corpus")
  [ -d "$regressions" ] && inputs+=("$regressions")
  echo "=== fuzz_$name ($mode)"
  if [ "$mode" = check ]; then
    # Every seed and regression input once, then a short run from a fixed seed.
    if ! "$target" "${options[@]}" -runs=0 "${inputs[@]}" 2>"$work.log"; then
      tail -n 60 "$work.log"; failed=1; continue
    fi
    grep -E "stat::number_of_executed_units|INITED|DONE" "$work.log" | tail -n 3 || true
    scratch="$(mktemp -d)"
    if ! "$target" "${options[@]}" -seed=1 -runs=400 -max_total_time=40 "$scratch" "${inputs[@]}" 2>"$work.log"; then
      tail -n 60 "$work.log"; failed=1
    else
      grep -E "stat::number_of_executed_units|DONE" "$work.log" | tail -n 2 || true
    fi
    rm -rf "$scratch"
  else
    log="$build/fuzz/work/$name.log"
    if ! "$target" "${options[@]}" -max_total_time="$seconds" "$work" "${inputs[@]}" 2>"$log"; then
      tail -n 60 "$log"; failed=1
    fi
    grep -E "^#[0-9]+ +(DONE|INITED)|stat::" "$log" | tail -n 8 || true
  fi
done
exit $failed
