// zulctl import: delivery files and the accounting systems' text files into the data folder.

#include "zulctl/command.h"

#include "declaration/import/importrun.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

#include <QFileInfo>

namespace zulctl {
namespace {

// Files are imported in the order given. One --kind applies to all of them, and a later --kind
// replaces an earlier one. Unknown options return Usage before the data folder is opened.
int runImport(const QStringList &args, Io &io)
{
    QStringList files;
    zul::ImportKind kind = zul::ImportKind::Unknown;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--kind") || a.startsWith(QLatin1String("--kind="))) {
            // The value comes from "--kind=v" or from the next argument, which is consumed. A
            // trailing "--kind" passes an empty name.
            const QString name = a.contains(QLatin1Char('=')) ? a.section(QLatin1Char('='), 1)
                                                               : (i + 1 < args.size() ? args[++i] : QString());
            kind = zul::importKindFromName(name);
            if (kind == zul::ImportKind::Unknown) {
                io.err << "zulctl import: tipo de arquivo \"" << name
                       << "\" desconhecido (use ziv, dados ou contribuintes).\n";
                return Usage;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            io.err << "zulctl import: opção desconhecida " << a << " (veja zulctl import --help).\n";
            return Usage;
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        io.err << "zulctl import: informe o arquivo ou os arquivos a importar (veja zulctl import --help).\n";
        return Usage;
    }

    QString error;
    // The globals are set up before DirDados is read.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl import: " << error << '\n';
        return Failure;
    }
    zul::Database db;
    if (!db.open(zul::DirDados)) {
        io.err << "zulctl import: a pasta de dados " << zul::DirDados << " não pôde ser aberta: " << db.errorString()
               << "\n(use \"zulctl init\" para prepará-la)\n";
        return Failure;
    }
    zul::MessageCatalogue catalogue;
    if (!catalogue.load(db.db(), &error)) {
        io.err << "zulctl import: o catálogo de mensagens não pôde ser lido: " << error << '\n';
        return Failure;
    }

    zul::ImportRun run(db.db());
    // A batch goes on past a file that stops; each one is reported.
    run.setStopOnFailure(false);
    QString current;
    // A "== path" header is written whenever a log line comes from a different file than the
    // previous line. Each file's lines therefore appear under its own header.
    run.onLog = [&](const QString &path, const QString &line) {
        if (path != current) {
            current = path;
            io.out << "== " << path << '\n';
        }
        io.out << line << '\n';
    };
    const QList<zul::ImportFileResult> results = run.run(files, kind);
    io.out.flush();

    // Declarations and taxpayers are summed over every result, failed ones included, since a
    // failed file keeps what was saved before it stopped.
    int failed = 0, declarations = 0, taxpayers = 0;
    for (const zul::ImportFileResult &r : results) {
        declarations += int(r.declarations.size());
        taxpayers += r.taxpayers;
        if (r.ok)
            continue;
        ++failed;
        io.err << r.path << ":\n";
        // A result without a stop shows only its path on standard error.
        if (r.stop)
            for (const QString &t : r.stop->texts(catalogue))
                io.err << "  " << t << '\n';
    }
    io.out << declarations << (declarations == 1 ? " declaração importada" : " declarações importadas");
    // The taxpayer count is added only when at least one was imported.
    if (taxpayers > 0)
        io.out << ", " << taxpayers << (taxpayers == 1 ? " contribuinte importado" : " contribuintes importados");
    io.out << ".\n";
    if (failed == 0)
        return Ok;
    // With two files and one failed this reads "1 de 2 arquivos não foram importados"; the plural
    // follows the file count.
    io.err << "zulctl import: " << failed << " de " << files.size()
           << (files.size() == 1 ? " arquivo não foi importado" : " arquivos não foram importados")
           << " por inteiro; a declaração em que cada um parou não foi gravada, as anteriores ficaram.\n";
    return Failure;
}

const Registration reg(
    {QStringLiteral("import"), QStringLiteral("importa arquivos de ZIV gerados e arquivos texto de contabilidade"),
     QStringLiteral("Uso: zulctl import [--kind ziv|dados|contribuintes] arquivo...\n\n"
                    "Importa para a pasta de dados, na ordem dada:\n"
                    "  ziv            arquivos de entrega gerados pelo ZIV (G...), que começam com <CABECALHO>;\n"
                    "                 a declaração fica na situação \"IT\" e o contribuinte, o contabilista e o\n"
                    "                 representante legal do arquivo são atualizados ou incluídos;\n"
                    "  dados          arquivo texto de declarações de um sistema de contabilidade (uma linha por\n"
                    "                 registro, com a chave da ZIV nas posições 1 a 18);\n"
                    "  contribuintes  arquivo texto de contribuintes (uma linha de 313 posições por contribuinte).\n"
                    "Sem --kind, o tipo de cada arquivo é reconhecido pelo conteúdo.\n\n"
                    "Escreve as linhas do registro de importação de cada arquivo. Cada declaração é gravada\n"
                    "inteira ou não é gravada: numa recusa, a declaração em que a importação parou não deixa\n"
                    "nada, as anteriores do mesmo arquivo ficam, e os arquivos seguintes são importados.\n"
                    "O motivo da parada (mensagem e número da linha) vai para a saída de erros.\n\n"
                    "Saída: 0 quando todos os arquivos foram importados por inteiro; 3 caso contrário.\n"),
     runImport});

} // namespace
} // namespace zulctl
