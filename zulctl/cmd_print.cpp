// zulctl print: the declaration print of ZIV's "Relatório > ZIV" written as PDF files, for
// keeping declarations on file or printing them elsewhere.

#include "zulctl/command.h"
#include "zulctl/session.h"

#include "declaration/print/relziv.h"
#include "runtime/report/reportrenderer.h"

#include <QDir>

namespace zulctl {
namespace {

// Prefix for every message this command writes to the error stream, so a script can tell which
// command complained.
const char kName[] = "zulctl print: ";

// Parses and checks every argument and key before opening the installation, so an argument error
// (Usage) writes nothing. Once the session is open, a key that fails is counted and the loop moves
// on, so the other declarations are still written.
int runPrint(const QStringList &args, Io &io)
{
    // Exactly one of pdf and dir must be set: pdf names the single output file, and dir names a
    // folder that gets one file per key.
    QString pdf;
    QString dir;
    QStringList keys;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--pdf") || a == QLatin1String("--dir")) {
            // A flag given as the last argument has no value to take, so it is refused rather than
            // reading past the list.
            if (i + 1 >= args.size()) {
                io.err << kName << "falta o arquivo depois de " << a << ".\n";
                return Usage;
            }
            (a == QLatin1String("--pdf") ? pdf : dir) = args.at(++i);
        } else if (a.startsWith(QLatin1Char('-'))) {
            // Any other argument starting with '-' is treated as an unknown option, so a key can
            // never begin with a dash.
            io.err << kName << "opção desconhecida \"" << shownArgument(a) << "\". Veja \"zulctl print --help\".\n";
            return Usage;
        } else {
            // Every remaining argument is taken as a declaration key; it is checked only after the
            // loop.
            keys << a;
        }
    }
    // The same key given twice is printed once. Without this, in --dir mode the same file would be
    // written twice.
    keys.removeDuplicates();
    // Three cases are refused: no key; both or neither of --pdf and --dir (pdf.isEmpty() equals
    // dir.isEmpty()); and --pdf with more than one key. For example, "print K1 K2 --pdf a.pdf" has
    // keys.size() == 2 and returns Usage.
    if (keys.isEmpty() || pdf.isEmpty() == dir.isEmpty() || (!pdf.isEmpty() && keys.size() != 1)) {
        io.err << kName << "use \"zulctl print CHAVE --pdf ARQUIVO\" ou \"zulctl print CHAVE... --dir PASTA\".\n";
        return Usage;
    }
    // All keys are parsed up front, so a single malformed key stops the command before any PDF
    // exists.
    QList<zul::DeclarationKey> parsed;
    for (const QString &k : keys) {
        zul::DeclarationKey key;
        if (!zul::DeclarationKey::fromChave(k, &key)) {
            io.err << kName << "chave inválida \"" << shownArgument(k)
                   << "\": são 18 dígitos (inscrição, ano, mês inicial, mês final e tipo).\n";
            return Usage;
        }
        parsed << key;
    }
    // The folder is checked but never created, so a missing folder is an argument error, not a
    // failure for each key.
    if (!dir.isEmpty() && !QDir(dir).exists()) {
        io.err << kName << "a pasta " << dir << " não existe.\n";
        return Usage;
    }

    Session session;
    if (!openSession(QStringLiteral("print"), session, io))
        return Failure;
    // One composer is built on the session's database and reused for every key.
    zul::TRel_ComporZIV composite(session.db.db());
    int failures = 0;
    for (const zul::DeclarationKey &key : parsed) {
        // In --dir mode the file is the key's chave() plus ".pdf" inside dir; in --pdf mode it is
        // the given path as typed.
        const QString path = pdf.isEmpty() ? QDir(dir).filePath(key.chave() + QStringLiteral(".pdf")) : pdf;
        QList<zul::report::Report> pages;
        QString error;
        // Short-circuit order matters: writePdf runs only when montar succeeded, and error holds
        // the message of whichever step failed.
        if (!composite.montar(key, &pages, &error) || !zul::report::writePdf(path, pages, &error)) {
            io.err << kName << key.display() << ": " << error << '\n';
            ++failures;
            continue;
        }
        // Only files that were written are listed on standard output, one path per line.
        io.out << path << '\n';
    }
    // One failed key is enough to make the exit code Failure, even if the others were written.
    return failures ? Failure : Ok;
}

// Registers the command's name, one-line summary, help text and handler.
const Registration reg({QStringLiteral("print"), QStringLiteral("imprime ZIVs em arquivos PDF"),
                        QStringLiteral(
                            "Uso: zulctl print CHAVE --pdf ARQUIVO\n"
                            "     zulctl print CHAVE [CHAVE ...] --dir PASTA\n\n"
                            "Imprime a ZIV como \"Relatório > ZIV\" do ZIV, em PDF: identificação,\n"
                            "CFOPs, apuração e as demais páginas que a ZIV tem (as duas páginas de\n"
                            "notas fiscais para o regime 3; o estoque e um demonstrativo quando a ZIV\n"
                            "os traz), em papel carta, numeradas em sequência.\n\n"
                            "Com --pdf grava a ZIV no ARQUIVO; com --dir grava cada ZIV em\n"
                            "PASTA/CHAVE.pdf. A chave tem 18 dígitos: inscrição (9), ano (4), mês\n"
                            "inicial (2), mês final (2) e tipo (1). Os arquivos gravados são listados\n"
                            "na saída padrão; um arquivo existente só é trocado por um inteiro.\n\n"
                            "Saída:\n"
                            "  0  todas as ZIVs impressas\n"
                            "  2  argumento inválido; nada foi impresso\n"
                            "  3  falta a configuração ou a pasta de dados, uma ZIV não existe ou um\n"
                            "     arquivo não pôde ser gravado (as demais ZIVs são impressas)\n"),
                        runPrint});

} // namespace
} // namespace zulctl
