#!/usr/bin/env bash
# Planted faults: shows whether the cycle walk can fail. Each fault of
# tests/inspection/plantedfaults/ (NAME.patch: a small diff against the
# cycle's sources, its first line "# what the fault is", its second
# "# rows: REGEX", the walk's rows the fault concerns) is planted, one at a
# time, in a copy of the source tree, never in the tree itself; the walk is
# built against it and run: first its default suite (the CTest entries of
# inspection_cyclewalk), then, where that passes, the long script on the rows
# concerned. A table says, for each fault, caught or missed, by which row
# (configuration) and seed, and how long the walk took.
#   scripts/plantfaults.sh [options]
#
# Options:
#   --faults REGEX  only the faults whose name matches (grep -E; default all)
#   --seeds N       seeds of the long script on each row concerned, and
#                   random configurations where the long script walks them
#                   (default 50)
#   --events N      events of every walk of the long script (default 2000)
#   --jobs N        processes at once, for the build and the walks (default 4)
#   --keep          keep the scratch directory (the copy, its build tree and
#                   every run's output) and name it at the end
#   --scratch DIR   make the copy there (an empty or new directory; default a
#                   new directory under /tmp)
#   --no-baseline   skip the runs of the copy without a fault: the default
#                   suite and the long script on the faults' rows (they tell
#                   which walks fail already, which then catch nothing, and
#                   which walks a fault changed: a fault missed with no walk
#                   changed was never reached)
#
# The copy is configured once (scripts/build.sh of the copy: --shared-libs
# --opt 1 --unity 8, the walk's target only) and rebuilt incrementally for
# each fault. Patches are applied with `patch --fuzz=3`, so that they go on
# applying while the cycle around them changes; one that no longer applies is
# named and counted as such.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
faults_re=''
seeds=50
events=2000
jobs=4
keep=0
scratch=''
baseline=1
while [ $# -gt 0 ]; do
    case "$1" in
    --faults) faults_re=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --events) events=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --scratch) scratch=$2; shift 2 ;;
    --no-baseline) baseline=0; shift ;;
    -h | --help) sed -n '2,30p' "$0"; exit 0 ;;
    *) echo "plantfaults.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if ! [[ $seeds =~ ^[0-9]+$ && $events =~ ^[0-9]+$ && $jobs =~ ^[0-9]+$ ]] || [ "$seeds" -lt 1 ] \
    || [ "$events" -lt 1 ] || [ "$jobs" -lt 1 ]; then
    echo "plantfaults.sh: --seeds, --events and --jobs take whole numbers above 0" >&2
    exit 2
fi

