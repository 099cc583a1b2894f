#!/usr/bin/env bash
# Runs fuzz targets for a fixed time each, a few at a time, each on a core of
# its own, and prints a Markdown table: inputs run, inputs a second, coverage
# points, corpus entries, result.
#
#   fuzz/campaign.sh [-t seconds] [-c cores] [-b build-dir] [target...]
#
# Without targets it runs every built one. Cores are a comma list (default
# 5,6,7); as many targets run at once as there are cores. Each target starts
# from its seeds (fuzz/corpus/<name>) in a work folder of its own, with its
# dictionary when there is one; logs and any crash inputs stay under
# $CAMPAIGN_OUT (default /tmp/fuzz-campaign).
set -u
seconds=120
cores=5,6,7
build=build/asan
while getopts "t:c:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    c) cores=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)
src=$(cd "$(dirname "$0")" && pwd)
# The CI's sanitizer settings: the font libraries' process-long caches are
# no leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/../tests/lsan.supp:print_suppressions=0}
out=${CAMPAIGN_OUT:-/tmp/fuzz-campaign}
mkdir -p "$out"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$src"/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    [ -x "$build/fuzz/${n}_fuzz" ] && targets+=("$n")
  done
fi
IFS=, read -r -a coreList <<<"$cores"

run_one() {  # name core
  local n=$1 core=$2 work="$out/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  local dict=()
  [ -f "$src/$n.dict" ] && dict=("-dict=$src/$n.dict")
  local seeds=()
  [ -d "$src/corpus/$n" ] && seeds=("$src/corpus/$n")
  # The CPU time too: on a loaded machine the wall-clock rate says little.
  local TIMEFORMAT='%U %S'
  { time (cd "$work" && taskset -c "$core" "$build/fuzz/${n}_fuzz" -max_total_time="$seconds" -timeout=60 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" \
      "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1; echo $? >"$work/rc"); } 2>"$work/cpu"
}

# One queue per core: each core takes the next target when its last ends.
next=0
declare -A busy=()
while [ $next -lt ${#targets[@]} ] || [ ${#busy[@]} -gt 0 ]; do
  for core in "${coreList[@]}"; do
    pid=${busy[$core]:-}
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      unset "busy[$core]"
      pid=
    fi
    if [ -z "$pid" ] && [ $next -lt ${#targets[@]} ]; then
      run_one "${targets[$next]}" "$core" &
      busy[$core]=$!
      next=$((next + 1))
    fi
  done
  sleep 1
done

echo "| Target | Inputs | Inputs a second | Inputs a CPU second | Coverage | Corpus | Result |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | --- |"
for n in "${targets[@]}"; do
  log="$out/$n/log"
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -m1 -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*')
  corp=$(grep -o 'corp: [0-9]*' <<<"$last" | grep -o '[0-9]*')
  rc=$(cat "$out/$n/rc" 2>/dev/null || echo '?')
  cpuRate=$(awk -v r="${runs:-0}" '{ t = $1 + $2; if (t > 0) printf "%d", r / t; else print "?" }' "$out/$n/cpu" 2>/dev/null)
  # An input slower than 10 s is kept too, but is no failure.
  crashes=$(ls "$out/$n/artifacts" 2>/dev/null | grep -vc '^slow-unit-')
  # A target that checks leaks when its run ends reports them after its last
  # input; libFuzzer then writes the empty unit it holds, which is no input.
  leakAtEnd=0
  if sed -n '/^Done [0-9]* runs/,$p' "$log" | grep -q 'ERROR: LeakSanitizer'; then
    leakAtEnd=1
    crashes=$(find "$out/$n/artifacts" -type f -size +0 ! -name 'slow-unit-*' 2>/dev/null | wc -l)
  fi
  slowest=$(grep -m1 -o 'stat::slowest_unit_time_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ "$rc" = 0 ] && [ "$crashes" = 0 ]; then
    result=clean
    [ "${slowest:-0}" -ge 10 ] && result="clean (slowest input ${slowest} s)"
  else
    result="exit $rc, $crashes artifact(s): $(grep -m1 -oE 'ERROR: [A-Za-z]+: [a-z-]+|deadly signal|timeout|out-of-memory' "$log")"
    # The report in the log has the leaked blocks' allocation stacks, and
    # fuzz/replay.sh over the inputs the run kept names those that leak alone.
    [ $leakAtEnd = 1 ] &&
      result="$result at the run's end (fuzz/replay.sh -b $build $n $out/$n/corpus names the inputs)"
  fi
  echo "| \`$n\` | ${runs:-?} | ${rate:-?} | ${cpuRate:-?} | ${cov:-?} | ${corp:-?} | $result |"
done
