#!/usr/bin/env bash
# The printed samples of the README: a throw-away installation with two declarations (a regime-1
# June declaration with CFOP lines, assessment, an other-credit item, employment, stock and the
# balance sheet; a regime-3 one with invoices), printed with "zulctl print", and a CFOP listing
# with "zulctl listing"; the PDFs are turned into pictures with pdftoppm (and montage, from
# ImageMagick, for the contact sheet of the June declaration's pages).
#
# Usage: scripts/print_samples.sh [build-dir] [out-dir]     (default: build, docs/screenshots)
set -euo pipefail

BUILD=${1:-build}
OUT=${2:-$(dirname "$0")/../docs/screenshots}
. "$(dirname "$0")/bench_install.sh"
for tool in pdftoppm montage; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (poppler-utils, imagemagick)" >&2; exit 2; }
done

sqlite3 "$work/zul/dados/zul.db" <<'SQL'
BEGIN;
INSERT INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_DDDFone, Resp_Fone, Resp_Email)
  VALUES ('12345678909', 'QV012345O1', 'Marta Quental Contadora', '67', '33221100', 'marta@contab.com.br');
INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_FormaEntrega, Con_RegICMS, Con_EscritaFiscal,
  Con_IEMatriz, Mun_Endereco, Con_DDDFone, Con_Fone, Con_Email, Resp_CPF, Con_UF)
  VALUES ('283456789', 'IE', 'Cerealista Vale do Quentão Ltda', 1, 1, 'S', '283456789', 500010, '67', '33224455',
          'cereais@valequentao.com.br', '12345678909', 'QV');
INSERT INTO Contribuinte (Con_IECNPJCPF, Con_Tipo, Con_Nome, Con_FormaEntrega, Con_RegICMS, Con_EscritaFiscal,
  Mun_Endereco, Con_DDDFone, Con_Fone, Resp_CPF, Con_NIRE, Con_UF)
  VALUES ('281234561', 'IE', 'Mercearia Bela Orvel ME', 1, 3, 'N', 500020, '67', '34215566', '12345678909',
          '54321098765', 'QV');
INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada, Ziv_DataGeracao,
  Ziv_E_ValorContabil, Ziv_E_BaseCalculo, Ziv_E_ValorImposto, Ziv_S_ValorContabil, Ziv_S_BaseCalculo, Ziv_S_ValorImposto)
  VALUES ('283456789', '2024', '00', '06', 1, 'G', '2024-07-12T10:15:00', 25000000, 25000000, 3750000, 38000000,
          38000000, 6060000);
INSERT INTO Ziv_CFOP (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Cfop_Codigo, UF_Sigla, CargaTribLiquida, ValorContabil, BaseCalcIntegral, Imposto) VALUES
  ('283456789', '2024', '00', '06', 1, 1, 1102, 'QV', 1700, 15000000, 15000000, 2550000),
  ('283456789', '2024', '00', '06', 1, 1, 2102, 'SP', 1200, 10000000, 10000000, 1200000),
  ('283456789', '2024', '00', '06', 1, 1, 5102, 'QV', 1700, 30000000, 30000000, 5100000),
  ('283456789', '2024', '00', '06', 1, 1, 6102, 'PR', 1200, 8000000, 8000000, 960000);
INSERT INTO Ziv_ApuraICMS (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  SaidPrestDebImposto, TotalDeb, EntrAquisCredImposto, OutrosCred, TotalCred, SaldoDevedor, ImpostoRecolher)
  VALUES ('283456789', '2024', '00', '06', 1, 2, 6060000, 6060000, 3750000, 50000, 3800000, 2260000, 2260000);
INSERT INTO Ziv_ApuraICMS_Cred (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo,
  Ziv_TipoNumero, Credito_Codigo, Valor) VALUES ('283456789', '2024', '00', '06', 1, 2, 1, 50000);
INSERT INTO Ziv_GeraEmprego (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Qtde_Funcionario, Desp_FolhaPagto, Encargos_Trabalhista) VALUES ('283456789', '2024', '00', '06', 1, 8, 12, 4800000, 1560000);
INSERT INTO Ziv_Estoque (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Estoque_Inic_Trib, Estoque_Fim_Trib, Justif_Estoq_Fim_Outras, Desc_Justif_Fim_Outras)
  VALUES ('283456789', '2024', '00', '06', 1, 5, 12000000, 13500000, '1', 'Sem estoque');
INSERT INTO Ziv_BP_Ativo (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero,
  Data_Balanco, Circulante, Disponibilidades_Circ, TotalGeralAtivo)
  VALUES ('283456789', '2024', '00', '06', 1, 9, '2023-12-31', 42000000, 9000000, 88000000);
INSERT INTO Ziv (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_Gerada)
  VALUES ('281234561', '2024', '00', '06', 1, 'N');
INSERT INTO Nfe (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero, NFE_Numero,
  NFE_Serie, NFE_Data, UF_Codigo, NFE_InscEstRemetente, NFE_CNPJ, NFE_Total, NFE_Sequencia) VALUES
  ('281234561', '2024', '00', '06', 1, 21, '1520', '1', '2024-06-03', 'QV', '283456789', '12345678000195', 1250000, 1),
  ('281234561', '2024', '00', '06', 1, 21, '88', '2', '2024-06-17', 'SP', NULL, '11222333000181', 348090, 2);
INSERT INTO Nfs (Contrib_InscEstad, Ziv_AnoRef, Ziv_MesIRef, Ziv_MesFRef, TipoZiv_Codigo, Ziv_TipoNumero, NFS_Numero,
  NFS_Serie, NFS_Data, UF_Codigo, TipoPessoa_Codigo, NFS_Total)
  VALUES ('281234561', '2024', '00', '06', 1, 22, '301', '1', '2024-06-28', 'QV', 'CI', 99000);
COMMIT;
SQL

"$ZULCTL" print 283456789202400061 --pdf "$work/junho.pdf" > /dev/null
"$ZULCTL" print 281234561202400061 --pdf "$work/regime3.pdf" > /dev/null
"$ZULCTL" listing cfop-2003-entrada --pdf "$work/cfop.pdf" > /dev/null

mkdir -p "$OUT"
pdftoppm -r 70 -png -f 1 -l 1 -singlefile "$work/cfop.pdf" "$OUT/listagem-cfop"
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$work/junho.pdf" "$OUT/impressao-ziv-junho-pagina1"
pdftoppm -r 40 -png "$work/junho.pdf" "$work/junho"
montage "$work"/junho-*.png -tile 4x2 -geometry +4+4 -background '#c0c0c0' "$OUT/impressao-ziv-junho-paginas.png"
pdftoppm -r 60 -png "$work/regime3.pdf" "$work/regime3"
montage "$work"/regime3-*.png -tile 2x1 -geometry +4+4 -background '#c0c0c0' "$OUT/impressao-ziv-regime3.png"
ls -l "$OUT"/listagem-cfop.png "$OUT"/impressao-ziv-*.png
