#pragma once
// The declaration print: the eleven page forms and the composite report TRel_ComporZIV that joins
// the pages a declaration prints (paginasziv.h) into one report, every page under the same header
// ("Período de Referência:", "Inscrição Estadual :", "Data de Geração :", "Tipo de ZIV:") and
// numbered through. A section without rows prints its headings with empty values.

#include "declaration/print/paginasziv.h"
#include "declaration/store/declarationkey.h"
#include "runtime/report/report.h"

#include <QList>
#include <QSqlDatabase>

namespace zul {

class TRel_ComporZIV
{
public:
    explicit TRel_ComporZIV(const QSqlDatabase &db) : m_db(db) {}

    // Reads the declaration and builds its pages, in order. False with *error when the
    // declaration does not exist or cannot be read.
    bool montar(const DeclarationKey &key, QList<report::Report> *pages, QString *error);
    // The page forms chosen for the declaration (after montar()).
    QList<PaginaZiv> paginas() const { return m_paginas; }

private:
    QSqlDatabase m_db;
    QList<PaginaZiv> m_paginas;
};

} // namespace zul
