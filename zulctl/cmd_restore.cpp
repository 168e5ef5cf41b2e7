// zulctl restore: a backup or declaration export merged into the installation.

#include "zulctl/command.h"
#include "zulctl/datasafetyio.h"

#include "shell/backup/restorerun.h"

#include <QDir>

namespace zulctl {
namespace {

// Takes exactly one argument, the file to restore. Anything starting with "--" is refused, which
// also covers "--help"-style mistakes.
int runRestore(const QStringList &args, Io &io)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        io.err << "Uso: zulctl restore ARQUIVO\n";
        return Usage;
    }
    DataSafetyIo s;
    // openDataSafety fills s with the folders and the message catalogue used below, or returns
    // false.
    if (!openDataSafety(QStringLiteral("restore"), &s, io))
        return Failure;
    zul::RestoreRun run;
    // The path is made absolute against the current directory before RestoreRun receives it. The
    // console control from io is passed along with it.
    const auto outcome = run.run(s.folders, QDir(args.first()).absolutePath(), consoleControl(io));
    // Notes are written to the error stream whatever the outcome. A positive message number puts
    // the catalogue text, formatted with the note's table, before the note's own text; otherwise
    // only the text is shown.
    for (const zul::RestoreRun::Note &n : run.notes())
        io.err << (n.message > 0 ? catalogueText(s.catalogue, n.message, {n.table}) + QStringLiteral(" ") + n.text
                                 : n.text)
               << '\n';
    // The path of the copy of the previous database is printed whenever there is one, including
    // when the restore then fails.
    if (!run.safetyCopy().isEmpty())
        io.out << "Cópia do banco de dados anterior: " << run.safetyCopy() << '\n';
    if (outcome == zul::RestoreRun::Outcome::Restored) {
        // Summary counts: tables and rows merged, files copied and files kept.
        io.out << run.tablesMerged().size() << " tabela(s), " << run.rowsMerged() << " linha(s) importadas; "
               << run.filesCopied() << " arquivo(s) copiados, " << run.filesKept() << " já existentes mantidos.\n";
        // Catalogue message 13 ends a successful restore.
        io.out << catalogueText(s.catalogue, 13) << '\n';
        return Ok;
    }
    // Each catalogue message tied to a failed outcome gets its own line, followed by RestoreRun's
    // error text when there is one.
    for (int m : zul::RestoreRun::messages(outcome))
        io.err << "zulctl restore: " << catalogueText(s.catalogue, m) << '\n';
    if (!run.errorString().isEmpty())
        io.err << run.errorString() << '\n';
    return Failure;
}

const Registration reg({QStringLiteral("restore"), QStringLiteral("restaura uma cópia de segurança ou exportação"),
                        QStringLiteral("Uso: zulctl restore ARQUIVO\n\n"
                                       "Junta aos dados da instalação as tabelas da cópia ARQUIVO (de zulctl backup,\n"
                                       "da Cópia de Segurança ou de uma exportação de ZIV): cada linha da cópia\n"
                                       "substitui, campo a campo, a linha de mesma chave; as demais linhas ficam.\n"
                                       "Os arquivos da cópia que ainda não existem na pasta de arquivos são\n"
                                       "copiados. Antes, o banco de dados atual é copiado para a pasta backup.\n"
                                       "Tudo ou nada: uma falha deixa os dados como estavam. Uma cópia de versão\n"
                                       "mais nova das tabelas é recusada. Nenhum outro programa pode estar usando\n"
                                       "a pasta de dados.\n\n"
                                       "Saída: 0 restaurada; 2 argumentos errados; 3 não restaurada.\n"),
                        runRestore});

} // namespace
} // namespace zulctl
