#!/usr/bin/env bash
# Checks that a target's inputs give the same result whether they run one
# after another in one process (as while fuzzing, over the state the target
# keeps between inputs) or each alone in a fresh process (as a found input
# is replayed):
#
#   fuzz/replay.sh [-b build-dir] [-n most] target [input-or-folder...]
#
# Without inputs it takes the target's seeds. It prints each input whose
# result differs and ends with status 1 if any does. An input that fails in
# the shared run is the last one that run started; every input before it
# must pass alone, and it must fail alone too. A shared run of a target that
# checks leaks at its end and fails there names the inputs that leak alone.
set -u
build=build/asan
most=200
while getopts "b:n:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    n) most=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-b build-dir] [-n most] target [input...]" >&2; exit 2; }
name=$1
shift
src=$(cd "$(dirname "$0")" && pwd)
bin="$build/fuzz/${name}_fuzz"
[ -x "$bin" ] || { echo "$bin is not built" >&2; exit 2; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/../tests/lsan.supp:print_suppressions=0}
[ $# -gt 0 ] || set -- "$src/corpus/$name"
inputs=()
for a in "$@"; do
  if [ -d "$a" ]; then
    while IFS= read -r f; do inputs+=("$f"); done < <(find "$a" -type f | sort)
  else
    inputs+=("$a")
  fi
done
inputs=("${inputs[@]:0:$most}")
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$bin" -runs=1 "${inputs[@]}" >"$log" 2>&1
shared=$?
# The input the shared run failed on, if it failed.
failedAt=-1
# A target that leaves the leak check to the end of the run (see
# fuzz/plain_schedule.h) fails after its last input when any input leaked:
# then each input that leaks alone is named, and one at least must.
leakAtExit=0
if [ $shared -ne 0 ]; then
  last=$(grep -o '^Running: .*' "$log" | tail -1 | cut -c10-)
  if grep -q '^Executed .* in [0-9]* ms' <(sed -n '/^Running: /h; /^Executed /H; ${x;p}' "$log") &&
     grep -q 'ERROR: LeakSanitizer' "$log"; then
    leakAtExit=1
  else
    for i in "${!inputs[@]}"; do [ "${inputs[$i]}" = "$last" ] && failedAt=$i; done
  fi
fi
differ=0
leakers=0
for i in "${!inputs[@]}"; do
  [ $failedAt -ge 0 ] && [ "$i" -gt $failedAt ] && break
  "$bin" -runs=1 "${inputs[$i]}" >/dev/null 2>&1
  alone=$?
  if [ $leakAtExit -eq 1 ]; then
    [ $alone -ne 0 ] && { echo "leaks alone: ${inputs[$i]} (exit $alone)"; leakers=$((leakers + 1)); }
    continue
  fi
  expect=0
  [ "$i" -eq $failedAt ] && expect=$shared
  if { [ $expect -eq 0 ] && [ $alone -ne 0 ]; } || { [ $expect -ne 0 ] && [ $alone -eq 0 ]; }; then
    echo "differs: ${inputs[$i]} (alone: exit $alone, in the shared run: exit $expect)"
    differ=1
  fi
done
if [ $leakAtExit -eq 1 ]; then
  [ $leakers -gt 0 ] || { echo "the leak the shared run ended with is no input's own alone"; differ=1; }
  echo "$name: ${#inputs[@]} input(s), shared run leaked at its end (exit $shared), $leakers input(s) leak alone"
  exit 1
fi
ran=$((failedAt >= 0 ? failedAt + 1 : ${#inputs[@]}))
echo "$name: $ran input(s), shared run exit $shared, $([ $differ -eq 0 ] && echo same alone || echo DIFFERENT alone)"
exit $differ
