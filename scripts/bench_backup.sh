#!/usr/bin/env bash
# Benchmark: zulctl backup of an installation holding N declarations (10,000 by default), each of
# its own taxpayer with a CFOP line, a queue row and its two generated files (delivery file and
# receipt) in the files folder; then zulctl restore of that archive into a new installation.
#
# The floors, measured in the same run on the same folders: "zip -9 -r" of the data and files
# folders (what any backup has to pack), and "unzip" of the archive zulctl wrote (what any
# restore has to unpack). Prints the times and the ratios.
#
# Usage: scripts/bench_backup.sh [build-dir] [N]
set -euo pipefail

BUILD=${1:-build}
N=${2:-10000}
for tool in zip unzip python3; do
  command -v $tool >/dev/null || { echo "$tool is needed (make deps installs it)" >&2; exit 2; }
done
. "$(dirname "$0")/bench_install.sh"
DB="$work/zul/dados/zul.db"

sqlite3 "$DB" <<SQL
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N)
INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_UF, Con_CEP, Mun_Endereco, Con_FormaEntrega, Con_RegICMS)
SELECT printf('28%06d0', i), 'IE', 'Contribuinte ' || i || ' Ltda', 'QV', '79150100', 500010, 1, 1 FROM n;
INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada,
  Ziv_S_ValorContabil, Ziv_S_BaseCalculo, Ziv_S_ValorImposto)
SELECT Con_IECNPJCPF, '2008', '01', '03', 1, 'G', 100000 + rowid * 137, 100000 + rowid * 137, 17000 + rowid * 23
  FROM Contribuinte;
INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto)
SELECT Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, 1, 1, 5102, 'QV', 1700, Ziv_S_ValorContabil,
  Ziv_S_BaseCalculo, Ziv_S_ValorImposto FROM Ziv;
INSERT INTO Entrega (Sistema, Versao, Arquivo, CRC, Data_Geracao, Chave, Inscricao, Referencia, Nome)
SELECT 'ZIV', '2.1.1.0', 'G' || substr(Contrib_InscEstad, 3, 6) || '1.308', printf('%08X', rowid * 7919),
  '2008-04-10T10:00:00', Contrib_InscEstad || '200801031', Contrib_InscEstad, '2008 - 01/03', 'Contribuinte ' || rowid
  FROM Ziv;
COMMIT;
PRAGMA wal_checkpoint(TRUNCATE);
SQL

# The generated files: a delivery file of fixed-width lines and a receipt, per declaration.
python3 - "$work/zul/arquivos" "$N" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
for i in range(1, n + 1):
    ie = "28%06d0" % i
    lines = "".join("%-3s%s%012d%-40s\r\n" % (r, ie, i * 137 + r, "Contribuinte %d Ltda" % i) for r in range(40))
    with open(os.path.join(folder, "G%s1.308" % ie[2:8]), "w") as f:
        f.write(lines)
    with open(os.path.join(folder, "P%s1.308" % ie[2:8]), "wb") as f:
        f.write(("%%PDF-1.4 recibo %s\n" % ie).encode() * 200)
PY

now() { date +%s.%N; }
t0=$(now)
(cd "$work/zul" && zip -9 -r -q "$work/floor.zip" dados arquivos)
t1=$(now)
"$ZULCTL" backup --to "$work/out" > "$work/backup.out" 2>&1 || { cat "$work/backup.out" >&2; exit 1; }
t2=$(now)
archive=$(ls "$work"/out/BakZUL*.zip)

# A new installation to restore into.
export ZUL_SETTINGS="$work/ZUL2.ini"
printf '[General]\nPath=%s/zul2/\n' "$work" > "$ZUL_SETTINGS"
"$ZULCTL" init > /dev/null
t3=$(now)
mkdir -p "$work/unzip" && unzip -q "$archive" -d "$work/unzip"
t4=$(now)
"$ZULCTL" restore "$archive" > "$work/restore.out" 2>&1 || { cat "$work/restore.out" >&2; exit 1; }
t5=$(now)

rows=$(sqlite3 "$work/zul2/dados/zul.db" "SELECT COUNT(*) FROM Ziv;")
files=$(ls "$work/zul2/arquivos" | wc -l)
awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v e="$t4" -v f="$t5" -v n="$N" -v r="$rows" -v k="$files" \
    -v zs="$(stat -c %s "$work/floor.zip")" -v as="$(stat -c %s "$archive")" 'BEGIN {
  zf = b - a; bk = c - b; uf = e - d; rs = f - e
  printf "%d declarations, %d files; restored into a new installation: %d declarations, %d files\n", n, 2 * n, r, k
  printf "floor zip -9 -r:  %.3f s (%d bytes)\n", zf, zs
  printf "zulctl backup:    %.3f s (%d bytes)   ratio backup/zip: %.2f\n", bk, as, bk / zf
  printf "floor unzip:      %.3f s\n", uf
  printf "zulctl restore:   %.3f s   ratio restore/unzip: %.2f\n", rs, rs / uf
}'
