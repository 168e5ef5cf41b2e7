#!/usr/bin/env bash
# Benchmark: zulctl generate over a fresh data folder holding N validated declarations (1,000 by
# default), each of its own taxpayer, with header totals, a CFOP line, an ICMS assessment and a
# rate differential; one in ten taxpayers is a micro-enterprise (the other receipt layout).
# Prints the wall time of the generation alone (delivery files, receipts, status, queue rows).
#
# Usage: scripts/bench_generate.sh [build-dir] [N]
# BENCH_WRAP, when set, is put before the zulctl command (e.g. BENCH_WRAP="strace -f -c -o trace.txt").
set -euo pipefail

BUILD=${1:-build}
N=${2:-1000}
. "$(dirname "$0")/bench_install.sh"

# The declarations, written straight into the database in status "N" (as validation leaves them).
{
  echo "BEGIN;"
  echo "INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_Fone, Resp_Email)"
  echo "  VALUES ('12345678909', 'QV012345', 'Contador de Teste', '33334444', 'contador@exemplo.com.br');"
  for ((i = 1; i <= N; i++)); do
    ie=$(printf '28%06d0' "$i")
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
    echo "INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
    echo "  Ziv_TipoNumero, Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto)"
    echo "  VALUES ($key, 1, 5102, 'QV', 1700, $amount, $amount, $tax);"
    echo "INSERT INTO Ziv_ApuraICMS (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
    echo "  Ziv_TipoNumero, SaidPrestDebImposto, TotalDeb, SaldoDevedor, ImpostoRecolher)"
    echo "  VALUES ($key, 2, $tax, $tax, $tax, $tax);"
    echo "INSERT INTO Ziv_DiferAliquota (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
    echo "  Ziv_TipoNumero, AliquotaX, ICMSApuradoX) VALUES ($key, 4, 1700, 1500);"
  done
  echo "COMMIT;"
} | sqlite3 "$work/zul/dados/zul.db"

start=$(date +%s.%N)
status=0
${BENCH_WRAP:-} "$ZULCTL" generate > "$work/generate.out" 2> "$work/generate.err" || status=$?
end=$(date +%s.%N)

files=$(find "$work/zul/arquivos" -maxdepth 1 -type f -name 'G*' | wc -l)
receipts=$(find "$work/zul/arquivos" -maxdepth 1 -type f -name 'P*' | wc -l)
queued=$(sqlite3 "$work/zul/dados/zul.db" "SELECT COUNT(*) FROM Entrega;")
generated=$(sqlite3 "$work/zul/dados/zul.db" "SELECT COUNT(*) FROM Ziv WHERE Ziv_Gerada = 'G';")
if [ "$status" -ne 0 ]; then
  echo "zulctl generate failed (exit $status):" >&2
  head -20 "$work/generate.err" >&2
fi
awk -v s="$start" -v e="$end" -v n="$N" -v f="$files" -v p="$receipts" -v q="$queued" -v g="$generated" 'BEGIN {
  t = e - s
  printf "generated %d declarations: %d delivery files, %d receipts, %d queue rows, %d marked G\n", n, f, p, q, g
  printf "wall time %.2f s (%.1f ms per declaration)\n", t, 1000 * t / n
}'
exit "$status"
