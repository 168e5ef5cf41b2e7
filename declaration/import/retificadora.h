#pragma once
// Amending a delivered declaration: a retifying declaration (type 3) of the same taxpayer and
// period that says which declaration it replaces, with a copy of every section row of the
// amended one for the user to correct.
//
// Two steps, as on the screen: `informar` remembers the ticked declaration and starts the new
// header; `retificar` runs the checks in their order and then stores the header and copies the
// seventeen section tables through the rules of `TDM_Importa`, all in one transaction: a
// refusal anywhere leaves nothing of the new declaration behind.

#include "declaration/import/importstop.h"
#include "declaration/store/declarationkey.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace zul {

class Clock;

struct RetificadoraDados {
    // The declaration being amended; a retifying one is remembered as normal (type 1).
    DeclarationKey amended;
    int formaEntrega = 0; // the taxpayer's Con_FormaEntrega
    // The new header as the user enters it.
    int tipo = ZivRetificadora;
    QString ano, mesI, mesF;
    int tipoSubstituta = ZivNormal; // Normal (1), Encerramento (2) or Sem Movimento (4)
    QVariant justificativa;         // Justif_Codigo
    QString anoMudanca, mesMudanca;
};

class Retificadora
{
public:
    explicit Retificadora(const QSqlDatabase &db, const Clock *clock = nullptr);

    // The declarations ticked in the list: none gives 1081, more than one 1082. With one, fills
    // *draft and returns nothing; when its taxpayer is not in the register, *draft stays empty
    // (draft->amended.isEmpty()).
    std::optional<ImportStop> informar(const QList<DeclarationKey> &ticked, RetificadoraDados *draft);

    // Whether the period calls for a justification: a retifying declaration of a taxpayer who
    // delivers by period (Con_FormaEntrega 2) whose months are not "01" to "12".
    static bool justificativaNecessaria(const RetificadoraDados &d);

    // Checks (1083, 1084, 1085, 1086, 1087, 1088, 1089, 544, 546, 547, 548, 550), then the header
    // and the copy. Months are rewritten with two digits in *d. On success *created is the new
    // declaration's key and *copied the number of section rows copied.
    std::optional<ImportStop> retificar(RetificadoraDados &d, DeclarationKey *created, int *copied = nullptr);

    // The justifications (table "Justif") a retifying declaration may give, by code.
    bool justificativas(QList<QPair<int, QString>> *out, QString *error);

    // The section tables copied, in copy order, with their section numbers.
    static const QList<QPair<QString, int>> &sectionsCopied();

    static constexpr int kMensagemSucesso = 1090;

private:
    QSqlDatabase m_db;
    const Clock *m_clock;
};

} // namespace zul
