// zulctl backup: the backup of the installation's data and files into BakZUL<date>.zip.

#include "zulctl/command.h"
#include "zulctl/datasafetyio.h"

#include "shell/backup/backuprun.h"

#include <QDate>
#include <QDir>

namespace zulctl {
namespace {

int runBackup(const QStringList &args, Io &io)
{
    QString folder;
    bool replace = false;
    for (int i = 0; i < args.size(); ++i) {
        // A "--to" given as the last argument, without a folder, fails this test and is reported
        // as unexpected.
        if (args[i] == QLatin1String("--to") && i + 1 < args.size()) {
            folder = args[++i];
        } else if (args[i] == QLatin1String("--replace")) {
            replace = true;
        } else {
            io.err << "zulctl backup: argumento inesperado \"" << args[i] << "\".\n";
            return Usage;
        }
    }
    DataSafetyIo s;
    // On failure openDataSafety has already written its own message to io.
    if (!openDataSafety(QStringLiteral("backup"), &s, io))
        return Failure;
    if (folder.isEmpty())
        folder = s.folders.dirBackup;
    // A relative folder is resolved against the current directory, so the printed archive path is
    // absolute.
    folder = QDir(folder).absolutePath();

    zul::BackupRun run;
    // Today's date goes to the archive name, so a second run on the same day meets the existing
    // file unless replace is set.
    const auto outcome = run.run(s.folders, folder, QDate::currentDate(), replace, consoleControl(io));
    // Both the success text and the failure text are the catalogue message chosen by the outcome.
    const int msg = zul::BackupRun::message(outcome);
    if (outcome == zul::BackupRun::Outcome::Written) {
        io.out << catalogueText(s.catalogue, msg) << '\n' << run.archiveFile() << '\n';
        return Ok;
    }
    // The archive file path is given to the catalogue text as its argument.
    io.err << "zulctl backup: " << catalogueText(s.catalogue, msg, {run.archiveFile()}) << '\n';
    // An existing archive gets the --replace hint. Any other failure adds the run's error string
    // when there is one.
    if (outcome == zul::BackupRun::Outcome::Exists)
        io.err << "Use --replace para substituí-lo.\n";
    else if (!run.errorString().isEmpty())
        io.err << run.errorString() << '\n';
    return Failure;
}

const Registration reg({QStringLiteral("backup"), QStringLiteral("cópia de segurança dos dados e arquivos"),
                        QStringLiteral("Uso: zulctl backup [--to PASTA] [--replace]\n\n"
                                       "Grava na PASTA (padrão: a pasta backup da instalação) o arquivo\n"
                                       "BakZULaaaammdd.zip com a pasta de dados (o banco de dados copiado de forma\n"
                                       "consistente) e a pasta de arquivos gerados. Um arquivo do mesmo dia só é\n"
                                       "substituído com --replace, e só depois que o novo estiver completo.\n"
                                       "Nenhum outro programa pode estar usando a pasta de dados.\n\n"
                                       "Saída: 0 quando a cópia foi gravada; 2 argumentos errados; 3 quando não foi\n"
                                       "gravada (pasta em uso, arquivo já existente, falha).\n"),
                        runBackup});

} // namespace
} // namespace zulctl