faultdir=$here/tests/inspection/plantedfaults
patches=()
for f in "$faultdir"/*.patch; do
    [ -e "$f" ] || continue
    name=$(basename "$f" .patch)
    if [ -z "$faults_re" ] || grep -Eq -- "$faults_re" <<<"$name"; then
        patches+=("$f")
    fi
done
if [ ${#patches[@]} -eq 0 ]; then
    echo "plantfaults.sh: no fault in $faultdir matches" >&2
    exit 2
fi

if [ -n "$scratch" ]; then
    mkdir -p "$scratch"
    if [ -n "$(ls -A "$scratch")" ]; then
        echo "plantfaults.sh: $scratch is not empty" >&2
        exit 2
    fi
else
    scratch=$(mktemp -d /tmp/plantfaults.XXXXXX)
fi
scratch=$(cd "$scratch" && pwd)
src=$scratch/src
build=$scratch/build
pristine=$scratch/pristine
out=$scratch/out
mkdir -p "$src" "$pristine" "$out"
cleanup() {
    if [ "$keep" -eq 1 ]; then
        echo "plantfaults.sh: scratch kept in $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT

# 1. The copy: the files git knows of (also new ones not yet committed), as
# they stand in the tree now.
(cd "$here" && git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done \
    | tar --null -T - -cf -) | tar -xf - -C "$src"
# The files the faults touch, as they were copied.
touched=()
for f in "${patches[@]}"; do
    while IFS= read -r t; do touched+=("$t"); done \
        < <(sed -n 's|^+++ b/\([^[:space:]]*\).*|\1|p' "$f")
done
mapfile -t touched < <(printf '%s\n' "${touched[@]}" | sort -u)
for t in "${touched[@]}"; do
    if [ ! -f "$src/$t" ]; then
        echo "plantfaults.sh: a fault names $t, which the tree does not have" >&2
        exit 2
    fi
    mkdir -p "$(dirname "$pristine/$t")"
    cp -p "$src/$t" "$pristine/$t"
done
# Puts back every file a fault changed. A plain copy gives it a new time, so
# that the build compiles it again.
restore() {
    local t
    for t in "${touched[@]}"; do
        cmp -s "$pristine/$t" "$src/$t" || cp "$pristine/$t" "$src/$t"
    done
}

# 2. One build tree, the walk's target only.
echo "plantfaults.sh: ${#patches[@]} faults; copy and build in $scratch"
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
t0=$(date +%s)
if ! bash "$src/scripts/build.sh" "$build" --shared-libs --opt 1 --unity 8 --linker gold \
    --target inspection_cyclewalk -DBUILD_TESTING=ON >"$out/build-first.txt" 2>&1; then
    tail -30 "$out/build-first.txt" >&2
    echo "plantfaults.sh: the copy without a fault does not build (output: $out/build-first.txt)" >&2
    keep=1
    exit 1
fi
echo "plantfaults.sh: built in $(($(date +%s) - t0)) s"
rebuild() {
    cmake --build "$build" -j "$jobs" --target inspection_cyclewalk >"$1" 2>&1
}

long=$src/scripts/cyclewalk-long.sh
random=()
if grep -q -- '--random' "$long"; then
    random=(--random "$seeds")
fi

# The default suite: every CTest entry of the walk, $jobs at once. Writes the
# failures it found to $1 as "row<TAB>seed<TAB>check" lines, one per failing
# row (a row is the configuration), and returns how many.
suite() {
    local log=$1.log
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest -R '^inspection_cyclewalk([.]|$)' -j "$jobs" \
        --timeout 1200 --output-on-failure >"$log" 2>&1) || true
    if ! grep -q 'tests passed' "$log"; then
        cat "$log" >&2
        echo "plantfaults.sh: CTest ran no entry of inspection_cyclewalk" >&2
        exit 1
    fi
    failures "$log" >"$1"
}
# Every failure of a long run as "row<TAB>seed<TAB>check" lines.
longfailures() {
    [ -f "$1" ] || return 0
    sed -E 's/^(.*), seed ([0-9]+) \(MONITOR_CYCLE_WALK_SEED=[0-9]+\), event ([0-9]+), at [0-9]+ ms: (.*)$/\1\t\2\tevent \3: \4/' "$1"
}
# The long script with the options of this run.
longrun() {
    bash "$long" --build "$build" --seeds "1000:$seeds" --events "$events" --jobs "$jobs" \
        --rows "$1" ${random[@]+"${random[@]}"} --out "$2" >"$2.txt" 2>&1 || true
}
# Lines of $2 whose first field is none of $1's first fields (or, with a
# third argument, whose first two fields are none of $1's).
without() {
    awk -F'\t' -v two="${3:-}" 'FILENAME == ARGV[1] { base[two ? $1 FS $2 : $1]; next }
        !((two ? $1 FS $2 : $1) in base)' "$1" "$2"
}

# Failures in a walk's output: the walk's own first line of a failure
# ("<row>, seed N (MONITOR_CYCLE_WALK_SEED=N), event E, at T ms: <check>"),
# else Qt Test's FAIL! line. A row of the known faults (cyclewalk_known.h)
# that fails its known check prints that line too and is then skipped
# ("SKIP   : ...::walk(<tag>) cycle fault: ..."): it catches nothing. Its
# failure line names the row as the tag, or for a random row as the tag
# followed by " (" and the configuration.
failures() {
    local walkfail qtfail
    walkfail=$(grep -E '^.*, seed [0-9]+ \(MONITOR_CYCLE_WALK_SEED=[0-9]+\), event [0-9]+, at [0-9]+ ms: ' "$1" \
        | grep -v '^FAIL!' \
        | sed -E 's/^(.*), seed ([0-9]+) \(MONITOR_CYCLE_WALK_SEED=[0-9]+\), event ([0-9]+), at [0-9]+ ms: (.*)$/\1\t\2\tevent \3: \4/' \
        || true)
    walkfail=$(awk -F'\t' 'FILENAME == ARGV[1] { if ($0 != "") known[$0]; next }
        $0 != "" { for (t in known) if ($1 == t || index($1, t " (") == 1) next; print }' \
        <(sed -nE 's/^SKIP   : [A-Za-z0-9_]+::walk\((.*)\) cycle fault: .*$/\1/p' "$1") <(printf '%s\n' "$walkfail"))
    if [ -n "$walkfail" ]; then
        awk -F'\t' '!seen[$1]++' <<<"$walkfail"
        return
    fi
    qtfail=$(grep -E '^FAIL!  : ' "$1" | sed -E 's/^FAIL!  : [A-Za-z0-9_]+::(.*)$/\1\t-\t(see the log)/' || true)
    [ -z "$qtfail" ] || awk -F'\t' '!seen[$1]++' <<<"$qtfail"
    # A test that ended without a verdict of Qt Test's (a crash, a time-out).
    grep -E '^[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Exception|Timeout)' "$1" \
        | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*(.*)$/\1\t-\t\2/' || true
}

: >"$out/baseline"
mkdir -p "$out/baseline.long"
: >"$out/baseline.long/hashes.txt"
: >"$out/baseline.longfails"
if [ "$baseline" -eq 1 ]; then
    t0=$(date +%s)
    suite "$out/baseline"
    n=$(wc -l <"$out/baseline")
    echo "plantfaults.sh: without a fault the default suite took $(($(date +%s) - t0)) s, $n rows failed"
    if [ "$n" -gt 0 ]; then
        echo "  (these rows catch nothing below:)"
        cut -f1 "$out/baseline" | sed 's/^/    /'
    fi
    # On the rows of the faults planted: every row the long runs below walk.
    allrows=$(for f in "${patches[@]}"; do
        r=$(sed -n 's/^# rows: *//p' "$f" | head -1)
        printf '(%s)\n' "${r:-.}"
    done | sort -u | paste -sd'|')
    t0=$(date +%s)
    longrun "$allrows" "$out/baseline.long"
    longfailures "$out/baseline.long/failures.txt" >"$out/baseline.longfails"
    echo "plantfaults.sh: without a fault the long script took $(($(date +%s) - t0)) s:" \
        "$(wc -l <"$out/baseline.long/hashes.txt") walks, $(wc -l <"$out/baseline.longfails") failed"
