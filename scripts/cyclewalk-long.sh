#!/usr/bin/env bash
# The cycle walk's long run: every row of tests/inspection/tst_cyclewalk.cpp
# walked with many seeds and many events, in parallel processes, and the
# failures printed grouped by the check that failed, with row, seed and event.
#   scripts/cyclewalk-long.sh [options]
#
# Options:
#   --build DIR     the build tree with tests/inspection_cyclewalk
#                   (default: build-dev)
#   --seeds A:N     N seeds from A (default 1000:20)
#   --events N      events of every walk (default 5000)
#   --jobs N        processes at once (default 6)
#   --chunk N       seeds walked by one process (default 10)
#   --rows REGEX    only the rows whose name matches (grep -E); --rows '^$'
#                   walks no row (with --random)
#   --random N      also N random configurations: the walk's random row with
#                   N seeds from A (each seed draws its own configuration of
#                   every setting; a failure prints it and its seed)
#   --out DIR       keep every process's output there (default: a new
#                   directory under /tmp, named at the end)
#
# A failure is repeated alone with
#   MONITOR_CYCLE_WALK_SEED=<seed> MONITOR_CYCLE_WALK_EVENTS=<events> \
#     QT_QPA_PLATFORM=offscreen <build>/tests/inspection_cyclewalk "walk:<row>"
# (MONITOR_CYCLE_WALK_NOTES=100 prints more of the events before it). Every
# walk's trace hash is kept in the output directory (hashes.txt): two runs of
# the same commit give the same hashes.
set -euo pipefail

build=build-dev
seeds=1000:20
events=5000
jobs=6
chunk=10
rows=''
out=''
random=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --events) events=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --chunk) chunk=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --random) random=$2; shift 2 ;;
    -h | --help) sed -n '2,28p' "$0"; exit 0 ;;
    *) echo "cyclewalk-long.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
