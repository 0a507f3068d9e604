#!/bin/sh
# The long random-play soak: RUNS runs of SECONDS simulated seconds each (a day's play), on seeds
# 1..RUNS, JOBS at a time. The defaults are the thousand-day soak:
#   scripts/monkey.sh [RUNS=1000] [SECONDS=600] [JOBS=4] [SIM=build/release/src/app/sim/nightpaw-sim]
# Prints the runs that broke an invariant and exits 1 if any did; their logs stay in the folder named.
set -eu
RUNS=${1:-1000}
SECONDS_EACH=${2:-600}
JOBS=${3:-4}
SIM=${4:-build/release/src/app/sim/nightpaw-sim}
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/nightpaw-monkey.XXXXXX")
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SIM SECONDS_EACH LOGS
seq 1 "$RUNS" | xargs -P "$JOBS" -I{} sh -c '
  dir=$(mktemp -d)
  if "$SIM" --prefs "$dir/prefs.json" --ads lang=10 --quiet --seed {} --monkey "$SECONDS_EACH" > "$LOGS/{}.log" 2>&1; then
    rm "$LOGS/{}.log"
  else
    echo "seed {}: $(grep -h "FAILED" "$LOGS/{}.log" || tail -n 1 "$LOGS/{}.log")"
  fi
  rm -rf "$dir"'
if [ -n "$(ls "$LOGS")" ]; then
  echo "broken runs: $(ls "$LOGS" | wc -l) (logs in $LOGS)"
  exit 1
fi
rmdir "$LOGS"
echo "$RUNS runs of $SECONDS_EACH s: no invariant broken"
