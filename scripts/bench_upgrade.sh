#!/usr/bin/env bash
# Benchmark: zulctl upgrade of a data folder left by an earlier release, holding N declarations
# (10,000 by default), each of its own taxpayer, with a CFOP line and a queue row. The older
# folder is today's structure without the columns added since, the producer's record number kept
# as a number, every table stamped 1.1 and no upgrade step recorded.
#
# The floor, measured in the same run on the same folder, is sqlite3 copying the tables the
# upgrade copies before changing them (taxpayers, accountants, addresses, queue, headers) into
# another database file: the least any safe upgrade has to do. Prints both times and their ratio.
#
# Usage: scripts/bench_upgrade.sh [build-dir] [N]
# BENCH_WRAP, when set, is put before the zulctl command (e.g. BENCH_WRAP="strace -f -c -o trace.txt").
set -euo pipefail

BUILD=${1:-build}
N=${2:-10000}
. "$(dirname "$0")/bench_install.sh"
DB="$work/zul/dados/zul.db"

# The declarations, written straight into today's structure.
sqlite3 "$DB" <<SQL
BEGIN;
INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_FAX) VALUES ('12345678909', 'QV012345', 'Contador', '1');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N)
INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_UF, Con_CEP, Mun_Endereco, Mun_Propriedade,
  Resp_CPF, End_CPF, Con_FormaEntrega, Con_RegICMS, Con_NumeroCPR)
SELECT printf('28%06d0', i), CASE WHEN i % 50 = 0 THEN 'IO' ELSE 'IE' END, 'Contribuinte ' || i || ' Ltda',
  CASE WHEN i % 7 = 0 THEN 'SP' ELSE 'QV' END, '79150100', 500010, CASE WHEN i % 2 = 0 THEN NULL ELSE 500020 END,
  '12345678909', printf('%014d', i), 1, 1, printf('%05d', i % 1000) FROM n;
INSERT INTO Endereco (End_CPF, End_Logradouro, Mun_Codigo) SELECT End_CPF, 'RUA ' || rowid, 500010 FROM Contribuinte;
INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada,
  Ziv_S_ValorContabil, Ziv_S_BaseCalculo, Ziv_S_ValorImposto, DAEQV)
SELECT Con_IECNPJCPF, '2008', '01', '03', 1, 'G', 100000 + rowid * 137, 100000 + rowid * 137, 17000 + rowid * 23, 'x'
  FROM Contribuinte;
INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto)
SELECT Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, 1, 1, 5102, 'QV', 1700, Ziv_S_ValorContabil,
  Ziv_S_BaseCalculo, Ziv_S_ValorImposto FROM Ziv;
INSERT INTO Entrega (Sistema, Versao, Arquivo, CRC, Data_Geracao, Chave, Inscricao, Referencia, Motivo, Nome,
  ResultadoTipo)
SELECT 'ZIV', '2.1.1.0', 'G' || substr(Contrib_InscEstad, 3, 6) || '1.308', printf('%08X', rowid * 7919),
  '2008-04-10T10:00:00', Contrib_InscEstad || '200801031', Contrib_InscEstad, '2008 - 01/03', 'Normal',
  'Contribuinte ' || rowid, 'x' FROM Ziv;
COMMIT;
SQL

