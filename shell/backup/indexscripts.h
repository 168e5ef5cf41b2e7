#pragma once
// The index scripts of the data folder: every "*.Conf" file there except the backup's own
// "Backup.Conf" (whatever the letter case of either name), in name order, one complete statement
// per line run in file order. A statement that fails ends its own file; the next file is taken.
// Every failure is kept, with the file, the line and the engine's text.

#include "shell/backup/runcontrol.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zul {

struct IndexScriptReport {
    QStringList files;      // the scripts found (Backup.Conf never among them)
    int statementsRun = 0;  // statements that succeeded
    QStringList errors;     // one line per failure
    QStringList unreadable; // scripts that could not be opened
};

// The scripts of `dirDados`, in the order they run.
QStringList indexScriptFiles(const QString &dirDados);

// Runs them on `db`. control.log receives "Criando INDEX tabela: <file>" before each statement
// and every failure; control.progress follows the statements.
IndexScriptReport runIndexScripts(const QSqlDatabase &db, const QString &dirDados, const RunControl &control);

} // namespace zul
