#pragma once
// The validation selection screen: the declarations that are neither validated nor generated,
// with a tick per row. "&Validar ZIV" runs the validation window over the ticked ones; when it
// closes the list is read again, so the validated declarations leave it.

#include "declaration/ui/zivselectiondialog.h"

#include <QSqlDatabase>

namespace zul {

class TSel_ValidaZIV : public ZivSelectionDialog
{
    Q_OBJECT
public:
    // `db` is the module's connection the list is read from; the run opens its own connection
    // to `dirDados`; generated files go to `dirArquivos`. `entryScreenOpen` tells the run window
    // that a declaration's entry screen is open (then it never offers generation).
    TSel_ValidaZIV(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados, const QString &dirArquivos,
                   bool entryScreenOpen = false, QWidget *parent = nullptr);

public Q_SLOTS:
    // "&Validar ZIV": 1101 with nothing ticked, else the run window over the ticked declarations.
    void validar();

private:
    QSqlDatabase m_db;
    QString m_dirDados;
    QString m_dirArquivos;
    bool m_entryScreenOpen = false;
};

} // namespace zul
