#!/usr/bin/env bash
# Builds every libFuzzer target (the fuzz preset: clang, the whole game and engine
# instrumented, ASan + UBSan) and runs each for SECONDS (default 120), JOBS targets at a
# time (default 2), each in WORKERS processes (default 1; more use libFuzzer's fork mode),
# then prints one line per target: executions, corpus size, crashes, leaks, timeouts.
# Exits 1 when any target found something; the input that showed it is kept in
# build/fuzz/findings/TARGET/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target's corpus grows in build/fuzz/corpus/TARGET/ from run to run (the committed
# seeds in tests/fuzz/corpus/ are only read). One input running longer than the target's
# timeout (10 s unless tests/fuzz/CMakeLists.txt gives another) is a finding. The run
# leaves nothing in the system's temporary folder: the targets' scratch files go to a
# folder of this script's own, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi
shift || true
jobs=${JOBS:-2}
workers=${WORKERS:-1}

scripts/deps.sh --fuzz
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz

build=build/fuzz
list=$build/fuzz-targets.txt
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrona-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One target: name, program, seed folders (comma-separated), dictionary, largest input,
# timeout. Writes its libFuzzer log and a summary line in the scratch folder.
run_target() {
    local name=$1 program=$2 seeds=$3 dict=$4 max_len=$5 timeout=$6
    local corpus=$build/corpus/$name findings=$build/findings/$name
    local log=$scratch/$name.log
    mkdir -p "$corpus" "$scratch/tmp-$name"
    rm -rf "$findings"
    mkdir -p "$findings"
    local args=(-max_total_time="$seconds" -timeout="$timeout" -max_len="$max_len"
                -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/")
    if [ "$dict" != "-" ]; then
        args+=(-dict="$dict")
    fi
    if [ "$workers" -gt 1 ]; then
        args+=(-fork="$workers")
    fi
    IFS=, read -r -a seed_dirs <<< "$seeds"
    TMPDIR=$scratch/tmp-$name \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:symbolize=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$program" "${args[@]}" "$corpus" "${seed_dirs[@]}" > "$log" 2>&1 || true
    local runs corpus_size crashes leaks timeouts
    # One process ends with its stat:: lines; fork mode only with its last status line.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ -z "$runs" ]; then
        runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
    fi
    corpus_size=$(sed -n 's/^#[0-9]*:\{0,1\}[[:space:]].*corp: \([0-9]*\).*/\1/p' "$log" | tail -1)
    crashes=$(find "$findings" -name 'crash-*' -o -name 'oom-*' -o -name 'deadly-*' | wc -l)
    leaks=$(find "$findings" -name 'leak-*' | wc -l)
    timeouts=$(find "$findings" -name 'timeout-*' -o -name 'slow-unit-*' | wc -l)
    printf '%-10s %12s executions  %6s inputs in corpus  %d crashes  %d leaks  %d timeouts\n' \
        "$name" "${runs:-?}" "${corpus_size:-?}" "$crashes" "$leaks" "$timeouts" \
        > "$scratch/$name.summary"
    if [ $((crashes + leaks + timeouts)) -gt 0 ] || [ -z "$runs" ]; then
        cp "$log" "$findings/fuzzer.log"
    else
        rmdir "$findings"
    fi
}

wanted=("$@")
names=()
while IFS=$'\t' read -r name program seeds dict max_len timeout; do
    if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then
        continue
    fi
    names+=("$name")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    echo "fuzz: $name for ${seconds} s" >&2
    run_target "$name" "$program" "$seeds" "$dict" "$max_len" "$timeout" &
done < "$list"
wait

if [ ${#names[@]} -eq 0 ]; then
    echo "fuzz: no such target; the targets are: $(cut -f1 "$list" | tr '\n' ' ')" >&2
    exit 2
fi
status=0
for name in "${names[@]}"; do
    cat "$scratch/$name.summary"
    if [ -d "$build/findings/$name" ]; then
        status=1
    fi
done
if [ $status -ne 0 ]; then
    echo "fuzz: findings (the inputs and the fuzzer's log) are in $build/findings/" >&2
fi
exit $status
