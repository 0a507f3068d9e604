#!/bin/sh
# Runs every fuzz target for a bounded time (SECONDS_EACH, default 600), all at once, each on a
# copy of its seed corpus. A finding is written to build/fuzz/findings/<target>/; copy it to
# tests/fuzz/crashes/<target>/ once it is fixed, so every build replays it.
#   ./scripts/fuzz.sh [target...]
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
SECONDS_EACH="${SECONDS_EACH:-600}"
cmake --preset fuzz
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
targets="${*:-scene_loader language_file scripted_input touch_message prefs_store sound_decoder}"
pids=""
for t in $targets; do
  work="build/fuzz/work/$t"
  findings="build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  cp tests/fuzz/corpus/"$t"/* "$work"/
  build/fuzz/fuzz/fuzz_"$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1536 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" > "build/fuzz/$t.log" 2>&1 &
  pids="$pids $!"
done
status=0
for p in $pids; do wait "$p" || status=1; done
for t in $targets; do
  printf '%s: ' "$t"
  grep -E "stat::number_of_executed_units|^==.*ERROR" "build/fuzz/$t.log" | tr '\n' ' '
  echo
done
exit $status
