#!/usr/bin/env python3
"""Fills a data folder made by "zulctl init" with declarations for the validation benchmark.

Usage: bench_validate_data.py DADOS/zul.db [DECLARATIONS]

Each declaration has 30 CFOP lines (15 entries, 15 exits), the ICMS assessment with a credit
and a deduction, the substitution and rate-difference assessments, employment, stock and the
statements (balance sheet and income statement, or the financial movement), or, for small
companies, invoice lists. Taxpayers vary in regime, periodicity and bookkeeping; most
declarations are sound, some carry the faults accountants make (a tax that does not match its
base, a missing justification, a short telephone), so the report has findings to write.
Amounts are integer cents and rates hundredths of a percent, as the store keeps them.
"""

import random
import sqlite3
import sys

KEY = ("Contrib_InscEstad", "Ziv_AnoRef", "Ziv_MesIRef", "Ziv_MesFRef", "TipoZiv_Codigo")

# Purchases, returns and transfers whose tax is carried to the assessment as it stands.
ENTRY_CODES = [1101, 1102, 1111, 1113, 1116, 1117, 1118, 1120, 1121, 1122, 1124, 1125, 1126, 1151, 1152,
               1153, 1154, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1251, 1252, 2101, 2102]
EXIT_CODES = [5101, 5102, 5103, 5104, 5105, 5106, 5109, 5110, 5111, 5112, 5113, 5114, 5115, 5116, 5117,
              5118, 5119, 5120, 5122, 5123, 5124, 5125, 5151, 5152, 5201, 5202, 6101, 6102, 6103, 6104]


def check_digit_ie(six):
    """The home-state registration check digit over the six digits after "28"."""
    weights = [7, 6, 5, 4, 3, 2]
    s = sum(int(d) * w for d, w in zip(six, weights)) + 82
    r = s % 11
    return 0 if r < 2 else 11 - r


def registration(n, producer=False):
    """A valid 9-digit registration: companies below 285000000, producers above."""
    six = ("5" if producer else "1") + f"{n:05d}"
    return "28" + six + str(check_digit_ie(six))


def insert(cur, table, row):
    cols = ",".join(f'"{c}"' for c in row)
    marks = ",".join("?" for _ in row)
    cur.execute(f'INSERT INTO "{table}" ({cols}) VALUES ({marks})', list(row.values()))


def taxpayer(cur, ie, n, rnd):
    regime = rnd.choices([1, 2, 3, 4, 5], weights=[60, 12, 15, 8, 5])[0]
    # Periodic delivery is for taxpayers without tax of their own on the CFOP lines.
    forma = 2 if regime in (3, 4, 5) and rnd.random() < 0.5 else 1
    escrita = rnd.choice(["S", "S", "N", "D"])
    row = {
        "Con_IECNPJCPF": ie, "Con_Nome": f"EMPRESA DE TESTE {n:04d} LTDA", "Con_Tipo": "IE",
        "End_CPF": "11222333000181", "Con_FormaEntrega": forma, "Con_RegICMS": regime,
        "Con_DDDFone": "65", "Con_Fone": "33221100" if rnd.random() > 0.05 else "3322",
        "TipLog_CodigoEstab": "R", "Con_LogradouroEstab": "DAS FLORES", "Con_NumeroEstab": "10",
        "Tip_Bai_CodigoEstab": "BR", "Con_BairroEstab": "CENTRO", "Mun_Propriedade": 500010,
        "Con_UFEstab": "QV", "Con_CEPEstab": "79150100", "Con_EmailEstab": f"empresa{n}@teste.com.br",
        "Con_EscritaFiscal": escrita, "Con_IEMatriz": ie if escrita == "D" else None,
        "Con_OutraEmpresa": "N", "Resp_CPF": "12345678909", "Con_NIRE": "54200001234",
    }
    insert(cur, "Contribuinte", row)
    return regime, forma


def money(rnd, lo, hi):
    return rnd.randint(lo, hi) * 100 + rnd.randint(0, 99)


