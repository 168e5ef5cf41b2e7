/*
 * Finds the data folder's index scripts and runs them line by line on a database, reporting
 * progress and failures through a RunControl. runIndexScripts reads every script in full first, so
 * the total line count is known before any statement runs. Progress then counts lines, blank ones
 * included, so it still reaches the total when an error cuts a file short.
 */
#include "shell/backup/indexscripts.h"

#include "registers/database.h"
#include "shell/backup/backuprun.h"

#include <QDir>
#include <QFile>

namespace zul {

QStringList indexScriptFiles(const QString &dirDados)
{
    const QDir dir(dirDados);
    QStringList out;
    // Hidden files are listed too, and QDir::Name sorts the names, which fixes the run order.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive))
            continue;
        if (name.compare(QLatin1String(BackupRun::kConfigName), Qt::CaseInsensitive) == 0)
            continue;
        out << dir.filePath(name);
    }
    return out;
}

IndexScriptReport runIndexScripts(const QSqlDatabase &db, const QString &dirDados, const RunControl &control)
{
    IndexScriptReport report;
    report.files = indexScriptFiles(dirDados);
    QList<QStringList> scripts;
    int total = 0;
    for (const QString &file : report.files) {
        QFile f(file);
        QStringList lines;
        // An unreadable file still adds an empty line list, which keeps scripts aligned by index
        // with report.files.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            report.unreadable << file;
            const QString line = QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file, f.errorString());
            report.errors << line;
            control.addLog(line);
        } else {
            while (!f.atEnd())
                lines << QString::fromUtf8(f.readLine()).trimmed();
        }
        total += lines.size();
        scripts << lines;
    }
    int done = 0;
    control.setProgress(0, total);
    for (int i = 0; i < report.files.size(); ++i) {
        const QStringList &lines = scripts[i];
        for (int n = 0; n < lines.size(); ++n) {
            ++done;
            control.setProgress(done, total);
            if (lines[n].isEmpty())
                continue;
            control.addLog(QStringLiteral("Criando INDEX tabela: %1").arg(report.files[i]));
            QString error;
            if (!execBound(db, lines[n], {}, &error)) {
                const QString line =
                    QStringLiteral("Erro na linha %1 de %2: %3").arg(n + 1).arg(report.files[i], error);
                report.errors << line;
                control.addLog(line);
                done += lines.size() - n - 1;
                control.setProgress(done, total);
                break;
            }
            ++report.statementsRun;
        }
    }
    control.setProgress(total, total);
    return report;
}

} // namespace zul
