#!/usr/bin/env bash
# Benchmark: "zulctl print --dir" writes the declaration print of N declarations (1,000 by
# default) as PDF files, against two floors measured in the same run: writing the same number of
# bytes in as many files with one fsync each, and sqlite3 reading every row the pages print.
# Prints both ratios and zulctl's peak memory.
#
# The declarations: one taxpayer each with an accountant; half of them June declarations (eight
# pages: the yearly stock and statement pages), the others March (six pages), one in ten a
# micro-enterprise (the two invoice pages, three invoices). Each has CFOP lines, an assessment,
# an other-credit item and a rate differential.
#
# Usage: scripts/bench_print.sh [build-dir] [N]
set -euo pipefail

BUILD=${1:-build}
N=${2:-1000}
. "$(dirname "$0")/bench_install.sh"
command -v python3 >/dev/null || { echo "python3 is needed to time the runs" >&2; exit 2; }

{
  echo "BEGIN;"
  echo "INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_DDDFone, Resp_Fone, Resp_Email)"
  echo "  VALUES ('12345678909', 'QV012345O1', 'Contador de Teste', '67', '33334444', 'contador@exemplo.com.br');"
  for ((i = 1; i <= N; i++)); do
    ie=$(printf '28%07d' "$i")
    regime=$(( i % 10 == 0 ? 3 : 1 ))
    mes=$(( i % 2 == 0 ? 6 : 3 ))
    key="'$ie', '2008', '00', '$(printf %02d $mes)', 1"
    amount=$(( 100000 + i * 137 ))
    tax=$(( amount * 17 / 100 ))
    echo "INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_FormaEntrega, Con_RegICMS, Con_EscritaFiscal,"
    echo "  Con_IEMatriz, Mun_Endereco, Con_DDDFone, Con_Fone, Con_Email, Resp_CPF)"
    echo "  VALUES ('$ie', 'IE', 'Contribuinte $i Comércio de Cereais Ltda', 1, $regime, 'S', '$ie', 500010, '67',"
    echo "  '33221234', 'loja$i@exemplo.com.br', '12345678909');"
    echo "INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada,"
    echo "  Ziv_E_ValorContabil, Ziv_S_ValorContabil, Ziv_S_BaseCalculo, Ziv_S_ValorImposto)"
    echo "  VALUES ($key, 'N', $amount, $amount, $amount, $tax);"
    if [ "$regime" -eq 3 ]; then
      for n in 1 2 3; do
        echo "INSERT INTO Nfe (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,"
        echo "  NFE_Numero, NFE_Serie, NFE_Data, UF_Codigo, NFE_InscEstRemetente, NFE_CNPJ, NFE_Total, NFE_Sequencia)"
        echo "  VALUES ($key, 21, '$i$n', '1', '2008-06-1$n', 'SP', '281234567', '12345678000195', $amount, $n);"
      done
      echo "INSERT INTO Nfs (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,"
      echo "  NFS_Numero, NFS_Serie, NFS_Data, UF_Codigo, TipoPessoa_Codigo, NFS_Total)"
      echo "  VALUES ($key, 22, '$i', '1', '2008-06-30', 'QV', 'CI', $tax);"
    else
      for c in 1102 2102 5102 6102; do
        echo "INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
        echo "  Ziv_TipoNumero, Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto)"
        echo "  VALUES ($key, 1, $c, 'QV', 1700, $amount, $amount, $tax);"
      done
      echo "INSERT INTO Ziv_ApuraICMS (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, SaidPrestDebImposto, TotalDeb, SaldoDevedor, ImpostoRecolher)"
      echo "  VALUES ($key, 2, $tax, $tax, $tax, $tax);"
      echo "INSERT INTO Ziv_ApuraICMS_Cred (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, Credito_Codigo, Valor) VALUES ($key, 2, 1, 1500);"
      echo "INSERT INTO Ziv_DiferAliquota (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
      echo "  Ziv_TipoNumero, AliquotaX, BaseCalculoX, ICMSApuradoX) VALUES ($key, 4, 1700, 10000, 1700);"
      if [ "$mes" -eq 6 ]; then
        echo "INSERT INTO Ziv_Estoque (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
        echo "  Ziv_TipoNumero, Estoque_Inic_Trib, Estoque_Fim_Trib) VALUES ($key, 5, $amount, $tax);"
        echo "INSERT INTO Ziv_BP_Ativo (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,"
        echo "  Ziv_TipoNumero, Data_Balanco, Circulante, TotalGeralAtivo) VALUES ($key, 9, '2007-12-31', $amount, $amount);"
      fi
    fi
  done
  echo "COMMIT;"
} | sqlite3 "$work/zul/dados/zul.db"

