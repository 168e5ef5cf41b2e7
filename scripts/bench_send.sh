#!/usr/bin/env bash
# Benchmark: zulctl send of N queued files (1,000 by default, 8 KiB each) to the authority double,
# against a floor measured in the same run: the same N request bodies POSTed to the same double
# by one curl process (HTTP/1.0, the same headers). Prints both wall times and their ratio.
#
# Usage: scripts/bench_send.sh [build-dir] [N]
# BENCH_WRAP, when set, is put before the zulctl command (e.g. BENCH_WRAP="perf record -g -o perf.data").
set -euo pipefail

BUILD=${1:-build}
N=${2:-1000}
BIN=$(cd "$BUILD" && pwd)/bin
ZULCTL=$BIN/zulctl
DOUBLE=$BIN/authority_double
for p in "$ZULCTL" "$DOUBLE"; do
  [ -x "$p" ] || { echo "$(basename "$p") not found in $BUILD/bin (build zulctl and authority_double first)" >&2; exit 2; }
done
for c in sqlite3 curl python3; do
  command -v "$c" >/dev/null || { echo "$c is needed" >&2; exit 2; }
done

work=$(mktemp -d)
double_pid=
cleanup() {
  [ -n "$double_pid" ] && kill "$double_pid" 2>/dev/null && wait "$double_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export ZUL_SETTINGS="$work/ZUL.ini"
printf '[General]\nPath=%s/zul/\n' "$work" > "$ZUL_SETTINGS"
"$ZULCTL" init > /dev/null

# The double, pointed at by the settings file; its port is on the line "porta N".
"$DOUBLE" --quiet --settings "$ZUL_SETTINGS" > "$work/double.out" 2>&1 &
double_pid=$!
for _ in $(seq 100); do
  grep -q '^porta ' "$work/double.out" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's/^porta //p' "$work/double.out")
[ -n "$port" ] || { echo "the authority double did not start:" >&2; cat "$work/double.out" >&2; exit 1; }

# N generated files and their queue rows; the same N request bodies for the floor.
python3 - "$work" "$N" "$port" <<'PY'
import os, sys
work, n, port = sys.argv[1], int(sys.argv[2]), sys.argv[3]
arq = os.path.join(work, "zul", "arquivos")
bodies = os.path.join(work, "bodies")
os.makedirs(bodies)
boundary = b"-" * 29 + b"7d0b01120378"
rows = ["BEGIN;"]
with open(os.path.join(work, "curl.cfg"), "w") as cfg:
    for i in range(1, n + 1):
        ie = "28%06d0" % i
        name = "G%s.C08" % ie[2:]
        line = ("1ZIV%s200801031" % ie).encode() + b" " * 60 + b"\r\n"
        content = (line * (8192 // len(line) + 1))[:8192]
        with open(os.path.join(arq, name), "wb") as f:
            f.write(content)
        body = (boundary + b"\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"" + name.encode()
                + b"\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + b"\r\n" + boundary + b"--")
        with open(os.path.join(bodies, name), "wb") as f:
            f.write(body)
        chave = ie + "200801031"
        rows.append("INSERT INTO Entrega (Sistema, Versao, Arquivo, CRC, Data_Geracao, Chave, Inscricao, Referencia, "
                    "Motivo, Nome) VALUES ('ZIV', '2.1.1.0', '%s', '0A1B2C3D', '2009-03-10T09:00:00', '%s', '%s', "
                    "'2008 - 01/03', '1', 'Contribuinte %d Ltda');" % (name, chave, ie, i))
        cfg.write('url = "http://127.0.0.1:%s/entrega/ZIV"\n' % port)
        cfg.write('data-binary = "@%s"\n' % os.path.join(bodies, name))
        cfg.write('http1.0\nuser-agent = "Mozilla/4.0 (compatible; ICS)"\n')
        cfg.write('header = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"\n')
        cfg.write('header = "Content-Type: application/x-www-form-urlencoded"\n')
        cfg.write('output = "/dev/null"\nsilent\n')
        if i < n:
            cfg.write("next\n")
rows.append("COMMIT;")
with open(os.path.join(work, "rows.sql"), "w") as f:
    f.write("\n".join(rows) + "\n")
PY
sqlite3 "$work/zul/dados/zul.db" < "$work/rows.sql"

# Floor: curl, one process, the same bodies to the same double.
floor_start=$(date +%s.%N)
curl --proxy "" --config "$work/curl.cfg"
floor_end=$(date +%s.%N)

start=$(date +%s.%N)
status=0
${BENCH_WRAP:-} "$ZULCTL" send > "$work/send.out" 2> "$work/send.err" || status=$?
end=$(date +%s.%N)

delivered=$(sqlite3 "$work/zul/dados/zul.db" "SELECT COUNT(*) FROM Entrega WHERE Data_Entrega IS NOT NULL;")
if [ "$status" -ne 0 ] || [ "$delivered" -ne "$N" ]; then
  echo "zulctl send failed (exit $status, $delivered of $N delivered):" >&2
  tail -5 "$work/send.out" >&2
  head -5 "$work/send.err" >&2
  exit 1
fi
awk -v s="$start" -v e="$end" -v fs="$floor_start" -v fe="$floor_end" -v n="$N" 'BEGIN {
  t = e - s; f = fe - fs
  printf "zulctl send: %d files delivered and recorded in %.2f s (%.2f ms per file)\n", n, t, 1000 * t / n
  printf "floor (one curl process, same bodies, same double): %.2f s (%.2f ms per file)\n", f, 1000 * f / n
  printf "ratio %.2f\n", t / f
}'
