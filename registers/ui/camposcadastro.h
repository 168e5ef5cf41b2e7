#pragma once
// Building the fields of a register's detail page: a caption and its control in a grid, and lists
// filled from a reference table (code kept, description shown).

#include "runtime/rule.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace zul {

// A caption in column `col` and an edit in `col + 1` of row `row`; the caption is the edit's
// buddy, so it names the field in messages and its "&" letter reaches it.
QLineEdit *novoCampo(QGridLayout *grid, int row, int col, const QString &caption, int maxLength,
                     int colSpan = 1);
// The same with a list of the rows `rows` (code column `codigo`, shown as `descricao`; with
// `mostrarCodigo`, as "code - description"). The first entry is blank, for no choice.
QComboBox *novaLista(QGridLayout *grid, int row, int col, const QString &caption,
                     const QList<QSqlRecord> &rows, const QString &codigo, const QString &descricao,
                     bool mostrarCodigo = false, int colSpan = 1);
// Refills a list made by novaLista, keeping the choice when it is still there.
void preencherLista(QComboBox *combo, const QList<QSqlRecord> &rows, const QString &codigo,
                    const QString &descricao, bool mostrarCodigo = false);
// The caption made for a control, or null.
QLabel *legendaDe(QWidget *control);
// Runs `acao` whenever the user leaves `campo` for another field of the same window (not when
// another window or a popup takes the focus), never while `acao` itself is running.
void aoSairDoCampo(QWidget *campo, std::function<void()> acao);
// Accepts only digits, up to `max` of them.
void somenteDigitos(QLineEdit *edit, int max);

} // namespace zul