def declaration(cur, ie, year, mes_i, mes_f, regime, rnd):
    key = dict(zip(KEY, (ie, str(year), mes_i, mes_f, 1)))
    section = lambda n: dict(key, Ziv_TipoNumero=n)
    header = dict(key, Ziv_Gerada="?", Justif_Codigo=1 if rnd.random() > 0.1 else None)
    totals = {"E": [0] * 7, "S": [0] * 7}
    tax = {"E": 0, "S": 0}
    if regime in (1, 2):
        codes = [(c, "E") for c in rnd.sample(ENTRY_CODES, 15)] + [(c, "S") for c in rnd.sample(EXIT_CODES, 15)]
        for code, side in codes:
            uf = "QV" if code < 2000 or 5000 <= code < 6000 else "SP"
            rate = 1700 if uf == "QV" else (1200 if side == "S" else 700)
            vc = money(rnd, 1000, 900000)
            base = vc
            imposto = (base * rate + 5000) // 10000
            if rnd.random() < 0.01:
                imposto += 5000  # a tax that does not match its base
            line = dict(section(1), Cfop_Codigo=code, UF_Sigla=uf, CargaTribLiquida=rate, ValorContabil=vc,
                        BaseCalcIntegral=base, Imposto=imposto, IsentaNaoTributada=0, Outras=0,
                        BaseCalcSubstTrib=0, ImpostoRetidoSubstTrib=0)
            insert(cur, "Ziv_CFOP", line)
            t = totals[side]
            t[0] += vc
            t[1] += base
            t[2] += imposto
            tax[side] += imposto
        e, s = totals["E"], totals["S"]
        header.update(Ziv_E_ValorContabil=e[0], Ziv_E_BaseCalculo=e[1], Ziv_E_ValorImposto=e[2],
                      Ziv_E_IsentasNT=0, Ziv_E_Outras=0, Ziv_E_BaseCalculoST=0, Ziv_E_ImpostST=0,
                      Ziv_S_ValorContabil=s[0], Ziv_S_BaseCalculo=s[1], Ziv_S_ValorImposto=s[2],
                      Ziv_S_IsentasNT=0, Ziv_S_Outras=0, Ziv_S_BaseCalculoST=0, Ziv_S_ImpostoST=0)
        credit = money(rnd, 0, 500)
        deduction = money(rnd, 0, 300)
        debit_total = tax["S"]
        credit_total = tax["E"] + credit
        devedor = max(debit_total - credit_total, 0)
        credor = max(credit_total - debit_total, 0)
        deducoes = min(deduction, devedor)
        insert(cur, "Ziv_ApuraICMS", dict(
            section(2), SaidPrestDebImposto=tax["S"], OutrosDeb=0, EstornoCredSaidBCeCP=0, EstornoCred=0,
            TotalDeb=debit_total, EntrAquisCredImposto=tax["E"], SaldoCredorExAnterior=0, OutrosCred=credit,
            EstornoDeb=0, TotalCred=credit_total, SaldoDevedor=devedor, SaldoCredor=credor, Deducoes=deducoes,
            ImpostoRecolher=devedor - deducoes, SaldoCredorTransportar=credor, SaldoCredorTransferir=0))
        if regime == 2:
            soma = devedor - deducoes + money(rnd, 0, 1000)
            lancada = money(rnd, 0, 2000)
            insert(cur, "Ziv_ApuraSaldoEstimativa", dict(
                section(14), EstimativaAnoRef=str(year), EstimativaMesInicio="01", EstimativaMesFim=mes_f,
                SomaImpostoRecolher=soma, SomaEstimativaLancada=lancada,
                SaldoEstimativaRecolher=max(soma - lancada, 0), SaldoEstimativaTransp=max(lancada - soma, 0)))
        insert(cur, "Ziv_ApuraICMS_Cred", dict(section(2), Credito_Codigo=2, Valor=credit))
        insert(cur, "Ziv_ApuraICMS_Deb", dict(section(2), Debito_Codigo=4, Valor=deducoes, Num_Certificado=None))
        insert(cur, "Ziv_ApuraSubsTrib", dict(
            section(3), BaseCalcSubsTrib=0, ICMSSubsTrib=0, SaldoCredorAnterior=0, ImpostoRecolher=0,
            SaldoCredorTransportar=0, Devolucoes=0, OutrosCred=0, BaseCalcSTTransp=0, ImpostoDevidoTransp=0))
        insert(cur, "Ziv_DiferAliquota", dict(section(4), AliquotaX=1700, AliquotaY=700, BaseCalculoX=0,
                                              BaseCalculoY=0, ICMSApuradoX=0, ICMSApuradoY=0))
        insert(cur, "Ziv_GeraEmprego", dict(section(8), Qtde_Funcionario=rnd.randint(1, 80),
                                            Desp_FolhaPagto=money(rnd, 5000, 90000),
                                            Encargos_Trabalhista=money(rnd, 1000, 30000)))
        est = {f"Estoque_{w}_{k}": money(rnd, 0, 200000) for w in ("Inic", "Fim")
               for k in ("Trib", "Int", "Outras", "STrib")}
        insert(cur, "Ziv_Estoque", dict(section(5), **est))
        disp, receber, estoque = money(rnd, 0, 90000), money(rnd, 0, 90000), money(rnd, 0, 90000)
        circ = disp + receber + estoque
        perm = money(rnd, 0, 500000)
        ativo = circ + perm
        insert(cur, "Ziv_BP_Ativo", dict(
            section(9), Data_Balanco=f"{year - 1}-12-31", Circulante=circ, Disponibilidades_Circ=disp,
            ContasReceber_Circ=receber, EstoqueMercadoria_Circ=estoque, OutrosEstoques_Circ=0,
            OutrasContasAtivoCirc=0, RealizavelLongoPrazo=0, ContasReceber_LPrazo=0, OutrasContasRealizavel=0,
            Permanente=perm, Investimentos=0, ImobilizadoLiquido=perm, Diferido=0, TotalGeralAtivo=ativo))
        forn = ativo // 3
        capital = ativo - forn
        insert(cur, "Ziv_BP_Passivo", dict(
            section(10), Circulante=forn, Fornecedores=forn, EmprestFinanciamento=0, OutrasContasAtivoCir=0,
            ExigivelLongoPrazo=0, ResultadoExercFuturos=0, PatrimonioLiquido=capital, CapitalSocial=capital,
            OutrasContasPatrLiquido=0, TotalGeralPassivo=ativo))
        bruta = totals["S"][0]
        custo = bruta * 6 // 10
        lucro = bruta - custo
        desp = lucro // 2
        oper = lucro - desp
        insert(cur, "Ziv_ResultExercicio", dict(
            section(11), ReceitaBrutaVendaServ=bruta, DevolucAbatimImposto=0, ReceitaLiqVendaServ=bruta,
            CustoMercadoriaVendida=custo, LucroBruto=lucro, DespesasOperacionais=desp,
            LucroPrejuizoOperacional=oper, ReceitaNaoOperacional=0, DespesaNaoOperacional=0,
            SaldoCorrecaoMonetaria=0, ResultadoAntesIR=oper, ProvisaoImpostoRenda=0, ResultadoAposIR=oper,
            ParticipacaoContribuicao=0, LucroPrejuizo=oper))
        receitas = money(rnd, 1000, 90000)
        pagos = receitas // 2
        insert(cur, "Ziv_MovFinanceira", dict(
            section(12), ReceitasServico=receitas, EmprestimoBancario=0, AumentoCapitalDinheiro=0,
            ReceitasFinanceiras=0, OutrosIngressoRecurso=0, TotalIngressoRecurso=receitas, ProLabore=pagos,
            ComissaoSalarioOrdenado=0, EncargosSociais=0, HonorariosContabeis=0, CombustivelLubrificante=0,
            TributoFederal=0, TributoEstadual=0, TributoMunicipal=0, AguaTelefone=0, Energia=0,
            AluguelCondominio=0, ServicoProfissional=0, Seguro=0, PgtosEmprestimo=0, DespesasBancarias=0,
            OutrasDespesasPgtos=0, TotalSaidaRecurso=pagos, SaldoCaixaInicio=0, SaldoCaixaFim=receitas - pagos,
            SaldoBancoInicio=0, SaldoBancoFim=0, FornecedorPagarInicio=0, FornecedorPagarFim=0,
            DuplicataReceberInicio=0, DuplicataReceberFim=0, DataInicio=f"{year}-01-01", DataFim=f"{year}-12-31"))
    elif regime == 3:
        total_e = total_s = 0
        for i in range(15):
            v = money(rnd, 100, 50000)
            total_e += v
            insert(cur, "Nfe", dict(section(21), NFE_Numero=f"{1000 + i:08d}", NFE_Serie="1",
                                    NFE_Data=f"{year}-{int(mes_f):02d}-{i + 1:02d}", UF_Codigo="QV",
                                    NFE_InscEstRemetente="281234566", NFE_CNPJ="11222333000181", NFE_Total=v,
                                    NFE_Sequencia=i + 1))
        for i in range(15):
            v = money(rnd, 100, 50000)
            total_s += v
            insert(cur, "Nfs", dict(section(22), NFS_Numero=f"{2000 + i:08d}", NFS_Serie="1",
                                    NFS_Data=f"{year}-{int(mes_f):02d}-{i + 1:02d}", UF_Codigo="QV",
                                    TipoPessoa_Codigo="CI", NFS_InscEstRemetente="281234566",
                                    NFS_CNPJ="11222333000181", NFS_Total=v))
        header.update(Ziv_E_QuantNF=15, Ziv_E_TotalNF=total_e, Ziv_S_QuantNF=15, Ziv_S_TotalNF=total_s)
    insert(cur, "Ziv", header)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    rnd = random.Random(20240615)
    db = sqlite3.connect(sys.argv[1])
    cur = db.cursor()
    cur.execute("INSERT OR IGNORE INTO Responsavel (Resp_CPF, Resp_CRC, Resp_Nome, Resp_Email) "
                "VALUES ('12345678909', 'QV123456O4', 'JOSE DA SILVA', 'jose@contab.com.br')")
    per_taxpayer = 5
    made = 0
    n = 0
    while made < count:
        n += 1
        ie = registration(n)
        regime, forma = taxpayer(cur, ie, n, rnd)
        for j in range(min(per_taxpayer, count - made)):
            year = 2015 + j
            if forma == 2:
                mes_i, mes_f = "01", "12"
            else:
                mes_i, mes_f = "00", f"{rnd.randint(1, 12):02d}"
            declaration(cur, ie, year, mes_i, mes_f, regime, rnd)
            made += 1
    db.commit()
    db.close()
    print(f"{made} declarations of {n} taxpayers")


if __name__ == "__main__":
    main()
