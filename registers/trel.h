#pragma once
// The base of every register listing: letter paper, portrait, 10 mm margins; the page header
// with the state's and the office's names, "ZUL - Tavolaria" and "Página:", ruled below; each
// listing adds its bold title, "Data:" with the time of printing, and bold column captions.

#include "runtime/report/report.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zul::TRel {

// A column of a listing: its caption and where it prints, in millimetres.
struct Coluna {
    QString caption;
    qreal x = 0;
    qreal width = 0;
    bool direita = false; // right-aligned
    bool quebra = false;  // grows to as many lines as its text needs
};

// The base report with `titulo` (printed as written, blanks included). `comData` adds "Data:"
// with `agora`; a listing without the line passes false.
report::Report base(const QString &titulo, const QDateTime &agora, bool comData);

// The bold captions of `colunas`, ruled below.
report::Band captions(const QList<Coluna> &colunas);
// One detail line: `valores` under `colunas`, in order.
report::Band linha(const QList<Coluna> &colunas, const QStringList &valores);

// A listing of columns: the base, the captions on every page, one detail line per row, and the
// same rows as the export table.
report::Report tabela(const QString &titulo, const QDateTime &agora, bool comData, const QList<Coluna> &colunas,
                      const QList<QStringList> &linhas);

} // namespace zul::TRel
