/*
 * Builds the one-page receipt of a declaration and paints it. `reunir` fills a `ReciboDados` from
 * up to three single-row queries: the declaration with its joined reference rows, the ICMS
 * assessment (ordinary model only) and the accountant. `itens` takes the fixed layout table of
 * `Posicao` specs chosen by the model and turns it into `ReciboItem` boxes in 1/96-inch units.
 * Each text is formatted from its record, and the function works out how far each left-aligned
 * text may run. `desenhar` paints those items on any `QPainter`, while `pdf` and `gravar` hand the
 * same items to `reciboPdf`, so every output shares one layout.
 */
#include "declaration/file/recibo.h"

#include "declaration/file/recibopdf.h"

#include "declaration/store/zivstore.h"
#include "runtime/fileutil.h"
#include "runtime/masks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>

namespace zul {

namespace {

// Where a text comes from and how it is shown.
enum class Src { Caption, Header, Assessment, Accountant, Amount, HLine, VLine };
// How a field's value is turned into text in `textOf`; `Amount` items take their text from the
// `Src::Amount` branch before this format is consulted.
enum class Fmt { Text, Money, Count, Inscricao, Telefone, CpfCnpj, DataHora, Amount };
// Style bits combined with `|`: `B` bold, `U` underline, `R` right-aligned in the box, `W`
// word-wrapped inside the box; section titles use `B | U`.
enum Flag : unsigned { B = 1, U = 2, R = 4, W = 8 };

// One placed element of the layout, in 1/96-inch units from the top left of the printable area;
// `itens` turns each into a `ReciboItem`.
struct Posicao {
    int top;
    int left;
    int width; // the height for a vertical line
    Src src;
    const char *name; // caption text, column, or receipt amount
    qreal pt = 8;
    unsigned flags = 0;
    Fmt fmt = Fmt::Text;
};

// A fixed caption whose text is `name`; section titles pass 10 pt and `B | U`, other captions keep
// 8 pt and no flags.
Posicao cap(int top, int left, int width, const char *text, qreal pt = 8, unsigned flags = 0)
{
    return {top, left, width, Src::Caption, text, pt, flags};
}
// A field of the declaration's header record, always 8 pt; `fmt` picks the display format.
Posicao hdr(int top, int left, int width, const char *column, Fmt fmt = Fmt::Text, unsigned flags = 0)
{
    return {top, left, width, Src::Header, column, 8, flags, fmt};
}
// An assessment field: 7 pt money, right-aligned by default; a caller passing `flags` replaces
// `R`, so the bold total passes `B | R` to stay right-aligned.
Posicao apu(int top, int left, int width, const char *column, unsigned flags = R)
{
    return {top, left, width, Src::Assessment, column, 7, flags, Fmt::Money};
}
// An accountant field at 8 pt with no style flags.
Posicao acc(int top, int left, int width, const char *column, Fmt fmt = Fmt::Text)
{
    return {top, left, width, Src::Accountant, column, 8, 0, fmt};
}

// The column holding a telephone's area code, read from the same row as the number.
QString areaCodeColumn(const QString &phone)
{
    // Every `Fmt::Telefone` spec in the layout names one of these four columns, so each telephone
    // finds its area code; any other name gives an empty column name.
    if (phone == QLatin1String("Con_Fone"))
        return QStringLiteral("Con_DDDFone");
    if (phone == QLatin1String("Con_Fone2"))
        return QStringLiteral("Con_DDD2");
    if (phone == QLatin1String("Resp_Fone"))
        return QStringLiteral("Resp_DDDFone");
    if (phone == QLatin1String("Resp_Fax"))
        return QStringLiteral("Resp_DDDFax");
    return QString();
}
// One of the four amounts held as `Cents` in `ReciboDados` rather than in a record; 7 pt, bold and
// right-aligned.
Posicao amount(int top, int left, int width, const char *which)
{
    return {top, left, width, Src::Amount, which, 7, B | R, Fmt::Amount};
}
// Lines carry an empty name, which `ReciboItem::isLine` later uses to tell them from texts.
Posicao hline(int top, int left, int width) { return {top, left, width, Src::HLine, ""}; }
// The third argument is the line's height; `itens` makes a box of width 0 from it.
Posicao vline(int top, int left, int height) { return {top, left, height, Src::VLine, ""}; }

// The taxpayer block, the version and generation date and the declaration's identification,
// shared by both receipts; only the registration field differs.
QList<Posicao> identificacao(ReciboModelo modelo)
{
    // The micro-enterprise receipt prints the registration stored on the declaration
    // (`Contrib_InscEstad`), the ordinary one the taxpayer's own column through the join.
    const bool micro = modelo == ReciboModelo::MicroEmpresa;
    return {
        cap(2, 0, 158, "Identificação do Contribuinte", 10, B | U),
        cap(2, 248, 38, "Versão :"),
        hdr(2, 292, 90, "Ziv_VersaoGeracao"),
        cap(2, 469, 82, "Data de Geração :"),
        hdr(2, 558, 81, "Ziv_DataGeracao", Fmt::DataHora),
        cap(19, 2, 90, "Inscrição Estadual :"),
        micro ? hdr(19, 101, 86, "Contrib_InscEstad", Fmt::Inscricao) : hdr(19, 101, 83, "Con_IECNPJCPF", Fmt::Inscricao),
        cap(19, 249, 65, "Razão Social :"),
        hdr(19, 323, 54, "Con_Nome"),
        cap(38, 2, 54, "Município :"),
        hdr(38, 58, 73, "Mun_Descricao"),
        cap(38, 324, 49, "Telefone :"),
        hdr(38, 377, 49, "Con_Fone", Fmt::Telefone),
        hdr(38, 465, 55, "Con_Fone2", Fmt::Telefone),
        cap(58, 2, 38, "E-mail :"),
        hdr(58, 42, 78, "Con_EmailEstab"),
        cap(76, 2, 33, "CNPJ :"),
        hdr(76, 42, 45, "End_CPF", Fmt::CpfCnpj),
        cap(79, 249, 79, "NIRE (original) :"),
        hdr(79, 333, 46, "Con_Nire"),
        cap(95, 0, 110, "Identificação da ZIV", 10, B | U),
        cap(114, 2, 105, "Período de Referência:"),
        hdr(114, 115, 20, "Ziv_MesIRef", Fmt::Text, R),
        cap(114, 137, 5, "-"),
        hdr(114, 145, 20, "Ziv_MesFRef"),
        cap(114, 168, 4, "/"),
        hdr(114, 176, 52, "Ziv_AnoRef"),
        cap(114, 245, 86, "Forma de Entrega:"),
        hdr(114, 338, 103, "FormaEntr_Descricao"),
        cap(114, 451, 62, "Tipo de ZIV:"),
        hdr(114, 515, 90, "TipoZiv_Descricao"),
    };
}

// One totals table (entries or exits): captions, values and the six column separators.
QList<Posicao> totais(int top, const char *title, int titleWidth, int captionTop, int valueTop,
                   const std::array<const char *, 7> &columns, int baseCalculoSTWidth)
{
    QList<Posicao> s{
        cap(top, 0, titleWidth, title, 10, B | U),
        cap(captionTop, 21, 68, "Valor Contábil"),
        cap(captionTop, 130, 72, "Base de Cálculo"),
        cap(captionTop, 231, 82, "Valor do Imposto"),
        cap(captionTop, 334, 81, "Isentas/Não Trib."),
        cap(captionTop, 462, 31, "Outras"),
        cap(captionTop, 536, 75, "Base Cálculo ST"),
        cap(captionTop, 644, 56, "Imposto ST"),
        hdr(valueTop, 2, 100, columns[0], Fmt::Money, R),
        hdr(valueTop, 117, 100, columns[1], Fmt::Money, R),
        hdr(valueTop, 233, 83, columns[2], Fmt::Money, R),
        hdr(valueTop, 324, 100, columns[3], Fmt::Money, R),
        hdr(valueTop, 437, 80, columns[4], Fmt::Money, R),
        hdr(valueTop, 529, baseCalculoSTWidth, columns[5], Fmt::Money, R),
        hdr(valueTop, 629, 82, columns[6], Fmt::Money, R),
    };
    // Six separators between the seven columns, each starting one unit above the captions and 39
    // units tall. For the entries table (captions at 154) they run from 153 to 192, covering both
    // the captions and the values at 171.
    for (int left : {113, 228, 322, 435, 528, 625})
        s.append(vline(captionTop - 1, left, 39));
    return s;
}

QList<Posicao> contabilista(int top, int row1, int row2)
{
    return {
        cap(top, 0, 224, "Identificação do Contabilista Responsável", 10, B | U),
        cap(row1, 2, 27, "CPF :"),
        acc(row1, 32, 49, "Resp_CPF", Fmt::CpfCnpj),
        cap(row1, 154, 42, "Nº CRC :"),
        acc(row1, 203, 50, "Resp_CRC"),
        cap(row1, 321, 35, "Nome :"),
        acc(row1, 361, 57, "Resp_Nome"),
        cap(row2, 2, 49, "Telefone :"),
        acc(row2, 56, 52, "Resp_Fone", Fmt::Telefone),
        acc(row2, 138, 46, "Resp_Fax", Fmt::Telefone),
        cap(row2, 321, 38, "E-mail :"),
        acc(row2, 361, 56, "Resp_Email"),
    };
}

// Stacks identification, entry totals, exit totals, the assessment and the accountant, separated
// by full-width rules at 134, 191, 251 and 494.
QList<Posicao> ordinario()
{
    QList<Posicao> s = identificacao(ReciboModelo::Ordinario);
    s.append(hline(134, 0, 718));
    // Entries table: title at 136, captions at 154, values at 171; the columns are listed in the
    // same left-to-right order as the captions.
    s += totais(136, "Totalização das Operações de Entrada", 205, 154, 171,
                {"Ziv_E_ValorContabil", "Ziv_E_BaseCalculo", "Ziv_E_ValorImposto", "Ziv_E_IsentasNT", "Ziv_E_Outras",
                 "Ziv_E_BaseCalculoST", "Ziv_E_ImpostST"},
                90);
    s.append(hline(191, 0, 718));
    s += totais(195, "Totalização das Operações de Saída", 193, 214, 231,
                {"Ziv_S_ValorContabil", "Ziv_S_BaseCalculo", "Ziv_S_ValorImposto", "Ziv_S_IsentasNT", "Ziv_S_Outras",
                 "Ziv_S_BaseCalculoST", "Ziv_S_ImpostoST"},
                88);
    // The vertical line at x = 360, from 267 down to 495, splits the debit and credit figures on
    // the left from the assessment summary and the four amounts on the right.
    s += {
        hline(251, 0, 718),
        cap(253, 0, 103, "Apuração de ICMS", 10, B | U),
        vline(267, 360, 228),
        cap(273, 32, 212, "Por Saídas/Prestações com débito do imposto:"),
        apu(273, 271, 85, "SaidPrestDebImposto"),
        cap(273, 376, 53, "Apuração", 10, B),
        cap(291, 32, 73, "Outros Débitos:"),
        apu(291, 312, 44, "OutrosDeb"),
        cap(291, 376, 70, "Saldo Devedor:"),
        apu(291, 652, 56, "SaldoDevedor"),
        cap(308, 376, 62, "Saldo Credor:"),
        apu(308, 659, 49, "SaldoCredor"),
        cap(309, 32, 225, "Estorno de Créditos por Saídas com dedução de Base de Cálculo e Crédito Presumido:", 8, W),
        apu(324, 261, 95, "EstornoCredSaidBCeCP"),
        cap(325, 376, 47, "Deduções:"),
        apu(325, 669, 39, "Deducoes"),
        cap(342, 32, 95, "Estorno de Créditos:"),
        apu(342, 306, 50, "EstornoCred"),
        cap(342, 376, 95, "Imposto a Recolher:"),
        apu(342, 637, 71, "ImpostoRecolher", B | R),
        cap(359, 376, 241, "Saldo Credor a Transportar para o período seguinte:"),
        apu(359, 615, 93, "SaldoCredorTransportar"),
        cap(360, 8, 93, "Total dos Débitos:", 8, B),
        apu(360, 319, 37, "TotalDeb"),
        cap(376, 376, 162, "Saldo Devedor/Credor a Transferir:"),
        apu(376, 623, 85, "SaldoCredorTransferir"),
        hline(379, 7, 353),
        cap(384, 32, 228, "Por Entradas/Aquisições com crédito do imposto:"),
        apu(384, 272, 84, "EntrAquisCredImposto"),
        hline(397, 360, 358),
        cap(402, 32, 158, "Saldo Credor do Período Anterior:"),
        apu(402, 264, 92, "SaldoCredorExAnterior"),
        cap(402, 376, 226, "Imposto a Recolher por Diferencial de Alíquota :", 8, U),
        amount(402, 620, 88, "DiferencialAliquota"),
        cap(420, 32, 76, "Outros Créditos:"),
        apu(420, 310, 46, "OutrosCred"),
        cap(420, 376, 223, "Imposto a Recolher por Substituição Tributária :", 8, U),
        amount(420, 645, 63, "SubstituicaoTributaria"),
        cap(439, 376, 149, "Saldo da Estimativa a Recolher :", 8, U),
        cap(440, 32, 225, "Estorno de Débitos, exceto Estimativa Fixa, ICMS Mínimo e ICMS Garantido:", 8, W),
        amount(441, 626, 82, "SaldoEstimativaRecolher"),
        apu(455, 308, 48, "EstornoDeb"),
        cap(455, 376, 217, "(Contribuintes em regime de ICMS Estimativa)"),
        cap(473, 8, 94, "Total de Créditos:", 8, B),
        apu(473, 317, 39, "TotalCred"),
        cap(473, 376, 221, "Imposto a Recolher (ICMS por Compensação) :", 8, U),
        amount(473, 613, 95, "ImpostoRecolherCompensacao"),
        hline(494, 0, 718),
    };
    // The accountant block starts just below the rule at 494.
    s += contabilista(498, 519, 537);
    return s;
}

// Same identification block, then only the invoice counts and totals; no assessment and none of
// the four amounts.
QList<Posicao> microEmpresa()
{
    QList<Posicao> s = identificacao(ReciboModelo::MicroEmpresa);
    s += {
        hline(133, 0, 718),
        cap(135, 0, 220, "Totalização das Notas Fiscais de Entrada", 10, B | U),
        cap(155, 5, 95, "Quantidade de Notas"),
        hdr(155, 132, 77, "Ziv_E_QuantNF", Fmt::Count),
        cap(175, 5, 107, "Total das Notas Fiscais"),
        hdr(175, 132, 75, "Ziv_E_TotalNF", Fmt::Money),
        hline(196, 0, 718),
        cap(200, 0, 208, "Totalização das Notas Fiscais de Saída", 10, B | U),
        cap(220, 5, 95, "Quantidade de Notas"),
        hdr(220, 132, 75, "Ziv_S_QuantNF", Fmt::Count),
        cap(240, 5, 107, "Total das Notas Fiscais"),
        hdr(240, 132, 73, "Ziv_S_TotalNF", Fmt::Money),
        hline(258, 0, 718),
    };
    s += contabilista(262, 285, 305);
    return s;
}

// Any name other than the first three gives `impostoRecolherCompensacao`; the layout only ever
// passes the four names used by `amount()`.
Cents amountOf(const ReciboDados &d, const QString &which)
{
    if (which == QLatin1String("DiferencialAliquota"))
        return d.diferencialAliquota;
    if (which == QLatin1String("SubstituicaoTributaria"))
        return d.substituicaoTributaria;
    if (which == QLatin1String("SaldoEstimativaRecolher"))
        return d.saldoEstimativaRecolher;
    return d.impostoRecolherCompensacao;
}

// Two passes. The source decides where the value comes from: captions, amounts and lines return at
// once. Then `fmt` decides how the value is shown.
QString textOf(const Posicao &s, const ReciboDados &d)
{
    const QString name = QString::fromUtf8(s.name);
    QVariant v;
    const QSqlRecord *row = nullptr;
    switch (s.src) {
    case Src::Caption:
        return name;
    case Src::Amount:
        return money::formatBR(amountOf(d, name));
    // `row` is set only for the header and accountant records, so a telephone's area code is read
    // from the same row as its number.
    case Src::Header:
        row = &d.cabecalho;
        v = d.cabecalho.value(name);
        break;
    // `row` stays null here; no assessment spec uses a telephone format.
    case Src::Assessment:
        v = d.apuracao.value(name);
        break;
    case Src::Accountant:
        row = &d.contabilista;
        v = d.contabilista.value(name);
        break;
    case Src::HLine:
    case Src::VLine:
        return QString();
    }
    // A name missing from its record gives an invalid value, which each formatter below or
    // `toString` turns into an empty text.
    switch (s.fmt) {
    case Fmt::Money:
        return Recibo::formatarValor(v);
    case Fmt::Count:
        return Recibo::formatarQuantidade(v);
    case Fmt::Inscricao:
        return Recibo::formatarInscricao(v.toString());
    case Fmt::Telefone:
        // Without a row the area code is empty and only the number is passed.
        return Recibo::formatarTelefone(row ? row->value(areaCodeColumn(name)).toString() : QString(), v.toString());
    case Fmt::CpfCnpj:
        return Recibo::formatarCPFCNPJ(v.toString());
    case Fmt::DataHora:
        return Recibo::formatarDataHora(v);
    case Fmt::Text:
    case Fmt::Amount:
        break;
    }
    // `Text` values are printed as stored; `Amount` never reaches here because its source returns
    // earlier.
    return v.toString();
}

// A record of one row, or an empty record when the statement finds none.
bool oneRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QSqlRecord *out, QString *error)
{
    // Forward-only, since at most the first row is read.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    // Values are bound positionally, in the order of the statement's `?` placeholders.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    *out = q.next() ? q.record() : QSqlRecord();
    // Success also covers "no row": the caller tells that case apart by an empty record, not by
    // the return value.
    return true;
}

} // namespace

