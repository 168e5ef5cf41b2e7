#!/usr/bin/env bash
# Benchmark: zulctl import of N delivery files (1,000 by default) into an empty data folder,
# against sqlite3 loading the same rows into the same empty folder in one transaction.
#
# The files are made the way users make them: a data folder holding N validated declarations
# (each of its own taxpayer, with a CFOP line, an ICMS assessment and a rate differential; one in
# ten a micro-enterprise with two invoices) goes through "zulctl generate". A second, empty
# installation then imports every file. The rows it stored are dumped as INSERT statements and
# loaded by sqlite3 into a copy of that empty folder: the floor. The round trip is checked too:
# every section row of every declaration must come back as it was written (an empty amount
# reads back as zero, since the file cannot tell them apart).
#
# Usage: scripts/bench_import.sh [build-dir] [N]
set -euo pipefail

BUILD=${1:-build}
N=${2:-1000}
. "$(dirname "$0")/bench_install.sh"
command -v python3 >/dev/null || { echo "python3 is needed to compare the rows" >&2; exit 2; }

# A registration of the state with its check digit: 28, six digits, the digit.
registration() {
  local six d s=82 w=7 i
  six=$(printf '%06d' "$1")
  for ((i = 0; i < 6; i++)); do s=$((s + w * ${six:i:1})); w=$((w - 1)); done
  d=$((s % 11)); d=$(( d < 2 ? 0 : 11 - d ))
  echo "28${six}${d}"
}

{
  echo "BEGIN;"
  echo "INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_Fone, Resp_Email)"
  echo "  VALUES ('12345678909', 'QV012345', 'Contador de Teste', '33334444', 'contador@exemplo.com.br');"
  for ((i = 1; i <= N; i++)); do
    ie=$(registration "$i")
    regime=$(( i % 10 == 0 ? 3 : 1 ))
    amount=$(( 100000 + i * 137 ))
    tax=$(( amount * 17 / 100 ))
    key="'$ie', '2008', '01', '03', 1"
    echo "INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_FormaEntrega, Con_RegICMS,"
    echo "  Con_EscritaFiscal, Con_OutraEmpresa, Mun_Propriedade, Con_Fone, Con_EmailEstab, Resp_CPF)"
    echo "  VALUES ('$ie', 'IE', 'Contribuinte $i Ltda', 1, $regime, 'S', 'N', 500010, '653221234',"
    echo "  'loja$i@exemplo.com.br', '12345678909');"
    echo "INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada,"
    echo "  Ziv_S_ValorContabil, Ziv_S_BaseCalculo, Ziv_S_ValorImposto, Ziv_E_QuantNF, Ziv_E_TotalNF,"
    echo "  Ziv_S_QuantNF, Ziv_S_TotalNF) VALUES ($key, 'N', $amount, $amount, $tax, 3, $amount, 2, $tax);"
    if [ "$regime" -eq 3 ]; then
      echo "INSERT INTO Nfe (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,"
      echo "  NFE_Numero, NFE_Serie, NFE_Data, UF_Codigo, NFE_CNPJ, NFE_Total, NFE_Sequencia)"
      echo "  VALUES ($key, 21, '$i', '1', '2008-02-15', 'SP', '12345678000195', $amount, 1),"
      echo "         ($key, 21, '$i', '2', '2008-03-01', 'QV', NULL, $tax, 2);"
      echo "INSERT INTO Nfs (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,"
      echo "  NFS_Numero, NFS_Serie, NFS_Data, UF_Codigo, NFS_Total) VALUES ($key, 22, '$i', '1', '2008-01-31', 'QV', $tax);"
    else
      echo "INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto)"
      echo "  VALUES ($key, 1, 5102, 'QV', 1700, $amount, $amount, $tax);"
      echo "INSERT INTO Ziv_ApuraICMS (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, SaidPrestDebImposto, TotalDeb, SaldoDevedor, ImpostoRecolher)"
      echo "  VALUES ($key, 2, $tax, $tax, $tax, $tax);"
      echo "INSERT INTO Ziv_DiferAliquota (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, AliquotaX, ICMSApuradoX) VALUES ($key, 4, 1700, 1500);"
    fi
  done
  echo "COMMIT;"
} | sqlite3 "$work/zul/dados/zul.db"