first=${seeds%%:*}
count=${seeds##*:}
if ! [[ $first =~ ^[0-9]+$ && $count =~ ^[0-9]+$ && $events =~ ^[0-9]+$ && $jobs =~ ^[0-9]+$ \
    && $chunk =~ ^[0-9]+$ && $random =~ ^[0-9]+$ ]] || [ "$count" -lt 1 ] || [ "$jobs" -lt 1 ] \
    || [ "$chunk" -lt 1 ]; then
    echo "cyclewalk-long.sh: --seeds A:N, --events, --jobs, --chunk and --random take whole numbers" >&2
    exit 2
fi
walk=$build/tests/inspection_cyclewalk
if [ ! -x "$walk" ]; then
    echo "cyclewalk-long.sh: no $walk (build the target inspection_cyclewalk)" >&2
    exit 2
fi
walk=$(cd "$(dirname "$walk")" && pwd)/$(basename "$walk")
[ -n "$out" ] || out=$(mktemp -d /tmp/cyclewalk-long.XXXXXX)
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The walks' program directories and records on memory, not on the disk.
scratch=$(mktemp -d /dev/shm/cyclewalk-long.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t all < <(QT_QPA_PLATFORM=offscreen "$walk" -datatags walk 2>/dev/null \
    | sed -n 's/^TestCycleWalk walk //p')
list=()
for r in "${all[@]}"; do
    if [ -z "$rows" ] || grep -Eq -- "$rows" <<<"$r"; then
        list+=("$r")
    fi
done
# The row that draws its configuration from the seed.
randomRow=$(printf '%s\n' "${all[@]}" | grep -m1 '^random configuration ' || true)
if [ "$random" -gt 0 ] && [ -z "$randomRow" ]; then
    echo "cyclewalk-long.sh: the walk has no random configuration row" >&2
    exit 2
fi
if [ ${#list[@]} -eq 0 ] && [ "$random" -eq 0 ]; then
    echo "cyclewalk-long.sh: no row matches" >&2
    exit 2
fi

# One job: a row and a block of seeds, its output in its own file; every
# row's first block before any row's second, so that a run cut short has
# walked its first seeds on every row.
: >"$out/jobs.txt"
n=0
for ((s = first; s < first + count; s += chunk)); do
    k=$((first + count - s < chunk ? first + count - s : chunk))
    for r in "${list[@]}"; do
        printf '%s\t%s\t%s\t%s\n' "$n" "$s" "$k" "$r" >>"$out/jobs.txt"
        n=$((n + 1))
    done
done
for ((s = first; s < first + random; s += chunk)); do
    k=$((first + random - s < chunk ? first + random - s : chunk))
    printf '%s\t%s\t%s\t%s\n' "$n" "$s" "$k" "$randomRow" >>"$out/jobs.txt"
    n=$((n + 1))
done
echo "cyclewalk-long.sh: ${#list[@]} rows x $count seeds from $first and $random random configurations," \
    "x $events events, $n processes, $jobs at once; output in $out"

export walk out scratch events
start=$(date +%s)
# shellcheck disable=SC2016
tr '\n' '\0' <"$out/jobs.txt" | xargs -0 -P "$jobs" -n 1 bash -c '
    IFS=$'"'"'\t'"'"' read -r id s k row <<<"$1"
    mkdir -p "$scratch/$id"
    TMPDIR=$scratch/$id QT_QPA_PLATFORM=offscreen MONITOR_CYCLE_WALK_SEED=$s MONITOR_CYCLE_WALK_SEEDS=$k \
        MONITOR_CYCLE_WALK_EVENTS=$events MONITOR_CYCLE_WALK_HASH=1 \
        "$walk" "walk:$row" >"$out/job$id.txt" 2>"$out/job$id.err" || true
    rm -rf "${scratch:?}/$id"
    grep -q "^Totals:" "$out/job$id.txt" || echo "cyclewalk-long.sh: job $id ($row, seeds $s+$k) ended early" >&2
' _
seconds=$(($(date +%s) - start))

cat "$out"/job*.txt | grep ' trace ' | sort >"$out/hashes.txt" || true
# The first line of every failure: "<row>, seed N (...), event E, at T ms: <what>" (not
# Qt Test's line that repeats the first one).
cat "$out"/job*.txt | grep -v '^FAIL!' \
    | grep -E '^.*, seed [0-9]+ \(MONITOR_CYCLE_WALK_SEED=[0-9]+\), event [0-9]+, at ' >"$out/failures.txt" || true
walks=$(wc -l <"$out/hashes.txt")
failed=$(wc -l <"$out/failures.txt")
echo "cyclewalk-long.sh: $walks walks ($(( ${#list[@]} * count + random )) asked), $failed failed, in ${seconds} s"
if [ "$failed" -gt 0 ]; then
    # The check: the failure's text with its numbers made N (and a missing
    # judgement's list of causes left out).
    sed -E 's/^(.*), seed ([0-9]+) \(MONITOR_CYCLE_WALK_SEED=[0-9]+\), event ([0-9]+), at [0-9]+ ms: (.*)$/\4\t\1 | seed \2 | event \3/' \
        "$out/failures.txt" \
        | awk -F'\t' '{ c = $1; sub(/ \(pictures taken from.*$/, "", c); gsub(/[0-9]+/, "N", c); print c "\t" $2 }' \
        | sort >"$out/bycheck.txt"
    echo "failures by check (count, check; then row | seed | event):"
    awk -F'\t' '{ n[$1]++ } END { for (c in n) print n[c] "\t" c }' "$out/bycheck.txt" | sort -t$'\t' -k1,1nr \
        | while IFS=$'\t' read -r n check; do
            echo "$n  $check"
            awk -F'\t' -v c="$check" '$1 == c { print "    " $2 }' "$out/bycheck.txt"
        done
fi
echo "cyclewalk-long.sh: output in $out"