// Only regime 3 selects the micro-enterprise layout; every other value, including unknown ones,
// gets the ordinary one.
ReciboModelo reciboModeloDoRegime(int regime)
{
    return regime == 3 ? ReciboModelo::MicroEmpresa : ReciboModelo::Ordinario;
}

bool Recibo::reunir(const QSqlDatabase &db, const DeclarationKey &key, ReciboModelo modelo, ReciboDados *out,
                    QString *error)
{
    *out = ReciboDados();
    // The model is stored first so that an early return with no declaration still yields a layout
    // of captions.
    out->modelo = modelo;
    // The declaration is the one row the page is about; everything else is joined to it as an
    // optional row, so a taxpayer whose municipality or periodicity is missing from the
    // reference tables still gets a receipt with everything that does exist.
    static const QString header = QStringLiteral(
        "SELECT Contrib.Con_IECNPJCPF AS Con_IECNPJCPF, Ziv.Contrib_InscEstad AS Contrib_InscEstad, "
        "Contrib.Con_Nome AS Con_Nome, Municipio.Mun_Descricao AS Mun_Descricao, Contrib.Con_Fone AS Con_Fone, "
        "Contrib.Con_Fone2 AS Con_Fone2, Contrib.Con_DDDFone AS Con_DDDFone, Contrib.Con_DDD2 AS Con_DDD2, Contrib.Con_EmailEstab AS Con_EmailEstab, Contrib.Con_NIRE AS Con_Nire, "
        "Contrib.End_CPF AS End_CPF, Contrib.Resp_CPF AS Resp_CPF, Ziv.Ziv_AnoRef AS Ziv_AnoRef, "
        "Ziv.Ziv_MesIRef AS Ziv_MesIRef, Ziv.Ziv_MesFRef AS Ziv_MesFRef, "
        "FormaEntr.FormaEntr_Descricao AS FormaEntr_Descricao, TipoZiv.TipoZiv_Descricao AS TipoZiv_Descricao, "
        "Ziv.TipoZiv_Codigo AS TipoZiv_Codigo, "
        "Ziv.Ziv_E_ValorContabil AS Ziv_E_ValorContabil, Ziv.Ziv_E_BaseCalculo AS Ziv_E_BaseCalculo, "
        "Ziv.Ziv_E_ValorImposto AS Ziv_E_ValorImposto, Ziv.Ziv_E_IsentasNT AS Ziv_E_IsentasNT, "
        "Ziv.Ziv_E_Outras AS Ziv_E_Outras, Ziv.Ziv_E_BaseCalculoST AS Ziv_E_BaseCalculoST, "
        "Ziv.Ziv_E_ImpostST AS Ziv_E_ImpostST, "
        "Ziv.Ziv_S_ValorContabil AS Ziv_S_ValorContabil, Ziv.Ziv_S_BaseCalculo AS Ziv_S_BaseCalculo, "
        "Ziv.Ziv_S_ValorImposto AS Ziv_S_ValorImposto, Ziv.Ziv_S_IsentasNT AS Ziv_S_IsentasNT, "
        "Ziv.Ziv_S_Outras AS Ziv_S_Outras, Ziv.Ziv_S_BaseCalculoST AS Ziv_S_BaseCalculoST, "
        "Ziv.Ziv_S_ImpostoST AS Ziv_S_ImpostoST, "
        "Ziv.Ziv_E_QuantNF AS Ziv_E_QuantNF, Ziv.Ziv_S_QuantNF AS Ziv_S_QuantNF, "
        "Ziv.Ziv_E_TotalNF AS Ziv_E_TotalNF, Ziv.Ziv_S_TotalNF AS Ziv_S_TotalNF, "
        "Ziv.Ziv_VersaoGeracao AS Ziv_VersaoGeracao, Ziv.Ziv_DataGeracao AS Ziv_DataGeracao "
        "FROM Ziv "
        "LEFT JOIN Contribuinte AS Contrib ON Contrib.Con_IECNPJCPF = Ziv.Contrib_InscEstad "
        "LEFT JOIN Municipio ON Municipio.Mun_Codigo = Contrib.Mun_Propriedade "
        "LEFT JOIN FormaEntr ON FormaEntr.FormaEntr_Codigo = Contrib.Con_FormaEntrega "
        "LEFT JOIN TipoZiv ON TipoZiv.TipoZiv_Codigo = Ziv.TipoZiv_Codigo "
        "WHERE ")
        + keyCondition(QStringLiteral("Ziv."));
    // The key's values are bound to the condition appended after `WHERE`, in the order
    // `key.values()` gives them.
    if (!oneRow(db, header, key.values(), &out->cabecalho, error))
        return false;
    // No declaration row: the result is still a success with every record empty, and the
    // assessment and accountant are not queried.
    if (out->cabecalho.isEmpty())
        return true;

    // Only the ordinary receipt reads the assessment, restricted to rows with `Ziv_TipoNumero =
    // 2`; the micro-enterprise record stays empty.
    if (modelo == ReciboModelo::Ordinario
        && !oneRow(db, QStringLiteral("SELECT * FROM Ziv_ApuraICMS WHERE ") + keyCondition() + QStringLiteral(" AND Ziv_TipoNumero = 2"),
                   key.values(), &out->apuracao, error))
        return false;

    // The accountant is looked up by the CPF held on the taxpayer row; an empty CPF leaves the
    // accountant's fields blank without a query.
    const QString cpf = out->cabecalho.value(QStringLiteral("Resp_CPF")).toString();
    // The aliases rename `Resp_DDDFAX` and `Resp_FAX` to the spellings `areaCodeColumn` and the
    // layout look up.
    if (!cpf.isEmpty()
        && !oneRow(db,
                   QStringLiteral("SELECT Resp_CPF, Resp_CRC, Resp_Nome, Resp_DDDFone, Resp_Fone, Resp_DDDFAX AS Resp_DDDFax, "
                                  "Resp_FAX AS Resp_Fax, Resp_Email FROM Responsavel WHERE Resp_CPF = ?"),
                   {cpf}, &out->contabilista, error))
        return false;
    return true;
}

