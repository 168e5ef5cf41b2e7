/*
 * Maps each section's fields to the catalogue message shown as that field's hint, and builds the
 * hint text. hintsOf creates one static table per section and picks the table by section.
 * sectionHintMessage looks a field up in that table and gives 0 for a field or section without a
 * hint. composeHint turns every conversion in the message into text filled by the field's label,
 * and prefixes the message number.
 */
#include "declaration/rules/sectionhints.h"

#include "runtime/mensagem.h"

#include <QHash>
#include <QRegularExpression>

namespace zul {

namespace {

using Hints = QHash<QString, int>;

// QHash::insert replaces an existing key, so a field listed twice keeps its last message.
Hints build(std::initializer_list<std::pair<const char *, int>> items)
{
    Hints h;
    for (const auto &[field, message] : items)
        h.insert(QString::fromLatin1(field), message);
    return h;
}

// The entry and exit tables copy the same nine common hints. They differ only in the retained
// substitution tax field: 1119 for entries, 1120 for exits. A change to common therefore reaches
// both tables.
const Hints &cfopHints(bool entry)
{
    static const Hints common = build({{"Cfop_Codigo", 661},
                                       {"UF_Sigla", 663},
                                       {"ValorContabil", 665},
                                       {"BaseCalcIntegral", 666},
                                       {"CargaTribLiquida", 667},
                                       {"Imposto", 1115},
                                       {"IsentaNaoTributada", 1116},
                                       {"Outras", 1117},
                                       {"BaseCalcSubstTrib", 1118}});
    static const Hints entryHints = [] {
        Hints h = common;
        h.insert(QStringLiteral("ImpostoRetidoSubstTrib"), 1119);
        return h;
    }();
    static const Hints exitHints = [] {
        Hints h = common;
        h.insert(QStringLiteral("ImpostoRetidoSubstTrib"), 1120);
        return h;
    }();
    return entry ? entryHints : exitHints;
}

const Hints &hintsOf(ZivSection section)
{
    // The tables are function-local statics declared before the switch. The first call builds all
    // of them, and later calls only choose one.
    static const Hints none;
    static const Hints apura = build({{"SaidPrestDebImposto", 1121}, {"OutrosDeb", 1122}, {"EstornoCredSaidBCeCP", 1123},
                                      {"EstornoCred", 1124},         {"TotalDeb", 1125},  {"EntrAquisCredImposto", 1126},
                                      {"SaldoCredorExAnterior", 1127}, {"OutrosCred", 1128}, {"EstornoDeb", 1129},
                                      {"TotalCred", 1130},           {"SaldoDevedor", 1131}, {"SaldoCredor", 1132},
                                      {"Deducoes", 1133},            {"ImpostoRecolher", 1134},
                                      {"SaldoCredorTransportar", 1135}, {"SaldoCredorTransferir", 1136}});
    static const Hints subsTrib = build({{"BaseCalcSubsTrib", 1137}, {"ICMSSubsTrib", 1138},
                                         {"SaldoCredorAnterior", 1139}, {"Devolucoes", 1140},
                                         {"ImpostoRecolher", 1141}, {"SaldoCredorTransportar", 1142},
                                         {"BaseCalcSTTransp", 1143}, {"ImpostoDevidoTransp", 1144},
                                         {"OutrosCred", 1145}});
    // Each X and Y column pair shares one message, so BaseCalculoX and BaseCalculoY both give
    // 1146.
    static const Hints difer = build({{"BaseCalculoX", 1146}, {"BaseCalculoY", 1146}, {"AliquotaX", 1147},
                                      {"AliquotaY", 1147}, {"ICMSApuradoX", 1148}, {"ICMSApuradoY", 1148}});
    // Built for each of the four suffixes, giving 24 fields. "Trib" yields "Estoque_Inic_Trib" →
    // 1149 and "Justif_Estoq_Fim_Trib" → 1153, and both description fields share 1152.
    static const Hints estoque = [] {
        Hints h;
        for (const char *c : {"Trib", "Int", "Outras", "STrib"}) {
            const QString k = QLatin1String(c);
            h.insert(QStringLiteral("Estoque_Inic_") + k, 1149);
            h.insert(QStringLiteral("Estoque_Fim_") + k, 1150);
            h.insert(QStringLiteral("Justif_Estoq_Inic_") + k, 1151);
            h.insert(QStringLiteral("Justif_Estoq_Fim_") + k, 1153);
            h.insert(QStringLiteral("Desc_Justif_Inic_") + k, 1152);
            h.insert(QStringLiteral("Desc_Justif_Fim_") + k, 1152);
        }
        return h;
    }();
    static const Hints emprego = build({{"Qtde_Funcionario", 1154}, {"Desp_FolhaPagto", 1155},
                                        {"Encargos_Trabalhista", 1156}});
    // The current and long-term receivables share 1160.
    static const Hints ativo = build({{"Data_Balanco", 1157}, {"Circulante", 1158}, {"Disponibilidades_Circ", 1159},
                                      {"ContasReceber_Circ", 1160}, {"ContasReceber_LPrazo", 1160},
                                      {"EstoqueMercadoria_Circ", 1161}, {"OutrosEstoques_Circ", 1162},
                                      {"OutrasContasAtivoCirc", 1163}, {"RealizavelLongoPrazo", 1164},
                                      {"OutrasContasRealizavel", 1165}, {"Permanente", 1166},
                                      {"Investimentos", 1167}, {"ImobilizadoLiquido", 1168}, {"Diferido", 1169},
                                      {"TotalGeralAtivo", 1170}});
    // Field names repeat across sections with different messages: "Circulante" gives 1158 for
    // assets and 1171 for liabilities. The section must therefore be known before a field name
    // means anything.
    static const Hints passivo = build({{"Circulante", 1171}, {"Fornecedores", 1172}, {"EmprestFinanciamento", 1173},
                                        {"OutrasContasAtivoCir", 1174}, {"ExigivelLongoPrazo", 1175},
                                        {"ResultadoExercFuturos", 1176}, {"PatrimonioLiquido", 1177},
                                        {"CapitalSocial", 1178}, {"OutrasContasPatrLiquido", 1179},
                                        {"TotalGeralPassivo", 1180}});
    static const Hints resultado = build({{"ReceitaBrutaVendaServ", 1181}, {"DevolucAbatimImposto", 1182},
                                          {"ReceitaLiqVendaServ", 1183}, {"CustoMercadoriaVendida", 1184},
                                          {"LucroBruto", 1185}, {"DespesasOperacionais", 1186},
                                          {"LucroPrejuizoOperacional", 1187}, {"ReceitaNaoOperacional", 1188},
                                          {"DespesaNaoOperacional", 1189}, {"ResultadoAntesIR", 1190},
                                          {"ProvisaoImpostoRenda", 1191}, {"ResultadoAposIR", 1192},
                                          {"ParticipacaoContribuicao", 1193}, {"LucroPrejuizo", 1194},
                                          {"SaldoCorrecaoMonetaria", 1195}});
    // The start and end balances of the same account share one message. SaldoCaixaInicio and
    // SaldoCaixaFim, for example, both give 1204.
    static const Hints movFin = build({{"TotalIngressoRecurso", 1196}, {"ReceitasServico", 1197},
                                       {"EmprestimoBancario", 1198}, {"AumentoCapitalDinheiro", 1199},
                                       {"ReceitasFinanceiras", 1200}, {"OutrosIngressoRecurso", 1201},
                                       {"DataInicio", 1202}, {"DataFim", 1203},
                                       {"SaldoCaixaInicio", 1204}, {"SaldoCaixaFim", 1204},
                                       {"SaldoBancoInicio", 1205}, {"SaldoBancoFim", 1205},
                                       {"FornecedorPagarInicio", 1206}, {"FornecedorPagarFim", 1206},
                                       {"DuplicataReceberInicio", 1207}, {"DuplicataReceberFim", 1207},
                                       {"TotalSaidaRecurso", 1208}, {"ProLabore", 1209},
                                       {"ComissaoSalarioOrdenado", 1210}, {"EncargosSociais", 1211},
                                       {"HonorariosContabeis", 1212}, {"CombustivelLubrificante", 1213},
                                       {"TributoFederal", 1214}, {"TributoEstadual", 1215},
                                       {"TributoMunicipal", 1216}, {"AguaTelefone", 1217}, {"Energia", 1218},
                                       {"AluguelCondominio", 1219}, {"ServicoProfissional", 1220},
                                       {"Seguro", 1221}, {"PgtosEmprestimo", 1222}, {"DespesasBancarias", 1223},
                                       {"OutrasDespesasPgtos", 1224}});
    static const Hints compens = build({{"Credito", 1225}, {"SaldoCredorPeriodAnterior", 1226},
                                        {"SaldoCredorProprio", 1227}, {"SaldoCredorRecebTransfere", 1228},
                                        {"Debito", 1229}, {"ImpostoRecolherProprio", 1230},
                                        {"ImpostoRecolherRecebTrans", 1231}, {"SaldoCredorTransportar", 1232},
                                        {"ImpostoRecolher", 1233}});
    static const Hints estimativa = build({{"EstimativaAnoRef", 1234}, {"EstimativaMesInicio", 1235},
                                           {"EstimativaMesFim", 1236}, {"SomaImpostoRecolher", 1237},
                                           {"SomaEstimativaLancada", 1238}, {"SaldoEstimativaRecolher", 1239},
                                           {"SaldoEstimativaTransp", 1240}});
    // The invoice lists reuse the numbers of their own checks: 101, 102 and 103 for number, series
    // and date, 663 for the state and 709 for the total. Only the sender's registration and CNPJ
    // fields get numbers of their own.
    static const Hints nfe = build({{"NFE_Numero", 101}, {"NFE_Serie", 102}, {"NFE_Data", 103}, {"UF_Codigo", 663},
                                    {"NFE_InscEstRemetente", 1235}, {"NFE_CNPJ", 1236}, {"NFE_Total", 709}});
    static const Hints nfs = build({{"NFS_Numero", 101}, {"NFS_Serie", 102}, {"NFS_Data", 103}, {"UF_Codigo", 663},
                                    {"NFS_InscEstRemetente", 1237}, {"NFS_CNPJ", 1238}, {"NFS_Total", 709}});
    static const Hints subst = build({{"TipoMov_Codigo", 1246}, {"UF_Codigo", 663}, {"Petroleo", 1247},
                                      {"Energia", 1248}, {"Outros", 1249}});
    // A section value this switch does not list falls through to the empty table, so each of its
    // fields gives 0.
    switch (section) {
    case ZivSection::EntradaCfop:
        return cfopHints(true);
    case ZivSection::SaidaCfop:
        return cfopHints(false);
    case ZivSection::ApuraIcms:
        return apura;
    case ZivSection::ApuraSubsTrib:
        return subsTrib;
    case ZivSection::DiferAliquota:
        return difer;
    case ZivSection::Estoque:
        return estoque;
    case ZivSection::GeraEmprego:
        return emprego;
    case ZivSection::BpAtivo:
        return ativo;
    case ZivSection::BpPassivo:
        return passivo;
    case ZivSection::ResultExercicio:
        return resultado;
    case ZivSection::MovFinanceira:
        return movFin;
    case ZivSection::ApuraIcmsCompens:
        return compens;
    case ZivSection::NotaEntrada:
        return nfe;
    case ZivSection::NotaSaida:
        return nfs;
    case ZivSection::ApuraSaldoEstimativa:
        return estimativa;
    case ZivSection::IcmsSubst:
        return subst;
    }
    return none;
}

} // namespace

// A field with no entry gives 0, which composeHint treats as no message.
int sectionHintMessage(ZivSection section, const QString &field) { return hintsOf(section).value(field, 0); }

QString composeHint(const MessageCatalogue *catalogue, int message, const QString &label)
{
    // With no catalogue, a number of 0 or less, or a number the catalogue lacks, the hint is just
    // the label.
    if (!catalogue || message <= 0 || !catalogue->contains(message))
        return label;
    // Every conversion the catalogue's formatter knows ("%s", "%d", "%-10.2f", "%n" ...) becomes
    // "%s", so the label fills it as text (a number conversion would show 0 for it); "%%" stays
    // a percent sign.
    static const QRegularExpression conversion(QStringLiteral("%(%|-?\\d*(?:\\.\\d*)?[sdufnxSDUFNX])"));
    // The expression matches "%%" (group 1 is "%") or a conversion made of an optional minus,
    // width and precision followed by one of the listed letters in either case.
    const QString pattern = catalogue->text(message);
    QVariantList args;
    QString text;
    qsizetype from = 0;
    for (auto it = conversion.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Text between two conversions is copied unchanged.
        text += QStringView(pattern).mid(from, m.capturedStart() - from);
        // A doubled percent is kept doubled and takes no argument. The pattern "Informe %s (%d%%)"
        // becomes "Informe %s (%s%%)" with the label passed twice.
        if (m.captured(1) == QLatin1String("%")) {
            text += QStringLiteral("%%");
        } else {
            text += QStringLiteral("%s");
            // Each conversion consumes its own copy of the label, so the number of arguments
            // always matches the number of "%s" written.
            args << label;
        }
        from = m.capturedEnd();
    }
    text += QStringView(pattern).mid(from);
    // Message 709 with the pattern "Informe o %-10.2f" and the label "Total" reaches the formatter
    // as "Informe o %s" with ["Total"], and the hint starts with "709 - ".
    return QString::number(message) + QStringLiteral(" - ") + MessageCatalogue::format(text, args);
}

} // namespace zul
