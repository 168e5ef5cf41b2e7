#!/bin/sh
# Generation benchmark: N declarations of realistic size are validated (not timed), then
# "zulctl generate" writes the delivery files and receipts of those that passed, against writing
# the same files with one fsync each, measured side by side; prints the ratio to that floor and
# zulctl's peak memory for each N.
#
# Usage: scripts/bench_generate.sh [ZULCTL] [N ...]      (default: 1000 10000)
#   ZULCTL  the zulctl program (default: the newest build*/bin/zulctl of the repository)
# KEEP=1 keeps each installation folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
zulctl=${1:-}
[ $# -gt 0 ] && shift
[ -n "$zulctl" ] || zulctl=$(ls -t "$repo"/build*/bin/zulctl 2>/dev/null | head -n 1 || true)
if [ -z "$zulctl" ] || ! "$zulctl" generate --help > /dev/null 2>&1; then
    echo "bench_generate: no zulctl; build it or pass its path" >&2
    exit 2
fi
command -v sqlite3 > /dev/null || { echo "bench_generate: sqlite3 is needed" >&2; exit 2; }
[ $# -gt 0 ] || set -- 1000 10000
exec python3 "$here/bench_runs.py" generate "$zulctl" "$@"