QList<ReciboItem> Recibo::itens(const ReciboDados &dados)
{
    // The layout table is rebuilt on every call and is read only through this list.
    const QList<Posicao> specs = dados.modelo == ReciboModelo::MicroEmpresa ? microEmpresa() : ordinario();
    QList<ReciboItem> out;
    out.reserve(specs.size());
    for (const Posicao &s : specs) {
        ReciboItem it;
        // A horizontal line has height 0; a vertical one has width 0 and takes its height from the
        // spec's `width`.
        if (s.src == Src::HLine) {
            it.box = QRectF(s.left, s.top, s.width, 0);
        } else if (s.src == Src::VLine) {
            it.box = QRectF(s.left, s.top, 0, s.width);
        } else {
            it.name = QString::fromUtf8(s.name);
            it.text = textOf(s, dados);
            it.pointSize = s.pt;
            it.bold = s.flags & B;
            it.underline = s.flags & U;
            it.right = s.flags & R;
            it.wrap = s.flags & W;
            // A wrapping caption has room for two lines; any other text one line of its size.
            const qreal height = it.wrap ? 30 : std::ceil(s.pt * 96 / 72 * 1.25);
            // The height of a one-line box is the font's size in units plus a quarter, rounded up.
            // For example, 8 pt gives ceil(8·96/72·1.25) = ceil(13.33) = 14; 10 pt gives 17; 7 pt
            // gives 12.
            it.box = QRectF(s.left, s.top, s.width, height);
        }
        out.append(it);
    }
    // Field boxes are as wide as their usual contents, and a longer text runs on to the right:
    // up to whatever stands next on its line, or to the edge of the printable area.
    constexpr qreal kPrintableWidth = (215.9 - 6.0) / 25.4 * 96.0;
    // The printable width is 215.9 mm of Letter paper less two 3 mm margins, 209.9 mm ≈ 793.3
    // units; `kGap` keeps 4 units free before the neighbour.
    constexpr qreal kGap = 4;
    for (ReciboItem &it : out) {
        // Lines, right-aligned texts and wrapping captions keep `room` 0, which the painters treat
        // as "print the whole text".
        if (it.isLine() || it.right || it.wrap)
            continue;
        qreal next = kPrintableWidth;
        for (const ReciboItem &other : out) {
            // Two boxes share a line when their vertical spans overlap; touching edges (one's
            // bottom equal to the other's top) do not count.
            const bool sameLine = other.box.top() < it.box.bottom() && other.box.bottom() > it.box.top();
            // Only elements starting further right limit the run, and vertical lines count as
            // neighbours too.
            if (&other != &it && sameLine && other.box.left() > it.box.left())
                next = std::min(next, other.box.left());
        }
        // `room` is never narrower than the box. For `Con_Nome` at left 323 and top 19 nothing
        // else overlaps its span to the right, so `room` = max(54, 793.3 − 323 − 4) ≈ 466.3.
        it.room = std::max(it.box.width(), next - it.box.left() - kGap);
    }
    return out;
}

