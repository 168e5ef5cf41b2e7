/*
 * Builds every printed page of one declaration, each as its own report::Report. montar reads the
 * identification record through ImpressaoStore and turns it into Dados and the page choice. It
 * then calls one builder per chosen page, in order. Each builder starts from novaPagina, which
 * supplies the shared page header, and appends bands through Pagina's helpers in the order they
 * appear on paper. It reads section rows through a single Leitor, which keeps the first read
 * failure so montar can stop and discard the pages. Amounts, rates and counts of a missing section
 * row print blank, while their labels still print.
 */
#include "declaration/print/relziv.h"

#include "declaration/print/impressaostore.h"
#include "runtime/masks.h"
#include "runtime/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

namespace zul {

namespace {

using money::formatBR;
using money::formatRate;
using report::Band;
using report::Cell;
using report::texto;

// Display mask passed to FormatarSeCompleto for state registrations: the taxpayer's registration
// in the header and identification, and the issuer registrations on both invoice pages.
const char *kMascaraIE = "99.999.999-9;0; ";
// Display mask passed to FormatarSeCompleto for the accountant's CRC in the identification block.
const char *kMascaraCRC = "ll-999999/l-9;0;_";

// --- Values as the pages print them ------------------------------------------------------------

QString txt(const QSqlRecord &r, const char *f) { return r.value(QLatin1String(f)).toString().trimmed(); }

// An amount of a row; nothing when the row does not exist.
QString valor(const QSqlRecord &r, const char *f)
{
    // An empty record is how Leitor::linha reports a missing section row, so the cell prints blank
    // instead of a formatted amount. A row that exists with a null field still reaches formatBR,
    // as 0.
    if (r.isEmpty())
        return QString();
    // Amounts are stored as integers and read as long long, the same unit relNFe and relNFs sum
    // into Cents before formatting.
    return formatBR(r.value(QLatin1String(f)).toLongLong());
}

QString aliquota(const QSqlRecord &r, const char *f)
{
    if (r.isEmpty())
        return QString();
    // Rates are stored as integers and formatted by formatRate, with no scaling here.
    return formatRate(r.value(QLatin1String(f)).toInt());
}

QString inteiro(const QSqlRecord &r, const char *f)
{
    // Used for the employee count, printed as a bare number without money formatting.
    if (r.isEmpty())
        return QString();
    return QString::number(r.value(QLatin1String(f)).toLongLong());
}

// A stored date ("2024-06-30", with or without a time) as "30/06/2024"; anything else as stored.
QString data(const QString &stored)
{
    const QString t = stored.trimmed();
    // left(10) keeps only the date part, so a value stored with a time still parses.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    // An empty or unparsable value falls through unchanged. Empty stays empty, and any other text
    // prints trimmed.
    if (!d.isValid())
        return t;
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString data(const QSqlRecord &r, const char *f) { return data(txt(r, f)); }

// --- Bands -------------------------------------------------------------------------------------

struct Pagina {
    report::Report r;

    void titulo(const QString &text)
    {
        Band b;
        // Bold, size 10, with a rule below and keepWithNext set, marking the start of a block.
        b.add(texto(0, 0, text).negrito().tamanho(10).abaixo(2));
        b.minHeight = 8;
        b.ruleBelow = true;
        b.keepWithNext = true;
        r.body << b;
    }

    void subtitulo(const QString &text)
    {
        Band b;
        // Lighter than titulo: bold at the default size, no rule, still flagged keepWithNext.
        b.add(texto(0, 0, text).negrito().abaixo(1.5));
        b.minHeight = 6;
        b.keepWithNext = true;
        r.body << b;
    }

    // Captioned values, two to a line.
    void pares(const QList<QPair<QString, QString>> &pairs, qreal labelWidth = 30)
    {
        // Takes two pairs per band, so an odd count leaves the last line half full. The seven
        // taxpayer pairs with NIRE give four lines, and the fourth holds only NIRE.
        for (int i = 0; i < pairs.size(); i += 2) {
            Band b;
            for (int j = 0; j < 2 && i + j < pairs.size(); ++j) {
                // The second pair starts at x 98. With the default labelWidth of 30, each value
                // cell is 98 - 30 - 2 = 66 wide, leaving a 2-unit gap before the next column.
                const qreal x = j * 98;
                b.add(texto(x, labelWidth, pairs[i + j].first).negrito().abaixo(0.5));
                b.add(texto(x + labelWidth, 98 - labelWidth - 2, pairs[i + j].second).quebra().abaixo(0.5));
            }
            b.minHeight = 4.5;
            r.body << b;
        }
    }

    // Labelled amounts, one to a line, the amounts right-aligned in one column.
    void montantes(const QList<QPair<QString, QString>> &items, bool negrito = false)
    {
        // One band per item: the label spans 0–150 and the amount sits right-aligned from x 150.
        // With negrito, both cells are bold, which the builders use for totals.
        for (const auto &[label, amount] : items) {
            Band b;
            Cell l = texto(0, 150, label).quebra().abaixo(0.5);
            Cell v = texto(150, 0, amount).direita().abaixo(0.5);
            if (negrito) {
                l.negrito();
                v.negrito();
            }
            b.add(l).add(v);
            b.minHeight = 4.5;
            r.body << b;
        }
    }

    // One table column. x and w place it on both the caption and the data bands. direita applies
    // direita() to the caption and the data cells, and quebra applies quebra() to the data cells
    // only.
    struct Col {
        QString caption;
        qreal x;
        qreal w;
        bool direita = false;
        bool quebra = false;
    };

    void tabela(const QList<Col> &cols, const QList<QStringList> &rows)
    {
        Band caps;
        for (const Col &c : cols) {
            // Captions always get quebra() and size 7, whatever the column flags say.
            Cell cell = texto(c.x, c.w, c.caption).negrito().tamanho(7).quebra().abaixo(0.5);
            if (c.direita)
                cell.direita();
            caps.add(cell);
        }
        caps.minHeight = 5;
        caps.ruleBelow = true;
        caps.keepWithNext = true;
        // The caption band always prints, so an empty rows list leaves only the captions with
        // nothing under them.
        r.body << caps;
        for (const QStringList &row : rows) {
            Band b;
            // Row entries pair with columns by index. Extra entries beyond the columns are
            // dropped, and a short row leaves its later columns empty, so each builder must list
            // values in column order.
            for (int i = 0; i < cols.size() && i < row.size(); ++i) {
                Cell cell = texto(cols[i].x, cols[i].w, row[i]).tamanho(7).abaixo(0.3);
                if (cols[i].direita)
                    cell.direita();
                if (cols[i].quebra)
                    cell.quebra();
                b.add(cell);
            }
            b.minHeight = 3.8;
            r.body << b;
        }
    }

    void espaco(qreal mm = 3)
    {
        // An empty band whose minimum height makes a vertical gap, 3 mm unless told otherwise.
        Band b;
        b.minHeight = mm;
        r.body << b;
    }
};

// What every page reads: the identification and the header values filled in from the screen.
struct Dados {
    DeclarationKey key;
    QSqlRecord id;
    QString tipoDescricao;
    QString dataGeracao;
};

// Each page is a separate report, named after its page form. The header band goes to pageHeader,
// not body, and the body then opens with a 2 mm gap.
Pagina novaPagina(const Dados &d, const QString &nome)
{
    Pagina p;
    p.r.documentName = nome;
    p.r.page = report::PageSetup::letter(10);
    Band h;
    h.add(texto(0, 120, QStringLiteral("GOVERNO DO ESTADO DE ORVELIA")).tamanho(9));
    Cell pagina = texto(140, 0, QStringLiteral("Página: ")).direita().tamanho(9);
    // The text "Página: " is the cell's own text, and the pageNumber flag marks this cell as the
    // page-number cell.
    pagina.pageNumber = true;
    h.add(pagina);
    h.add(texto(0, 120, QStringLiteral("QUENTADORIA GERAL DE TRIBUTACAO ")).tamanho(9).abaixo(4.5));
    h.add(texto(0, 120, QStringLiteral("ZIV - Zivaldo de ICMS")).negrito().tamanho(10).abaixo(9));
    // The three title lines sit at 0, 4.5 and 9, and the four header fields share this line below
    // them. For example, mesI "01", mesF "06" and ano "2024" print as "Período de Referência:
    // 01-06/2024".
    const qreal y = 15.5;
    h.add(texto(0, 58, QStringLiteral("Período de Referência: %1-%2/%3").arg(d.key.mesI, d.key.mesF, d.key.ano)).abaixo(y));
    h.add(texto(58, 55, QStringLiteral("Inscrição Estadual : ") + FormatarSeCompleto(d.key.inscricao, QLatin1String(kMascaraIE)))
              .abaixo(y));
    h.add(texto(113, 42, QStringLiteral("Data de Geração : ") + d.dataGeracao).abaixo(y));
    h.add(texto(155, 0, QStringLiteral("Tipo de ZIV: ") + d.tipoDescricao).abaixo(y));
    h.minHeight = 21;
    h.ruleBelow = true;
    p.r.pageHeader << h;
    p.espaco(2);
    return p;
}

// The taxpayer, accountant and declaration blocks of the first page and the invoice page.
void identificacao(Pagina &p, const Dados &d, bool comNire)
{
    // The registration comes from the key rather than the record, and the other fields come from
    // the identification's Con_, Mun_, Resp_ and FormaEntr_ columns.
    const QSqlRecord &id = d.id;
    p.titulo(QStringLiteral("Identificação do Contribuinte"));
    QList<QPair<QString, QString>> contribuinte = {
        {QStringLiteral("Inscrição Estadual:"), FormatarSeCompleto(d.key.inscricao, QLatin1String(kMascaraIE))},
        {QStringLiteral("Nome:"), txt(id, "Con_Nome")},
        {QStringLiteral("Município:"), txt(id, "Mun_Descricao")},
        {QStringLiteral("Telefone:"), FormatarTelefone(txt(id, "Con_DDDFone"), txt(id, "Con_Fone"))},
        {QStringLiteral("Fax:"), FormatarTelefone(txt(id, "Con_DDDFax"), txt(id, "Con_FAX"))},
        {QStringLiteral("E-mail:"), txt(id, "Con_Email")}};
    // Only relNFe passes true. This adds NIRE as a seventh pair, on a line of its own.
    if (comNire)
        contribuinte << QPair<QString, QString>{QStringLiteral("NIRE (original) :"), txt(id, "Con_NIRE")};
    p.pares(contribuinte);
    p.espaco();
    p.titulo(QStringLiteral("Identificação do Contabilista"));
    p.pares({{QStringLiteral("CRC:"), FormatarSeCompleto(txt(id, "Resp_CRC"), QLatin1String(kMascaraCRC))},
             {QStringLiteral("CPF:"), FormatarCPFCNPJ(txt(id, "Resp_CPFCadastro"))},
             {QStringLiteral("Nome:"), txt(id, "Resp_Nome")},
             {QStringLiteral("Telefone:"), FormatarTelefone(txt(id, "Resp_DDDFone"), txt(id, "Resp_Fone"))},
             {QStringLiteral("Fax:"), FormatarTelefone(txt(id, "Resp_DDDFAX"), txt(id, "Resp_FAX"))},
             {QStringLiteral("E-mail:"), txt(id, "Resp_Email")}});
    p.espaco();
    p.titulo(QStringLiteral("Identificação da ZIV"));
    p.pares({{QStringLiteral("Período:"), QStringLiteral("%1-%2/%3").arg(d.key.mesI, d.key.mesF, d.key.ano)},
             {QStringLiteral("Forma de Entrega:"), txt(id, "FormaEntr_Descricao")},
             {QStringLiteral("Tipo de ZIV:"), d.tipoDescricao}});
    p.espaco();
}

// --- The pages -----------------------------------------------------------------------------------

class Leitor
{
public:
    // Binds the store to one declaration key, so every page reads a section by table name alone.
    // One instance serves all pages, so its error survives from page to page.
    Leitor(ImpressaoStore &store, const DeclarationKey &key) : m_store(store), m_key(key) {}
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QList<QSqlRecord> linhas(const QString &table)
    {
        auto rows = m_store.secao(table, m_key);
        if (!rows) {
            // Only the first failure is kept, and later failures leave it unchanged.
            if (m_error.isEmpty())
                m_error = m_store.errorString();
            // On failure, the page goes on with no rows and blank values. montar checks ok() once
            // the page is done and drops the pages.
            return {};
        }
        return *rows;
    }
    // The single row of a section; an empty record when there is none.
    QSqlRecord linha(const QString &table)
    {
        const QList<QSqlRecord> rows = linhas(table);
        // Takes only the first row. The single-row sections use this, and any further rows are
        // ignored.
        return rows.isEmpty() ? QSqlRecord() : rows.first();
    }

private:
    ImpressaoStore &m_store;
    DeclarationKey m_key;
    QString m_error;
};

// The taxpayer, accountant and declaration blocks, then the CFOP table from Ziv_CFOP rows. The
// entry and exit totals come from the identification record instead of a section read.
report::Report relZiv(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv"));
    identificacao(p, d, false);
    p.titulo(QStringLiteral("Detalhamento das Operações de Entrada e Saída por CFOP"));
    QList<QStringList> rows;
    for (const QSqlRecord &c : l.linhas(QStringLiteral("Ziv_CFOP")))
        rows << QStringList{txt(c, "Cfop_Codigo"),          txt(c, "UF_Sigla"),
                            valor(c, "ValorContabil"),      valor(c, "BaseCalcIntegral"),
                            aliquota(c, "CargaTribLiquida"), valor(c, "BaseCalcSubstTrib"),
                            valor(c, "Imposto"),            valor(c, "IsentaNaoTributada"),
                            valor(c, "Outras"),             valor(c, "ImpostoRetidoSubstTrib")};
    // Ten columns, matching the ten values built for each row above. The rate column uses
    // aliquota, and the others use valor or txt.
    p.tabela({{QStringLiteral("CFOP"), 0, 10},
              {QStringLiteral("UF"), 11, 7},
              {QStringLiteral("Valor Contábil"), 18, 22, true},
              {QStringLiteral("Base de Cálculo"), 41, 21, true},
              {QStringLiteral("Alíquota"), 63, 12, true},
              {QStringLiteral("Base Subst. Trib."), 76, 21, true},
              {QStringLiteral("Imposto"), 98, 21, true},
              {QStringLiteral("Isentas/Não Trib."), 120, 24, true},
              {QStringLiteral("Outras"), 145, 24, true},
              {QStringLiteral("Imposto Subst. Trib."), 170, 25.9, true}},
             rows);
    p.espaco();
    // Seven columns shared by the entry and exit totals. Here Imposto comes third, ahead of the
    // substitution base, unlike in the CFOP table, so each totals row must follow this order.
    const QList<Pagina::Col> totais = {{QStringLiteral("Valor Contábil"), 0, 27, true},
                                       {QStringLiteral("Base de Cálculo"), 28, 27, true},
                                       {QStringLiteral("Imposto"), 56, 27, true},
                                       {QStringLiteral("Isentas/Não Trib."), 84, 27, true},
                                       {QStringLiteral("Outras"), 112, 27, true},
                                       {QStringLiteral("Base Subst. Trib."), 140, 27, true},
                                       {QStringLiteral("Imposto Subst. Trib."), 168, 27.9, true}};
    const QSqlRecord &h = d.id;
    p.titulo(QStringLiteral("Totalização das Operações de Entrada"));
    // d.id is never empty here, so valor formats each total even when the declaration has no CFOP
    // rows.
    p.tabela(totais, {{valor(h, "Ziv_E_ValorContabil"), valor(h, "Ziv_E_BaseCalculo"), valor(h, "Ziv_E_ValorImposto"),
                       valor(h, "Ziv_E_IsentasNT"), valor(h, "Ziv_E_Outras"), valor(h, "Ziv_E_BaseCalculoST"),
                       valor(h, "Ziv_E_ImpostST")}});
    p.espaco();
    p.titulo(QStringLiteral("Totalização das Operações de Saída"));
    p.tabela(totais, {{valor(h, "Ziv_S_ValorContabil"), valor(h, "Ziv_S_BaseCalculo"), valor(h, "Ziv_S_ValorImposto"),
                       valor(h, "Ziv_S_IsentasNT"), valor(h, "Ziv_S_Outras"), valor(h, "Ziv_S_BaseCalculoST"),
                       valor(h, "Ziv_S_ImpostoST")}});
    return p.r;
}

report::Report relApuraIcms(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_ApuraICMS"));
    // One row from Ziv_ApuraICMS feeds the whole page. If it is missing, every amount prints blank
    // under the labels.
    const QSqlRecord a = l.linha(QStringLiteral("Ziv_ApuraICMS"));
    p.titulo(QStringLiteral("Apuração de ICMS"));
    p.subtitulo(QStringLiteral("Débitos do Imposto"));
    p.montantes({{QStringLiteral("Por Saídas/Prestações com Débito do Imposto:"), valor(a, "SaidPrestDebImposto")},
                 {QStringLiteral("Outros Débitos:"), valor(a, "OutrosDeb")},
                 {QStringLiteral("Estorno de Créditos - Saídas com Redução de Base de Cálculo e Crédito Presumido:"),
                  valor(a, "EstornoCredSaidBCeCP")},
                 {QStringLiteral("Estorno de Créditos:"), valor(a, "EstornoCred")}});
    // Each group of items ends with a total line on its own, printed bold through montantes'
    // negrito flag.
    p.montantes({{QStringLiteral("Total de Débitos:"), valor(a, "TotalDeb")}}, true);
    p.subtitulo(QStringLiteral("Créditos do Imposto"));
    p.montantes({{QStringLiteral("Por Entradas/Aquisições com Crédito do Imposto:"), valor(a, "EntrAquisCredImposto")},
                 {QStringLiteral("Saldo Credor do Exercício Anterior:"), valor(a, "SaldoCredorExAnterior")},
                 {QStringLiteral("Outros Créditos:"), valor(a, "OutrosCred")},
                 {QStringLiteral("Estorno de Débitos:"), valor(a, "EstornoDeb")}});
    p.montantes({{QStringLiteral("Total de Créditos:"), valor(a, "TotalCred")}}, true);
    p.subtitulo(QStringLiteral("Apuração dos Saldos"));
    p.montantes({{QStringLiteral("Saldo Devedor:"), valor(a, "SaldoDevedor")},
                 {QStringLiteral("Saldo Credor:"), valor(a, "SaldoCredor")},
                 {QStringLiteral("Deduções:"), valor(a, "Deducoes")}});
    // The three closing results are printed bold together as one group.
    p.montantes({{QStringLiteral("Imposto a Recolher:"), valor(a, "ImpostoRecolher")},
                 {QStringLiteral("Saldo Credor a Transportar para o período seguinte:"), valor(a, "SaldoCredorTransportar")},
                 {QStringLiteral("Saldo Devedor/Credor a Transferir:"), valor(a, "SaldoCredorTransferir")}},
                true);
    return p.r;
}

report::Report relCreditos(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_ApuraICMS_Cred2"));
    p.titulo(QStringLiteral("Detalhamento de Outros Créditos"));
    QList<QStringList> rows;
    // Credito_Descricao may be empty when no code matches. The description column wraps, so long
    // descriptions take several lines.
    for (const QSqlRecord &c : l.linhas(QStringLiteral("Ziv_ApuraICMS_Cred")))
        rows << QStringList{txt(c, "Credito_Codigo"), txt(c, "Credito_Descricao"), valor(c, "Valor")};
    p.tabela({{QStringLiteral("Código"), 0, 15}, {QStringLiteral("Descrição"), 17, 140, false, true},
              {QStringLiteral("Valor"), 160, 35.9, true}},
             rows);
    return p.r;
}

report::Report relDebitos(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_ApuraICMS_Deb"));
    p.titulo(QStringLiteral("Detalhamento de Deduções"));
    QList<QStringList> rows;
    // Four columns, with the certificate number last. It is given width 0 and set to wrap.
    for (const QSqlRecord &c : l.linhas(QStringLiteral("Ziv_ApuraICMS_Deb")))
        rows << QStringList{txt(c, "Debito_Codigo"), txt(c, "Debito_Descricao"), valor(c, "Valor"),
                            txt(c, "Num_Certificado")};
    p.tabela({{QStringLiteral("Código"), 0, 15}, {QStringLiteral("Descrição"), 17, 100, false, true},
              {QStringLiteral("Valor"), 119, 30, true}, {QStringLiteral("Número do Certificado"), 152, 0, false, true}},
             rows);
    return p.r;
}

report::Report relGeraEmprego(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_GeraEmprego"));
    // Reads three single-row sections one after another. A missing row blanks only its own block.
    const QSqlRecord st = l.linha(QStringLiteral("Ziv_ApuraSubsTrib"));
    p.titulo(QStringLiteral("Apuração do ICMS Substituição Tributária"));
    p.subtitulo(QStringLiteral("Mercadorias"));
    p.montantes({{QStringLiteral("Base de Cálculo:"), valor(st, "BaseCalcSubsTrib")},
                 {QStringLiteral("ICMS Substituição Tributária:"), valor(st, "ICMSSubsTrib")},
                 {QStringLiteral("Devoluções:"), valor(st, "Devolucoes")},
                 {QStringLiteral("Outros Créditos:"), valor(st, "OutrosCred")},
                 {QStringLiteral("Saldo Credor do Período Anterior:"), valor(st, "SaldoCredorAnterior")},
                 {QStringLiteral("Imposto a Recolher:"), valor(st, "ImpostoRecolher")},
                 {QStringLiteral("Saldo Credor a Transportar:"), valor(st, "SaldoCredorTransportar")}});
    p.subtitulo(QStringLiteral("Serviços de Transporte"));
    p.montantes({{QStringLiteral("Base de Cálculo:"), valor(st, "BaseCalcSTTransp")},
                 {QStringLiteral("Imposto Devido:"), valor(st, "ImpostoDevidoTransp")}});
    p.espaco();
    const QSqlRecord da = l.linha(QStringLiteral("Ziv_DiferAliquota"));
    p.titulo(QStringLiteral("Diferencial de Alíquotas"));
    // The rate-difference table always has two fixed rows, X and Y, both taken from the one
    // Ziv_DiferAliquota record.
    p.tabela({{QStringLiteral("Alíquota"), 0, 30, true}, {QStringLiteral("Base de Cálculo"), 40, 40, true},
              {QStringLiteral("ICMS Apurado"), 90, 40, true}},
             {{aliquota(da, "AliquotaX"), valor(da, "BaseCalculoX"), valor(da, "ICMSApuradoX")},
              {aliquota(da, "AliquotaY"), valor(da, "BaseCalculoY"), valor(da, "ICMSApuradoY")}});
    p.espaco();
    const QSqlRecord ge = l.linha(QStringLiteral("Ziv_GeraEmprego"));
    p.titulo(QStringLiteral("Geração de Emprego"));
    // The headcount goes through inteiro, and the two payroll figures go through valor.
    p.montantes({{QStringLiteral("Quantidade de Funcionários:"), inteiro(ge, "Qtde_Funcionario")},
                 {QStringLiteral("Despesas com Folha de Pagamento:"), valor(ge, "Desp_FolhaPagto")},
                 {QStringLiteral("Encargos Trabalhistas:"), valor(ge, "Encargos_Trabalhista")}});
    return p.r;
}

report::Report relCompensacao(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_ApuraICMSCompens"));
    const QSqlRecord c = l.linha(QStringLiteral("Ziv_ApuraICMSCompens"));
    p.titulo(QStringLiteral("Apuração do ICMS por Compensação"));
    p.montantes({{QStringLiteral("Créditos:"), valor(c, "Credito")},
                 {QStringLiteral("Saldo Credor do Período Anterior:"), valor(c, "SaldoCredorPeriodAnterior")},
                 {QStringLiteral("Saldo Credor Próprio:"), valor(c, "SaldoCredorProprio")},
                 {QStringLiteral("Saldo Credor Recebido em Transferência:"), valor(c, "SaldoCredorRecebTransfere")},
                 {QStringLiteral("Débitos:"), valor(c, "Debito")},
                 {QStringLiteral("Imposto a Recolher Próprio:"), valor(c, "ImpostoRecolherProprio")},
                 {QStringLiteral("Imposto a Recolher com Saldo Recebido em Transferência:"),
                  valor(c, "ImpostoRecolherRecebTrans")},
                 {QStringLiteral("Saldo Credor a Transportar:"), valor(c, "SaldoCredorTransportar")},
                 {QStringLiteral("Imposto a Recolher:"), valor(c, "ImpostoRecolher")}});
    p.espaco();
    const QSqlRecord e = l.linha(QStringLiteral("Ziv_ApuraSaldoEstimativa"));
    p.titulo(QStringLiteral("Apuração do Saldo da Estimativa do Período"));
    // The period is built only when the row exists. Otherwise the three empty parts would print as
    // "-/" instead of a blank.
    const QString periodo = e.isEmpty() ? QString()
                                        : QStringLiteral("%1-%2/%3").arg(txt(e, "EstimativaMesInicio"),
                                                                         txt(e, "EstimativaMesFim"),
                                                                         txt(e, "EstimativaAnoRef"));
    p.montantes({{QStringLiteral("Período da Estimativa:"), periodo},
                 {QStringLiteral("Soma do Imposto a Recolher:"), valor(e, "SomaImpostoRecolher")},
                 {QStringLiteral("Soma da Estimativa Lançada:"), valor(e, "SomaEstimativaLancada")},
                 {QStringLiteral("Saldo da Estimativa a Recolher:"), valor(e, "SaldoEstimativaRecolher")},
                 {QStringLiteral("Saldo da Estimativa a Transportar:"), valor(e, "SaldoEstimativaTransp")}});
    p.espaco();
    p.titulo(QStringLiteral("ICMS Cobrado por Substituição Tributária nas Operações Interestaduais"));
    QList<QStringList> rows;
    for (const QSqlRecord &s : l.linhas(QStringLiteral("Ziv_ICMSSubst")))
        rows << QStringList{txt(s, "TipoMov_Descricao").isEmpty() ? txt(s, "TipoMov_Codigo") : txt(s, "TipoMov_Descricao"),
                            txt(s, "UF_Codigo"), valor(s, "Petroleo"), valor(s, "Energia"), valor(s, "Outros")};
    p.tabela({{QStringLiteral("Tipo de Movimento"), 0, 40}, {QStringLiteral("UF"), 42, 12},
              {QStringLiteral("Petróleo"), 60, 40, true}, {QStringLiteral("Energia"), 105, 40, true},
              {QStringLiteral("Outros"), 150, 45.9, true}},
             rows);
    return p.r;
}

report::Report relEstoque(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_Estoque"));
    // Stock values and their justifications all come from one Ziv_Estoque row.
    const QSqlRecord e = l.linha(QStringLiteral("Ziv_Estoque"));
    p.titulo(QStringLiteral("Estoque de Mercadorias"));
    // Each entry names the label and three fields of the stock row: the amount, the justification
    // code and the justification text.
    struct Item {
        const char *label;
        const char *valor;
        const char *codigo;
        const char *texto;
    };
    // Eight fixed rows, the initial and final stock for each of four groups, so the table has the
    // same shape even when the row is missing.
    static const Item items[] = {
        {"Estoque Inicial - Tributadas", "Estoque_Inic_Trib", "Justif_Estoq_Inic_Trib", "Desc_Justif_Inic_Trib"},
        {"Estoque Inicial - Isentas/Não Tributadas", "Estoque_Inic_Int", "Justif_Estoq_Inic_Int", "Desc_Justif_Inic_Int"},
        {"Estoque Inicial - Outras", "Estoque_Inic_Outras", "Justif_Estoq_Inic_Outras", "Desc_Justif_Inic_Outras"},
        {"Estoque Inicial - Subst. Tributária", "Estoque_Inic_STrib", "Justif_Estoq_Inic_STrib", "Desc_Justif_Inic_STrib"},
        {"Estoque Final - Tributadas", "Estoque_Fim_Trib", "Justif_Estoq_Fim_Trib", "Desc_Justif_Fim_Trib"},
        {"Estoque Final - Isentas/Não Tributadas", "Estoque_Fim_Int", "Justif_Estoq_Fim_Int", "Desc_Justif_Fim_Int"},
        {"Estoque Final - Outras", "Estoque_Fim_Outras", "Justif_Estoq_Fim_Outras", "Desc_Justif_Fim_Outras"},
        {"Estoque Final - Subst. Tributária", "Estoque_Fim_STrib", "Justif_Estoq_Fim_STrib", "Desc_Justif_Fim_STrib"},
    };
    QList<QStringList> rows;
    for (const Item &i : items)
        rows << QStringList{QString::fromUtf8(i.label), valor(e, i.valor), txt(e, i.codigo), txt(e, i.texto)};
    // The first and last columns have no caption. The justification code sits under
    // "Justificativa", and its wrapping text follows in the last column.
    p.tabela({{QString(), 0, 62}, {QStringLiteral("Valor"), 62, 30, true}, {QStringLiteral("Justificativa"), 97, 22},
              {QString(), 120, 0, false, true}},
             rows);
    return p.r;
}

report::Report relBalanco(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_BPatrimonial"));
    // Three single-row sections: assets, liabilities and the income statement. Each group's bold
    // total line comes before its items.
    const QSqlRecord a = l.linha(QStringLiteral("Ziv_BP_Ativo"));
    p.titulo(QStringLiteral("Balanço Patrimonial - Ativo"));
    // The balance date is printed through data, so a stored ISO date shows as day/month/year.
    p.montantes({{QStringLiteral("Data do Balanço:"), data(a, "Data_Balanco")}});
    p.montantes({{QStringLiteral("Ativo Circulante:"), valor(a, "Circulante")}}, true);
    p.montantes({{QStringLiteral("Disponibilidades:"), valor(a, "Disponibilidades_Circ")},
                 {QStringLiteral("Contas a Receber:"), valor(a, "ContasReceber_Circ")},
                 {QStringLiteral("Estoque de Mercadorias:"), valor(a, "EstoqueMercadoria_Circ")},
                 {QStringLiteral("Outros Estoques:"), valor(a, "OutrosEstoques_Circ")},
                 {QStringLiteral("Outras Contas do Ativo Circulante:"), valor(a, "OutrasContasAtivoCirc")}});
    p.montantes({{QStringLiteral("Realizável a Longo Prazo:"), valor(a, "RealizavelLongoPrazo")}}, true);
    p.montantes({{QStringLiteral("Contas a Receber:"), valor(a, "ContasReceber_LPrazo")},
                 {QStringLiteral("Outras Contas:"), valor(a, "OutrasContasRealizavel")}});
    p.montantes({{QStringLiteral("Permanente:"), valor(a, "Permanente")}}, true);
    p.montantes({{QStringLiteral("Investimentos:"), valor(a, "Investimentos")},
                 {QStringLiteral("Imobilizado Líquido:"), valor(a, "ImobilizadoLiquido")},
                 {QStringLiteral("Diferido:"), valor(a, "Diferido")}});
    p.montantes({{QStringLiteral("Total Geral do Ativo:"), valor(a, "TotalGeralAtivo")}}, true);
    p.espaco();
    // Reads the liabilities row with the same field names as the assets row where they match, such
    // as Circulante.
    const QSqlRecord ps = l.linha(QStringLiteral("Ziv_BP_Passivo"));
    p.titulo(QStringLiteral("Balanço Patrimonial - Passivo"));
    p.montantes({{QStringLiteral("Passivo Circulante:"), valor(ps, "Circulante")}}, true);
    p.montantes({{QStringLiteral("Fornecedores:"), valor(ps, "Fornecedores")},
                 {QStringLiteral("Empréstimos e Financiamentos:"), valor(ps, "EmprestFinanciamento")},
                 {QStringLiteral("Outras Contas do Passivo Circulante:"), valor(ps, "OutrasContasAtivoCir")}});
    p.montantes({{QStringLiteral("Exigível a Longo Prazo:"), valor(ps, "ExigivelLongoPrazo")},
                 {QStringLiteral("Resultado de Exercícios Futuros:"), valor(ps, "ResultadoExercFuturos")},
                 {QStringLiteral("Patrimônio Líquido:"), valor(ps, "PatrimonioLiquido")}},
                true);
    p.montantes({{QStringLiteral("Capital Social:"), valor(ps, "CapitalSocial")},
                 {QStringLiteral("Outras Contas do Patrimônio Líquido:"), valor(ps, "OutrasContasPatrLiquido")}});
    p.montantes({{QStringLiteral("Total Geral do Passivo:"), valor(ps, "TotalGeralPassivo")}}, true);
    p.espaco();
    // The income statement ends with the year's result as a single bold line.
    const QSqlRecord r = l.linha(QStringLiteral("Ziv_ResultExercicio"));
    p.titulo(QStringLiteral("Demonstração de Resultado do Exercício"));
    p.montantes({{QStringLiteral("Receita Bruta de Vendas/Serviços:"), valor(r, "ReceitaBrutaVendaServ")},
                 {QStringLiteral("Devoluções, Abatimentos e Impostos:"), valor(r, "DevolucAbatimImposto")},
                 {QStringLiteral("Receita Líquida de Vendas/Serviços:"), valor(r, "ReceitaLiqVendaServ")},
                 {QStringLiteral("Custo das Mercadorias Vendidas:"), valor(r, "CustoMercadoriaVendida")},
                 {QStringLiteral("Lucro Bruto:"), valor(r, "LucroBruto")},
                 {QStringLiteral("Despesas Operacionais:"), valor(r, "DespesasOperacionais")},
                 {QStringLiteral("Lucro/Prejuízo Operacional:"), valor(r, "LucroPrejuizoOperacional")},
                 {QStringLiteral("Receitas Não Operacionais:"), valor(r, "ReceitaNaoOperacional")},
                 {QStringLiteral("Despesas Não Operacionais:"), valor(r, "DespesaNaoOperacional")},
                 {QStringLiteral("Saldo da Correção Monetária:"), valor(r, "SaldoCorrecaoMonetaria")},
                 {QStringLiteral("Resultado antes do Imposto de Renda:"), valor(r, "ResultadoAntesIR")},
                 {QStringLiteral("Provisão para o Imposto de Renda:"), valor(r, "ProvisaoImpostoRenda")},
                 {QStringLiteral("Resultado após o Imposto de Renda:"), valor(r, "ResultadoAposIR")},
                 {QStringLiteral("Participações e Contribuições:"), valor(r, "ParticipacaoContribuicao")}});
    p.montantes({{QStringLiteral("Lucro/Prejuízo do Exercício:"), valor(r, "LucroPrejuizo")}}, true);
    return p.r;
}

report::Report relMovFinanc(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_Ziv_MovFinanc"));
    const QSqlRecord m = l.linha(QStringLiteral("Ziv_MovFinanceira"));
    p.titulo(QStringLiteral("Movimentação Financeira"));
    // Both dates go through data. Without a row the period stays blank instead of printing " a ".
    p.montantes({{QStringLiteral("Período:"),
                  m.isEmpty() ? QString() : QStringLiteral("%1 a %2").arg(data(m, "DataInicio"), data(m, "DataFim"))}});
    p.subtitulo(QStringLiteral("Ingressos de Recursos"));
    p.montantes({{QStringLiteral("Receitas de Vendas/Serviços:"), valor(m, "ReceitasServico")},
                 {QStringLiteral("Empréstimos Bancários:"), valor(m, "EmprestimoBancario")},
                 {QStringLiteral("Aumento de Capital em Dinheiro:"), valor(m, "AumentoCapitalDinheiro")},
                 {QStringLiteral("Receitas Financeiras:"), valor(m, "ReceitasFinanceiras")},
                 {QStringLiteral("Outros Ingressos de Recursos:"), valor(m, "OutrosIngressoRecurso")}});
    p.montantes({{QStringLiteral("Total dos Ingressos de Recursos:"), valor(m, "TotalIngressoRecurso")}}, true);
    p.subtitulo(QStringLiteral("Saídas de Recursos"));
    p.montantes({{QStringLiteral("Pró-Labore:"), valor(m, "ProLabore")},
                 {QStringLiteral("Comissões, Salários e Ordenados:"), valor(m, "ComissaoSalarioOrdenado")},
                 {QStringLiteral("Encargos Sociais:"), valor(m, "EncargosSociais")},
                 {QStringLiteral("Honorários Contábeis:"), valor(m, "HonorariosContabeis")},
                 {QStringLiteral("Combustíveis e Lubrificantes:"), valor(m, "CombustivelLubrificante")},
                 {QStringLiteral("Tributos Federais:"), valor(m, "TributoFederal")},
                 {QStringLiteral("Tributos Estaduais:"), valor(m, "TributoEstadual")},
                 {QStringLiteral("Tributos Municipais:"), valor(m, "TributoMunicipal")},
                 {QStringLiteral("Água e Telefone:"), valor(m, "AguaTelefone")},
                 {QStringLiteral("Energia:"), valor(m, "Energia")},
                 {QStringLiteral("Aluguel e Condomínio:"), valor(m, "AluguelCondominio")},
                 {QStringLiteral("Serviços Profissionais:"), valor(m, "ServicoProfissional")},
                 {QStringLiteral("Seguros:"), valor(m, "Seguro")},
                 {QStringLiteral("Pagamentos de Empréstimos:"), valor(m, "PgtosEmprestimo")},
                 {QStringLiteral("Despesas Bancárias:"), valor(m, "DespesasBancarias")},
                 {QStringLiteral("Outras Despesas e Pagamentos:"), valor(m, "OutrasDespesasPgtos")}});
    p.montantes({{QStringLiteral("Total das Saídas de Recursos:"), valor(m, "TotalSaidaRecurso")}}, true);
    p.espaco();
    p.titulo(QStringLiteral("Outras Informações"));
    // Four fixed rows of opening and closing balances from the same Ziv_MovFinanceira record. The
    // label column has no caption.
    p.tabela({{QString(), 0, 80}, {QStringLiteral("Início do Período"), 90, 45, true},
              {QStringLiteral("Fim do Período"), 145, 0, true}},
             {{QStringLiteral("Saldo de Caixa"), valor(m, "SaldoCaixaInicio"), valor(m, "SaldoCaixaFim")},
              {QStringLiteral("Saldo em Bancos"), valor(m, "SaldoBancoInicio"), valor(m, "SaldoBancoFim")},
              {QStringLiteral("Fornecedores a Pagar"), valor(m, "FornecedorPagarInicio"), valor(m, "FornecedorPagarFim")},
              {QStringLiteral("Duplicatas a Receber"), valor(m, "DuplicataReceberInicio"),
               valor(m, "DuplicataReceberFim")}});
    return p.r;
}

// The only page that repeats the identification, and the only one with NIRE. Its invoice table has
// eight columns.
report::Report relNFe(const Dados &d, Leitor &l)
{
    Pagina p = novaPagina(d, QStringLiteral("TRel_NFe"));
    identificacao(p, d, true);
    p.titulo(QStringLiteral("Notas Fiscais de Entrada"));
    QList<QStringList> rows;
    Cents total = 0;
    for (const QSqlRecord &n : l.linhas(QStringLiteral("Nfe"))) {
        // Sums the raw stored totals of every row, then formats the sum once. With no invoices the
        // total is formatBR(0), not a blank as valor gives for a missing row.
        total += n.value(QStringLiteral("NFE_Total")).toLongLong();
        rows << QStringList{txt(n, "NFE_Numero"), txt(n, "NFE_Serie"), txt(n, "NFE_Sequencia"), data(n, "NFE_Data"),
                            txt(n, "UF_Codigo"), FormatarSeCompleto(txt(n, "NFE_InscEstRemetente"), QLatin1String(kMascaraIE)),
                            FormatarCPFCNPJ(txt(n, "NFE_CNPJ")), valor(n, "NFE_Total")};
    }
    p.tabela({{QStringLiteral("Número"), 0, 20}, {QStringLiteral("Série"), 22, 12}, {QStringLiteral("Sequência"), 36, 16},
              {QStringLiteral("Data"), 54, 20}, {QStringLiteral("UF"), 76, 8}, {QStringLiteral("Insc. Estadual"), 86, 26},
              {QStringLiteral("CNPJ"), 114, 34}, {QStringLiteral("Total"), 150, 45.9, true}},
             rows);
    p.espaco(2);
    p.montantes({{QStringLiteral("Total Geral das Notas Fiscais de Entrada:"), formatBR(total)}}, true);
    return p.r;
}

report::Report relNFs(const Dados &d, Leitor &l)
{
    // The exit-invoice page starts with the page header alone, with no identification blocks.
    Pagina p = novaPagina(d, QStringLiteral("TRel_NFs"));
    p.titulo(QStringLiteral("Notas Fiscais de Saída"));
    QList<QStringList> rows;
    Cents total = 0;
    for (const QSqlRecord &n : l.linhas(QStringLiteral("Nfs"))) {
        total += n.value(QStringLiteral("NFS_Total")).toLongLong();
        // Falls back to the person-type code when the description is empty, the same way the
        // movement type falls back on the compensation page.
        const QString tipo = txt(n, "TipoPessoa_Descricao");
        rows << QStringList{txt(n, "NFS_Numero"), txt(n, "NFS_Serie"), data(n, "NFS_Data"), txt(n, "UF_Codigo"),
                            tipo.isEmpty() ? txt(n, "TipoPessoa_Codigo") : tipo,
                            FormatarSeCompleto(txt(n, "NFS_InscEstRemetente"), QLatin1String(kMascaraIE)),
                            FormatarCPFCNPJ(txt(n, "NFS_CNPJ")), valor(n, "NFS_Total")};
    }
    p.tabela({{QStringLiteral("Número"), 0, 20}, {QStringLiteral("Série"), 22, 12}, {QStringLiteral("Data"), 36, 20},
              {QStringLiteral("UF"), 58, 8}, {QStringLiteral("Tipo de Pessoa"), 68, 28, false, true},
              {QStringLiteral("Inscrição"), 98, 24}, {QStringLiteral("CNPJ"), 124, 34},
              {QStringLiteral("Total"), 160, 35.9, true}},
             rows);
    p.espaco(2);
    p.montantes({{QStringLiteral("Total Geral das Notas Fiscais de Saída:"), formatBR(total)}}, true);
    return p.r;
}

} // namespace

bool TRel_ComporZIV::montar(const DeclarationKey &key, QList<report::Report> *pages, QString *error)
{
    // Clears both outputs first, so a failed call never leaves pages from an earlier call.
    m_paginas.clear();
    pages->clear();
    ImpressaoStore store(m_db);
    const std::optional<QSqlRecord> id = store.identificacao(key);
    // A missing value means the read itself failed, and the store's error is passed on.
    if (!id) {
        *error = store.errorString();
        return false;
    }
    // An empty record means no declaration matches the key, which is reported as a separate
    // message.
    if (id->isEmpty()) {
        *error = QStringLiteral("a ZIV %1 não existe.").arg(key.display());
        return false;
    }
    Dados d;
    d.key = key;
    d.id = *id;
    d.tipoDescricao = txt(*id, "TipoZiv_Descricao");
    const QString geracao = txt(*id, "Ziv_DataGeracao");
    // The generation date is shown as day/month/year through data. A value that does not parse as
    // an ISO date prints as stored.
    d.dataGeracao = geracao.isEmpty() ? QString() : data(geracao);

    EscolhaPaginas e;
    // Most inputs to the choice come from the identification record, while mesF and tipo come from
    // the key.
    e.regime = id->value(QStringLiteral("Con_RegICMS")).toInt();
    e.formaEntrega = id->value(QStringLiteral("Con_FormaEntrega")).toInt();
    e.escritaFiscal = txt(*id, "Con_EscritaFiscal");
    e.inscricao = txt(*id, "Con_IECNPJCPF");
    e.ieMatriz = txt(*id, "Con_IEMatriz");
    e.mesF = key.mesF;
    e.tipo = key.tipo;
    e.tipoSubstituta = id->value(QStringLiteral("Ziv_TipoZivSubstituta")).toInt();
    // m_paginas keeps the chosen forms in order. On success they match the reports in pages one to
    // one.
    m_paginas = paginasDaZiv(e);

    // One reader serves every page, so a failure on any page is still visible at the check after
    // it.
    Leitor l(store, key);
    for (PaginaZiv p : m_paginas) {
        switch (p) {
        case PaginaZiv::TRel_Ziv: *pages << relZiv(d, l); break;
        case PaginaZiv::TRel_Ziv_ApuraICMS: *pages << relApuraIcms(d, l); break;
        case PaginaZiv::TRel_Ziv_ApuraICMS_Cred2: *pages << relCreditos(d, l); break;
        case PaginaZiv::TRel_Ziv_ApuraICMS_Deb: *pages << relDebitos(d, l); break;
        case PaginaZiv::TRel_Ziv_GeraEmprego: *pages << relGeraEmprego(d, l); break;
        case PaginaZiv::TRel_Ziv_ApuraICMSCompens: *pages << relCompensacao(d, l); break;
        case PaginaZiv::TRel_Ziv_Estoque: *pages << relEstoque(d, l); break;
        case PaginaZiv::TRel_Ziv_BPatrimonial: *pages << relBalanco(d, l); break;
        case PaginaZiv::TRel_Ziv_MovFinanc: *pages << relMovFinanc(d, l); break;
        case PaginaZiv::TRel_NFe: *pages << relNFe(d, l); break;
        case PaginaZiv::TRel_NFs: *pages << relNFs(d, l); break;
        }
        // Checked after each page. The first failure stops the loop before later pages are built,
        // empties pages, and returns the first error recorded.
        if (!l.ok()) {
            *error = l.error();
            pages->clear();
            return false;
        }
    }
    return true;
}

} // namespace zul
