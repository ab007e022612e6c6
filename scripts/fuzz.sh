#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang in build-fuzz/ and runs each for
# FUZZ_SECONDS seconds (default 60), FUZZ_JOBS of them at a time (default 2).
# Fails on any crash, leak, time-out or sanitizer report; the input that
# caused it is left in build-fuzz/artifacts/.
# Arguments name the targets to run (default: all), e.g. `scripts/fuzz.sh line_reader`.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
TARGETS=(parse_lines first_line line_reader append_read stats_dirs history_store compressed_head span_join stability_forms)
[ $# -gt 0 ] && TARGETS=("$@")

CXX=clang++ cmake -S fuzz -B "$OUT" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j2 >/dev/null

# Seeds made from the project's own example generator, rebuilt every run.
SEEDS=$OUT/seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS/examples"
sh scripts/make-examples.sh "$SEEDS/examples" >/dev/null
bash scripts/fuzz-seeds.sh "$SEEDS/examples" "$SEEDS"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$OUT/artifacts"
fuzz_one() {  # fuzz_one TARGET: runs it, and prints its statistics or its log's end
  local t=$1
  mkdir -p "$OUT/corpus/$t"
  if ! "$OUT/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$ROOT/$OUT/artifacts/$t-" \
      "$OUT/corpus/$t" "$SEEDS/$t" >"$OUT/$t.log" 2>&1; then
    tail -n 60 "$OUT/$t.log"
    echo "fuzz_$t FAILED; the input is in $OUT/artifacts/" >&2
    return 1
  fi
  echo "fuzz_$t: ${SECONDS_EACH} s," \
    "$(grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$OUT/$t.log" | tr '\n' ' ')"
}

# Each target is one process on one core: a few at a time keep every target's
# minute and end sooner. Every target runs even after a failure, and any
# failure fails the whole run.
JOBS=${FUZZ_JOBS:-2}
failed=()
for ((i = 0; i < ${#TARGETS[@]}; i += JOBS)); do
  batch=("${TARGETS[@]:i:JOBS}")
  echo "fuzzing ${batch[*]} (${SECONDS_EACH} s each)"
  pids=()
  for t in "${batch[@]}"; do
    fuzz_one "$t" >"$OUT/$t.summary" 2>&1 &
    pids+=($!)
  done
  for k in "${!pids[@]}"; do
    wait "${pids[k]}" || failed+=("${batch[k]}")
    cat "$OUT/${batch[k]}.summary"
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
