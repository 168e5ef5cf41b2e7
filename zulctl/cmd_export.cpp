// zulctl export: the declarations of chosen taxpayers into one archive for another installation.

#include "zulctl/command.h"
#include "zulctl/datasafetyio.h"

#include "declaration/export/exportrun.h"

#include <QDir>
#include <QFileInfo>

namespace zulctl {
namespace {

int runExport(const QStringList &args, Io &io)
{
    zul::ExportRequest request;
    QString to;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--to") && i + 1 < args.size()) {
            to = args[++i];
        } else if (args[i] == QLatin1String("--replace")) {
            request.replace = true;
        } else if (args[i].startsWith(QLatin1String("--"))) {
            io.err << "zulctl export: argumento inesperado \"" << args[i] << "\".\n";
            return Usage;
        } else {
            // Every other word is a taxpayer inscrição, kept in the given order; duplicates are
            // not removed here.
            request.taxpayers << args[i];
        }
    }
    // Both at least one taxpayer and a target file are required before the data folder is touched.
    if (request.taxpayers.isEmpty() || to.isEmpty()) {
        io.err << "Uso: zulctl export INSCRICAO... --to ARQUIVO\n";
        return Usage;
    }
    DataSafetyIo s;
    if (!openDataSafety(QStringLiteral("export"), &s, io))
        return Failure;
    // A relative target is resolved against the current directory, then split into the request's
    // folder and file name.
    const QFileInfo target(QDir::current().absoluteFilePath(to));
    request.folder = target.absolutePath();
    request.name = target.fileName();

    zul::ExportRun run;
    const auto outcome = run.run(s.folders, request, consoleControl(io));
    // On success the counts, catalogue message 9 and the archive path go to standard output.
    if (outcome == zul::ExportRun::Outcome::Written) {
        io.out << run.declarations() << " declaração(ões), " << run.files() << " arquivo(s), " << run.queueRows()
               << " linha(s) da fila.\n"
               << catalogueText(s.catalogue, 9) << '\n'
               << run.archiveFile() << '\n';
        return Ok;
    }
    // An outcome can map to several catalogue messages, chosen also by whether the failure
    // happened while packing. Each is printed with the archive path.
    for (int m : zul::ExportRun::messages(outcome, run.failedWhilePacking()))
        io.err << "zulctl export: " << catalogueText(s.catalogue, m, {run.archiveFile()}) << '\n';
    // Only the Exists outcome gets the --replace hint; other failures show the run's error string
    // when it is non-empty.
    if (outcome == zul::ExportRun::Outcome::Exists)
        io.err << "Use --replace para substituí-lo.\n";
    else if (!run.errorString().isEmpty())
        io.err << run.errorString() << '\n';
    return Failure;
}

const Registration reg({QStringLiteral("export"), QStringLiteral("exporta as ZIVs de contribuintes para outra instalação"),
                        QStringLiteral("Uso: zulctl export INSCRICAO... --to ARQUIVO [--replace]\n\n"
                                       "Grava em ARQUIVO (\".zip\" é acrescentado quando falta) as ZIVs dos\n"
                                       "contribuintes indicados, com todos os seus dados, os cadastros do\n"
                                       "contribuinte, do contador e do responsável, os arquivos de entrega e\n"
                                       "recibos das ZIVs geradas e suas linhas da fila de entrega. Outra\n"
                                       "instalação lê o arquivo com \"zulctl restore\" ou na Cópia de Segurança.\n"
                                       "Um arquivo existente só é substituído com --replace.\n\n"
                                       "Saída: 0 quando o arquivo foi gravado; 2 argumentos errados; 3 quando não\n"
                                       "foi gravado.\n"),
                        runExport});

} // namespace
} // namespace zulctl
