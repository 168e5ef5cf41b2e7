/*
 * Builds the printed register listings on the report engine. base lays out the page header shared
 * by every listing, captions and linha turn a list of Coluna into the caption band and one detail
 * band, and tabela joins them into a whole listing. tabela also fills the report's table with the
 * caption row and then every value row, so the printout and its export carry the same data.
 */
#include "registers/trel.h"

namespace zul::TRel {

using report::texto;

report::Report base(const QString &titulo, const QDateTime &agora, bool comData)
{
    report::Report r;
    // Only the document name is trimmed; the printed title keeps titulo as passed.
    r.documentName = titulo.trimmed();
    r.page = report::PageSetup::letter(10);
    report::Band titulo_;
    titulo_.add(texto(0, 120, QStringLiteral("GOVERNO DO ESTADO DE ORVELIA")).tamanho(9));
    report::Cell pagina = texto(140, 0, QStringLiteral("Página: ")).direita().tamanho(9);
    // The cell is flagged to carry the page number, right-aligned against x 140.
    pagina.pageNumber = true;
    titulo_.add(pagina);
    titulo_.add(texto(0, 120, QStringLiteral("QUENTADORIA GERAL DE TRIBUTACAO")).tamanho(9).abaixo(4.5));
    titulo_.add(texto(0, 120, QStringLiteral("ZUL - Tavolaria")).negrito().tamanho(9).abaixo(9));
    if (comData)
        titulo_.add(texto(120, 0, QStringLiteral("Data: ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                        .direita()
                        .abaixo(9));
    titulo_.add(texto(0, 0, titulo).negrito().tamanho(11).centro().abaixo(15));
    titulo_.minHeight = 22;
    titulo_.ruleBelow = true;
    r.pageHeader << titulo_;
    return r;
}

report::Band captions(const QList<Coluna> &colunas)
{
    report::Band b;
    for (const Coluna &c : colunas) {
        report::Cell cell = texto(c.x, c.width, c.caption).negrito().abaixo(1);
        if (c.direita)
            cell.direita();
        b.add(cell);
    }
    b.minHeight = 6;
    b.ruleBelow = true;
    return b;
}

report::Band linha(const QList<Coluna> &colunas, const QStringList &valores)
{
    report::Band b;
    // The loop stops at the shorter list: surplus values are not printed and columns without a
    // value stay blank, although tabela still stores the whole row in the export table.
    for (int i = 0; i < colunas.size() && i < valores.size(); ++i) {
        const Coluna &c = colunas.at(i);
        report::Cell cell = texto(c.x, c.width, valores.at(i)).abaixo(0.5);
        if (c.direita)
            cell.direita();
        if (c.quebra)
            cell.quebra();
        b.add(cell);
    }
    b.minHeight = 4.5;
    return b;
}

report::Report tabela(const QString &titulo, const QDateTime &agora, bool comData, const QList<Coluna> &colunas,
                      const QList<QStringList> &linhas)
{
    report::Report r = base(titulo, agora, comData);
    r.columnHeader << captions(colunas);
    QStringList header;
    for (const Coluna &c : colunas)
        header << c.caption;
    r.table << header;
    for (const QStringList &valores : linhas) {
        r.body << linha(colunas, valores);
        // Rows go to the export table in the same order as the detail bands, right after the
        // caption row added above.
        r.table << valores;
    }
    return r;
}

} // namespace zul::TRel
