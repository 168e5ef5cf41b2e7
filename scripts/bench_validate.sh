#!/bin/sh
# Validation benchmark: "zulctl validate" over N declarations of realistic size (30 CFOP lines
# each), against sqlite3 reading the same tables in bulk, measured side by side; prints the
# ratio to that floor and zulctl's peak memory for each N.
#
# Usage: scripts/bench_validate.sh [ZULCTL] [N ...]      (default: 1000 10000)
#   ZULCTL  the zulctl program (default: the newest build*/bin/zulctl of the repository)
# KEEP=1 keeps each installation folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
zulctl=${1:-}
[ $# -gt 0 ] && shift
[ -n "$zulctl" ] || zulctl=$(ls -t "$repo"/build*/bin/zulctl 2>/dev/null | head -n 1 || true)
if [ -z "$zulctl" ] || ! "$zulctl" validate --help > /dev/null 2>&1; then
    echo "bench_validate: no zulctl; build it or pass its path" >&2
    exit 2
fi
command -v sqlite3 > /dev/null || { echo "bench_validate: sqlite3 is needed for the floor" >&2; exit 2; }
[ $# -gt 0 ] || set -- 1000 10000
exec python3 "$here/bench_runs.py" validate "$zulctl" "$@"