// Font matching takes the first family that exists; the generic `serif` is the last resort.
QStringList Recibo::familiasDaFonte()
{
    return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
            QStringLiteral("serif")};
}

void Recibo::desenhar(QPainter &painter, const QPaintDevice &device, const ReciboDados &dados)
{
    const qreal dpiX = device.logicalDpiX();
    const qreal dpiY = device.logicalDpiY();
    // Saved and restored so that the scale and pen set here do not leak to the caller's painter.
    painter.save();
    // Maps layout units to device pixels; on a 300-dpi printer both factors are 300/96 = 3.125.
    painter.scale(dpiX / 96.0, dpiY / 96.0);
    QPen pen(Qt::black);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    const QStringList families = familiasDaFonte();
    for (const ReciboItem &it : itens(dados)) {
        if (it.isLine()) {
            // A zero-height or zero-width box makes this a horizontal or vertical segment.
            painter.drawLine(it.box.topLeft(), it.box.bottomRight());
            continue;
        }
        // Blank fields draw nothing, not even an underline.
        if (it.text.isEmpty())
            continue;
        // At 300 dpi an 8 pt text gets 8·96/300 = 2.56 pt, which the device turns into 2.56·300/72
        // ≈ 10.7 units; the 3.125 scale brings that back to 33.3 pixels, i.e. 8 pt.
        QFont font;
        font.setFamilies(families);
        font.setStyleHint(QFont::Serif);
        // The painter turns points into units with the device's resolution and then scales the
        // units again, so the size is given in points of a 96-dpi device.
        font.setPointSizeF(it.pointSize * 96.0 / dpiY);
        font.setBold(it.bold);
        font.setUnderline(it.underline);
        painter.setFont(font);
        // `TextDontClip` lets a text run past its box up to its `room`; `AlignTop` anchors it to
        // the box's top, as the PDF output does.
        int flags = Qt::AlignTop | Qt::TextDontClip | (it.right ? Qt::AlignRight : Qt::AlignLeft);
        if (it.wrap)
            flags |= Qt::TextWordWrap;
        // Only items given a `room` are elided; the width is truncated to whole units.
        const QString text = it.room > 0 ? painter.fontMetrics().elidedText(it.text, Qt::ElideRight, int(it.room))
                                         : it.text;
        painter.drawText(it.box, flags, text);
    }
    painter.restore();
}