fi

# 3. One fault at a time.
table=$out/table.txt
printf '%-28s %-24s %6s  %s\n' FAULT RESULT SECONDS 'BY (row | seed | check)' >"$table"
caught=0 missed=0 broken=0
for f in "${patches[@]}"; do
    name=$(basename "$f" .patch)
    what=$(sed -n '1s/^# *//p' "$f")
    rows=$(sed -n 's/^# rows: *//p' "$f" | head -1)
    [ -n "$rows" ] || rows=.
    echo "plantfaults.sh: $name: $what"
    restore
    # Tried first, so that a patch that no longer applies leaves nothing
    # half applied.
    if ! (cd "$src" && patch -p1 --fuzz=3 --dry-run <"$f") >"$out/$name.patch.txt" 2>&1 \
        || ! (cd "$src" && patch -p1 --fuzz=3 --no-backup-if-mismatch <"$f") >"$out/$name.patch.txt" 2>&1; then
        echo "  the patch no longer applies:"
        sed 's/^/    /' "$out/$name.patch.txt"
        printf '%-28s %-24s %6s  %s\n' "$name" "PATCH DOES NOT APPLY" - "see $name.patch.txt" >>"$table"
        broken=$((broken + 1))
        continue
    fi
    if grep -q 'fuzz\|offset' "$out/$name.patch.txt"; then
        echo "  applied with offset or fuzz:"
        grep 'fuzz\|offset' "$out/$name.patch.txt" | sed 's/^/    /'
    fi
    t0=$(date +%s)
    if ! rebuild "$out/$name.build.txt"; then
        echo "  does not build with the fault (output: $out/$name.build.txt)"
        printf '%-28s %-24s %6s  %s\n' "$name" "DOES NOT BUILD" - "see $name.build.txt" >>"$table"
        broken=$((broken + 1))
        keep=1
        continue
    fi
    built=$(($(date +%s) - t0))
    t0=$(date +%s)
    suite "$out/$name.suite"
    # Rows that fail without the fault tell nothing of it.
    without "$out/baseline" "$out/$name.suite" >"$out/$name.caught"
    n=$(wc -l <"$out/$name.caught")
    result='' by=''
    if [ "$n" -gt 0 ]; then
        result="caught: suite, $n rows"
        by=$(head -1 "$out/$name.caught" | awk -F'\t' '{ print $1 " | seed " $2 " | " $3 }')
    else
        longrun "$rows" "$out/$name.long"
        longfailures "$out/$name.long/failures.txt" | without "$out/baseline.longfails" /dev/stdin two \
            >"$out/$name.longfails"
        walks=$(cat "$out/$name.long/hashes.txt" 2>/dev/null | wc -l)
        # The walks whose events the fault changed (against the run without it).
        changed=$(sort "$out/$name.long/hashes.txt" 2>/dev/null \
            | comm -23 - <(sort "$out/baseline.long/hashes.txt") | wc -l)
        [ "$baseline" -eq 1 ] || changed='?'
        if [ -s "$out/$name.longfails" ]; then
            n=$(wc -l <"$out/$name.longfails")
            result="caught: long, $n/$walks"
            by=$(head -1 "$out/$name.longfails" | awk -F'\t' '{ print $1 " | seed " $2 " | " $3 }')
        elif grep -q 'ended early' "$out/$name.long.txt" 2>/dev/null; then
            # A walk that crashed or was ended has caught the fault too.
            result="caught: long, ended"
            by=$(grep -m1 'ended early' "$out/$name.long.txt")
        elif [ "$walks" -eq 0 ]; then
            result="missed (no long walk)"
            by="rows /$rows/: $(tail -1 "$out/$name.long.txt")"
        else
            result="missed"
            [ "$changed" != 0 ] || result="missed, not reached"
            by="suite, and $walks long walks of rows /$rows/ ($changed changed by the fault)"
        fi
    fi
    took=$(($(date +%s) - t0))
    case "$result" in caught*) caught=$((caught + 1)) ;; *) missed=$((missed + 1)) ;; esac
    echo "  $result in $took s (build $built s): $by"
    printf '%-28s %-24s %6s  %s\n' "$name" "$result" "$took" "${by:0:160}" >>"$table"
done
restore

echo
echo "plantfaults.sh: ${#patches[@]} faults: $caught caught, $missed missed, $broken not planted" \
    "(long script: seeds 1000:$seeds, $events events${random[*]:+, ${random[*]}})"
cat "$table"