"$ZULCTL" generate > "$work/generate.out" 2> "$work/generate.err" || { head -20 "$work/generate.err" >&2; exit 1; }
source_db="$work/zul/dados/zul.db"
mapfile -t files < <(find "$work/zul/arquivos" -maxdepth 1 -type f -name 'G*' | sort)

# The empty installation the files are imported into, and a copy of it for the floor.
export ZUL_SETTINGS="$work/import.ini"
printf '[General]\nPath=%s/imp/\n' "$work" > "$ZUL_SETTINGS"
"$ZULCTL" init > /dev/null
target_db="$work/imp/dados/zul.db"
sqlite3 "$target_db" ".backup '$work/floor.db'"

start=$(date +%s.%N)
status=0
"$ZULCTL" import "${files[@]}" > "$work/import.out" 2> "$work/import.err" || status=$?
end=$(date +%s.%N)
if [ "$status" -ne 0 ]; then
  echo "zulctl import failed (exit $status):" >&2
  head -20 "$work/import.err" >&2
fi

# The floor: the same rows as INSERT statements, loaded by sqlite3 in one transaction.
tables="Contribuinte Responsavel RespEmpresa Ziv Ziv_CFOP Ziv_ApuraICMS Ziv_ApuraICMS_Cred Ziv_ApuraICMS_Deb
  Ziv_ApuraSubsTrib Ziv_DiferAliquota Ziv_Estoque Ziv_GeraEmprego Ziv_BP_Ativo Ziv_BP_Passivo Ziv_ResultExercicio
  Ziv_MovFinanceira Ziv_ApuraICMSCompens Ziv_ApuraSaldoEstimativa Ziv_ICMSSubst Nfe Nfs"
{
  echo "BEGIN;"
  for t in $tables; do
    sqlite3 "$target_db" ".mode insert $t" "SELECT * FROM $t;"
  done
  echo "COMMIT;"
} > "$work/load.sql"
fstart=$(date +%s.%N)
sqlite3 "$work/floor.db" < "$work/load.sql"
fend=$(date +%s.%N)

# The round trip: every section row written comes back.
python3 - "$source_db" "$target_db" <<'PY'
import sqlite3, sys
src, dst = (sqlite3.connect(p) for p in sys.argv[1:3])
key = "Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo"
def rows(db, table):
    cur = db.execute(f"SELECT * FROM {table} ORDER BY {key}, rowid")
    return [tuple(0 if v is None else v for v in r) for r in cur]
# The sections the generation run wrote: a micro-enterprise's invoices, the others' CFOP lines,
# assessment and rate differential.
bad = 0
for t in ["Ziv_CFOP", "Ziv_ApuraICMS", "Ziv_DiferAliquota", "Nfe", "Nfs"]:
    a, b = rows(src, t), rows(dst, t)
    if a != b:
        bad += 1
        print(f"round trip: {t} differs ({len(a)} rows written, {len(b)} imported)", file=sys.stderr)
n_src = src.execute("SELECT COUNT(*) FROM Ziv").fetchone()[0]
n_dst = dst.execute("SELECT COUNT(*) FROM Ziv WHERE Ziv_Gerada = 'IT'").fetchone()[0]
if n_src != n_dst:
    bad += 1
    print(f"round trip: {n_src} declarations written, {n_dst} imported", file=sys.stderr)
print(f"round trip: {n_dst} declarations, section rows {'identical' if bad == 0 else 'DIFFERENT'}")
sys.exit(1 if bad else 0)
PY
rt=$?

rows=$(grep -c '^INSERT' "$work/load.sql")
awk -v s="$start" -v e="$end" -v fs="$fstart" -v fe="$fend" -v n="${#files[@]}" -v r="$rows" 'BEGIN {
  t = e - s; f = fe - fs
  printf "imported %d delivery files (%d rows): zulctl import %.2f s (%.1f ms per file)\n", n, r, t, 1000 * t / n
  printf "floor: sqlite3 loading the same %d rows in one transaction %.3f s\n", r, f
  printf "ratio zulctl import / sqlite3 load: %.1f\n", t / f
}'
[ "$status" -eq 0 ] && [ "$rt" -eq 0 ]