# Back to an earlier release's structure.
drop() { local t=$1; shift; for c in "$@"; do echo "ALTER TABLE $t DROP COLUMN $c;"; done; }
{
  echo "BEGIN;"
  drop Contribuinte Con_FormaEntrega Con_RegICMS Con_CxPostal Con_DDD2 Con_Fone2 Con_OutraEmpresa Con_InscOutra \
    Con_EscritaFiscal TipLog_CodigoEstab Con_LogradouroEstab Con_NumeroEstab Con_ComplementoEstab \
    Tip_Bai_CodigoEstab Con_BairroEstab Con_UFEstab ResEmp_CPF Con_CEPEstab Con_Incentivo Con_NIRE \
    Con_EmailEstab Con_CxPostalEstab Con_IEMatriz Con_TipoCPFCNPJ Con_Incentivo_Fiscal Con_TACDI \
    Con_Lei_Decreto Con_Op_Industriais Con_Op_Ind_SDev Con_Op_Ind_STrib Con_Op_Ind_ImpDest Con_Op_Comerciais \
    Con_Op_Com_SDev Con_Op_Com_STrib Con_Op_Com_ImpDest Con_Op_Mercadorias Con_Op_Merc_SDev Con_Op_Merc_STrib \
    Con_Op_Merc_ImpDest Con_Op_PrestacOutras Con_Op_Prest_SDev Con_Op_Prest_STrib Con_Op_Prest_ImpDest \
    Con_Op_Especiais Con_Op_Esp_Investimento Con_Op_Esp_Diferimento Con_Op_Esp_Outros
  echo "ALTER TABLE Contribuinte RENAME COLUMN Con_NumeroCPR TO Con_NumeroCPR_texto;"
  echo "ALTER TABLE Contribuinte ADD COLUMN Con_NumeroCPR INTEGER;"
  echo "UPDATE Contribuinte SET Con_NumeroCPR = CAST(Con_NumeroCPR_texto AS INTEGER);"
  echo "ALTER TABLE Contribuinte DROP COLUMN Con_NumeroCPR_texto;"
  drop Responsavel Resp_DDDFAX Resp_FAX Resp_CRC_Empresa Resp_NomeEscritorio Resp_TipoCRCEmpresa TipLog_Codigo \
    Resp_Logradouro Resp_Numero Resp_Complemento TipBai_Codigo Resp_Bairro Resp_CEP Mun_Endereco Resp_UF
  drop Entrega ResultadoProcessamento ResultadoTipo
  drop Ziv DAEQV
  echo "UPDATE VersaoTabela SET VersaoMaior = 1, VersaoMenor = 1;"
  echo "DROP TABLE VersaoPasso;"
  echo "COMMIT;"
  echo "PRAGMA wal_checkpoint(TRUNCATE);"
} | sqlite3 "$DB" > /dev/null

now() { date +%s.%N; }

# The floor: the same tables copied by the engine alone.
start=$(now)
sqlite3 "$DB" <<SQL
ATTACH DATABASE '$work/floor.db' AS copia;
CREATE TABLE copia.Contribuinte AS SELECT * FROM Contribuinte;
CREATE TABLE copia.Responsavel AS SELECT * FROM Responsavel;
CREATE TABLE copia.Endereco AS SELECT * FROM Endereco;
CREATE TABLE copia.Entrega AS SELECT * FROM Entrega;
CREATE TABLE copia.Ziv AS SELECT * FROM Ziv;
DETACH DATABASE copia;
SQL
floor_end=$(now)

status=0
${BENCH_WRAP:-} "$ZULCTL" upgrade > "$work/upgrade.out" 2> "$work/upgrade.err" || status=$?
end=$(now)
if [ "$status" -ne 0 ]; then
  echo "zulctl upgrade failed (exit $status):" >&2
  cat "$work/upgrade.out" "$work/upgrade.err" >&2
  exit "$status"
fi

steps=$(sqlite3 "$DB" "SELECT group_concat(Passo) FROM VersaoPasso;")
cpr=$(sqlite3 "$DB" "SELECT type FROM pragma_table_info('Contribuinte') WHERE name = 'Con_NumeroCPR';")
stamped=$(sqlite3 "$DB" "SELECT COUNT(*) FROM VersaoTabela WHERE VersaoMaior = 1 AND VersaoMenor = 2;")
fixed=$(sqlite3 "$DB" "SELECT COUNT(*) FROM Contribuinte WHERE Con_UFEstab = 'QV';")
awk -v s="$start" -v f="$floor_end" -v e="$end" -v n="$N" -v st="$steps" -v c="$cpr" -v k="$stamped" -v x="$fixed" 'BEGIN {
  floor = f - s; up = e - f
  printf "upgraded %d declarations: steps recorded %s, Con_NumeroCPR %s, %d tables at 1.2, %d establishments completed\n", n, st, c, k, x
  printf "floor (sqlite3 copying the same five tables): %.3f s\n", floor
  printf "zulctl upgrade: %.3f s\n", up
  printf "ratio upgrade/floor: %.1f\n", up / floor
}'