db="$work/zul/dados/zul.db"
sqlite3 "$db" "SELECT Contrib_InscEstad || Ziv_AnoRef || Ziv_MesIRef || Ziv_MesFRef || TipoZiv_Codigo FROM Ziv
               ORDER BY Contrib_InscEstad" > "$work/keys.txt"
mkdir "$work/pdf" "$work/floor"

python3 - "$ZULCTL" "$work" "$db" <<'PY'
import os, resource, subprocess, sys, time
zulctl, work, db = sys.argv[1:4]
keys = open(os.path.join(work, "keys.txt")).read().split()

t0 = time.monotonic()
p = subprocess.run([zulctl, "print", "--dir", os.path.join(work, "pdf")] + keys,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
wall = time.monotonic() - t0
rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
if p.returncode != 0:
    print(p.stderr[:2000], file=sys.stderr)
    sys.exit(1)
files = sorted(os.listdir(os.path.join(work, "pdf")))
sizes = [os.path.getsize(os.path.join(work, "pdf", f)) for f in files]
assert len(files) == len(keys), (len(files), len(keys))

# Floor 1: the same bytes in as many files, each written whole and synced.
t0 = time.monotonic()
for i, size in enumerate(sizes):
    fd = os.open(os.path.join(work, "floor", "%d.bin" % i), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.write(fd, b"x" * size)
    os.fsync(fd)
    os.close(fd)
floor_write = time.monotonic() - t0

# Floor 2: sqlite3 reading every row the pages print (identification joins and sections).
sql = ["SELECT z.*, c.*, m.Mun_Descricao, r.* FROM Ziv z LEFT JOIN Contribuinte c ON c.Con_IECNPJCPF = z.Contrib_InscEstad "
       "LEFT JOIN Municipio m ON m.Mun_Codigo = c.Mun_Endereco LEFT JOIN Responsavel r ON r.Resp_CPF = c.Resp_CPF;"]
for t in ["Ziv_CFOP", "Ziv_ApuraICMS", "Ziv_ApuraICMS_Cred", "Ziv_ApuraICMS_Deb", "Ziv_ApuraSubsTrib", "Ziv_DiferAliquota",
          "Ziv_GeraEmprego", "Ziv_ApuraICMSCompens", "Ziv_ApuraSaldoEstimativa", "Ziv_ICMSSubst", "Ziv_Estoque",
          "Ziv_BP_Ativo", "Ziv_BP_Passivo", "Ziv_ResultExercicio", "Ziv_MovFinanceira", "Nfe", "Nfs"]:
    sql.append("SELECT * FROM %s;" % t)
t0 = time.monotonic()
subprocess.run(["sqlite3", db], input="\n".join(sql), stdout=subprocess.DEVNULL, text=True, check=True)
floor_read = time.monotonic() - t0

total = sum(sizes)
print("printed %d declarations to PDF: zulctl print %.2f s (%.1f ms per declaration), %.1f MB in %d files"
      % (len(files), wall, 1000 * wall / len(files), total / 1e6, len(files)))
print("peak memory of zulctl print: %.0f MB" % (rss / 1024))
print("floor 1: the same %d bytes written in %d files with fsync each: %.3f s; ratio %.1f"
      % (total, len(files), floor_write, wall / floor_write))
print("floor 2: sqlite3 reading every printed row: %.3f s; ratio %.1f" % (floor_read, wall / floor_read))
PY
