/*
 * Reads the reference lists for the section tabs through rows::query. Column names come back in
 * the schema's spelling, and stored values come back converted to their column types. Each list is
 * ordered by its code. A failure gives an empty list, with the engine text in *error when a
 * pointer is given.
 */
#include "declaration/store/sectionlists.h"

#include "declaration/store/sectionrows.h"

namespace zul::lists {

QList<Row> cfopCatalogue(const QSqlDatabase &db, int above, int below, QString *error)
{
    // Both bounds are exclusive: above 100 and below 200 gives codes 101 to 199.
    return rows::query(db, QStringLiteral("CFOP"),
                       QStringLiteral("SELECT Cfop_Codigo, Cfop_Descricao, Cfop_Local FROM CFOP "
                                      "WHERE Cfop_Codigo > ? AND Cfop_Codigo < ? ORDER BY Cfop_Codigo"),
                       {above, below}, error);
}

QString cfopDescription(const QSqlDatabase &db, int code)
{
    // No error pointer is passed, so a read failure and an unknown code both give an empty text.
    const QList<Row> found = rows::query(db, QStringLiteral("CFOP"),
                                         QStringLiteral("SELECT Cfop_Descricao FROM CFOP WHERE Cfop_Codigo = ?"),
                                         {code});
    return found.isEmpty() ? QString() : found.first().value(QStringLiteral("Cfop_Descricao")).toString();
}

QList<Row> states(const QSqlDatabase &db, QString *error)
{
    // The same pattern serves each list below: one table, its code and description columns,
    // ordered by code.
    return rows::query(db, QStringLiteral("Uf"), QStringLiteral("SELECT UF_Codigo, UF_Descricao FROM Uf ORDER BY UF_Codigo"),
                       {}, error);
}

QList<Row> receiverKinds(const QSqlDatabase &db, QString *error)
{
    return rows::query(db, QStringLiteral("TipoPessoa"),
                       QStringLiteral("SELECT TipoPessoa_Codigo, TipoPessoa_Descricao FROM TipoPessoa "
                                      "ORDER BY TipoPessoa_Codigo"),
                       {}, error);
}

QList<Row> movementKinds(const QSqlDatabase &db, QString *error)
{
    return rows::query(db, QStringLiteral("TipoMov"),
                       QStringLiteral("SELECT TipoMov_Codigo, TipoMov_Descricao FROM TipoMov ORDER BY TipoMov_Codigo"), {},
                       error);
}

QList<Row> creditKinds(const QSqlDatabase &db, QString *error)
{
    return rows::query(db, QStringLiteral("Credito"),
                       QStringLiteral("SELECT Credito_Codigo, Credito_Descricao FROM Credito ORDER BY Credito_Codigo"),
                       {}, error);
}

QList<Row> deductionKinds(const QSqlDatabase &db, QString *error)
{
    return rows::query(db, QStringLiteral("Debito"),
                       QStringLiteral("SELECT Debito_Codigo, Debito_Descricao FROM Debito ORDER BY Debito_Codigo"), {},
                       error);
}

QList<Row> stockJustifications(const QSqlDatabase &db, QString *error)
{
    return rows::query(db, QStringLiteral("Just_Estoque"),
                       QStringLiteral("SELECT JustifEstoque_Codigo, JustifEstoque_Descricao FROM Just_Estoque "
                                      "ORDER BY JustifEstoque_Codigo"),
                       {}, error);
}

} // namespace zul::lists
