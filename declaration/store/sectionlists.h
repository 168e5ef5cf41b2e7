#pragma once
// The reference lists the section tabs pick from: the CFOP catalogue of a kind of line and a
// reference year, the states, the kinds of receiver, the kinds of movement, the stock
// justifications. Each comes back as rows in the order its picker lists them; a list that cannot
// be read comes back empty with the engine's text in *error.

#include "runtime/rule.h"

#include <QList>
#include <QSqlDatabase>

namespace zul::lists {

// Catalogue codes strictly between `above` and `below` (the range a kind of line may use in a
// reference year), in code order: "Cfop_Codigo", "Cfop_Descricao", "Cfop_Local".
QList<Row> cfopCatalogue(const QSqlDatabase &db, int above, int below, QString *error = nullptr);
// The catalogue's text of one code ("" when the code is not in it).
QString cfopDescription(const QSqlDatabase &db, int code);
// "UF_Codigo", "UF_Descricao" by code.
QList<Row> states(const QSqlDatabase &db, QString *error = nullptr);
// "TipoPessoa_Codigo", "TipoPessoa_Descricao" by code.
QList<Row> receiverKinds(const QSqlDatabase &db, QString *error = nullptr);
// "TipoMov_Codigo", "TipoMov_Descricao" by code.
QList<Row> movementKinds(const QSqlDatabase &db, QString *error = nullptr);
// "Credito_Codigo", "Credito_Descricao" and "Debito_Codigo", "Debito_Descricao" by code: the kinds
// of the assessment's other credits and deductions.
QList<Row> creditKinds(const QSqlDatabase &db, QString *error = nullptr);
QList<Row> deductionKinds(const QSqlDatabase &db, QString *error = nullptr);
// "JustifEstoque_Codigo", "JustifEstoque_Descricao" by code.
QList<Row> stockJustifications(const QSqlDatabase &db, QString *error = nullptr);

} // namespace zul::lists
