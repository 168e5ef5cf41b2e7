#!/bin/sh
# Validation benchmark: a throw-away installation made by "zulctl init", filled with
# declarations of realistic size by bench_validate_data.py, then one timed "zulctl validate"
# over all of them. Prints the wall time and the report's footer.
#
# Usage: scripts/bench_validate.sh [ZULCTL] [DECLARATIONS]
#   ZULCTL        the zulctl program (default: the newest build*/bin/zulctl of the repository)
#   DECLARATIONS  how many declarations (default 1000)
# KEEP=1 keeps the installation folder and the report.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
zulctl=${1:-}
count=${2:-1000}
if [ -z "$zulctl" ]; then
    zulctl=$(ls -t "$repo"/build*/bin/zulctl 2>/dev/null | head -n 1 || true)
fi
if [ -z "$zulctl" ] || ! "$zulctl" validate --help > /dev/null 2>&1; then
    echo "bench_validate: no zulctl with the validate command; build it or pass its path" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zul-bench.XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT

ZUL_SETTINGS="$work/ZUL.ini"
export ZUL_SETTINGS
printf '[General]\nPath=%s/zul/\n' "$work" > "$ZUL_SETTINGS"
"$zulctl" init > /dev/null
python3 "$here/bench_validate_data.py" "$work/zul/dados/zul.db" "$count"

echo "zulctl: $zulctl"
start=$(date +%s.%N)
status=0
"$zulctl" validate > "$work/report.txt" 2> "$work/errors.txt" || status=$?
end=$(date +%s.%N)

echo "exit status: $status"
tail -n 3 "$work/report.txt"
echo "report lines: $(wc -l < "$work/report.txt")"
if [ -s "$work/errors.txt" ]; then
    echo "standard error:"
    head -n 5 "$work/errors.txt"
fi
awk -v s="$start" -v e="$end" -v n="$count" \
    'BEGIN { t = e - s; printf "wall time: %.2f s for %d declarations (%.1f ms each)\n", t, n, 1000 * t / n }'
[ "${KEEP:-0}" = 1 ] && echo "kept: $work"
exit 0