bool Recibo::pdf(const ReciboDados &dados, QByteArray *out, QString *error)
{
    // The file takes the same page items as the preview and the printout, drawn with the PDF
    // standard fonts: no font is embedded in each receipt.
    return reciboPdf(itens(dados), out, error);
}

// Nothing is written when the PDF cannot be built.
bool Recibo::gravar(const ReciboDados &dados, const QString &path, QString *error)
{
    QByteArray bytes;
    if (!pdf(dados, &bytes, error))
        return false;
    return writeFileWhole(path, bytes, error);
}

// Stored amounts are integer cents; a value that does not convert is printed as stored, and NULL
// prints nothing.
QString Recibo::formatarValor(const QVariant &cents)
{
    if (cents.isNull())
        return QString();
    bool ok = false;
    const qlonglong c = cents.toLongLong(&ok);
    return ok ? money::formatBR(c) : cents.toString();
}

// Same rules as `formatarValor`: NULL prints nothing and a non-integer prints as stored.
QString Recibo::formatarQuantidade(const QVariant &count)
{
    if (count.isNull())
        return QString();
    bool ok = false;
    const qlonglong n = count.toLongLong(&ok);
    if (!ok)
        return count.toString();
    // The amount format without its decimals gives the dot thousands separators.
    const QString s = money::formatBR(Cents(n) * 100);
    // The count is formatted as an amount of n·100 cents and the last three characters, the
    // decimal separator and the two zero decimals, are dropped.
    return s.left(s.size() - 3);
}

// A field never prints a mask's placeholder: a value that does not fill its mask is printed as
// stored, so a short or odd number is seen for what it is.
QString Recibo::formatarInscricao(const QString &digits)
{
    return FormatarSeCompleto(digits, QStringLiteral("99.999.999-9;0;_"));
}

QString Recibo::formatarTelefone(const QString &ddd, const QString &numero) { return FormatarTelefone(ddd, numero); }

QString Recibo::formatarCPFCNPJ(const QString &digits) { return FormatarCPFCNPJ(digits); }

// NULL and empty texts print nothing; an ISO `yyyy-MM-ddTHH:mm:ss` text is reordered day first,
// and text that does not parse is printed as stored.
QString Recibo::formatarDataHora(const QVariant &isoDateTime)
{
    if (isoDateTime.isNull() || isoDateTime.toString().isEmpty())
        return QString();
    const QDateTime dt = QDateTime::fromString(isoDateTime.toString(), Qt::ISODate);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : isoDateTime.toString();
}

} // namespace zul
