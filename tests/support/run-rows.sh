#!/usr/bin/env bash
# Runs one share of a data-driven test function's rows:
#   run-rows.sh PROGRAM FUNCTION SHARE SHARES
# The rows are listed by the program itself (-datatags), in table order; share
# SHARE (0 .. SHARES-1) takes every SHARES-th of them, starting at SHARE, so
# that the shares together run every row exactly once. The program replaces
# this shell, so a time-out ends it as it would end the program run directly.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: run-rows.sh PROGRAM FUNCTION SHARE SHARES" >&2
  exit 2
fi
program=$1 function=$2 share=$3 shares=$4
if ! [[ $share =~ ^[0-9]+$ && $shares =~ ^[1-9][0-9]*$ ]] || [ "$share" -ge "$shares" ]; then
  echo "run-rows.sh: share $share of $shares is not a share" >&2
  exit 2
fi

# Lines of -datatags: "<class> <function> <row>" (the row may hold blanks);
# a function without a table is listed as "<class> <function>".
listing=$("$program" -datatags) || {
  echo "run-rows.sh: $program -datatags failed" >&2
  exit 1
}
args=()
index=0
while IFS= read -r line; do
  rest=${line#* }
  [ "${rest%% *}" = "$function" ] || continue
  [ "$rest" != "$function" ] || continue
  if [ $((index % shares)) -eq "$share" ]; then
    args+=("$function:${rest#* }")
  fi
  index=$((index + 1))
done <<< "$listing"

if [ "$index" -eq 0 ]; then
  echo "run-rows.sh: $program lists no rows of $function" >&2
  exit 1
fi
if [ ${#args[@]} -eq 0 ]; then
  echo "run-rows.sh: $function has $index rows, too few for $shares shares" >&2
  exit 1
fi
exec "$program" "${args[@]}"
