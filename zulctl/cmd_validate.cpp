// zulctl validate: the validation run of the "Validar ZIV" window, for scripts. Standard output
// carries the report exactly as the window shows it; progress and failures go to standard error.

#include "zulctl/command.h"
#include "zulctl/session.h"

#include "runtime/rule.h"
#include "declaration/validation/validacaorun.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace zulctl {
namespace {

// Prefix for every message this command writes to the error stream.
const char kName[] = "zulctl validate: ";

// The declarations named on the command line, in the order given and each once. Every argument
// that does not name a declaration that can be validated is described in *problems.
QList<zul::DeclarationKey> keysFromArguments(const QSqlDatabase &db, const QStringList &args, QStringList *problems)
{
    QList<zul::DeclarationKey> keys;
    zul::ZivStore store(db);
    // removeDuplicates keeps the first occurrence, so "A B A" is checked as A then B.
    QStringList unique = args;
    unique.removeDuplicates();
    for (const QString &arg : unique) {
        zul::DeclarationKey key;
        // A malformed key is recorded and skipped rather than returned at once, so every bad
        // argument is reported in one run.
        if (!zul::DeclarationKey::fromChave(arg, &key)) {
            *problems << QStringLiteral("chave inválida \"%1\": são 18 dígitos (inscrição, ano, mês inicial, "
                                        "mês final e tipo).")
                             .arg(arg);
            continue;
        }
        // The store error is tested before the header is checked for emptiness, so a database
        // failure is not misreported as a missing declaration.
        const QSqlRecord header = store.header(key);
        if (!store.errorString().isEmpty()) {
            *problems << QStringLiteral("%1: %2").arg(arg, store.errorString());
            continue;
        }
        if (header.isEmpty()) {
            *problems << QStringLiteral("%1: não há ZIV com esta chave (%2).").arg(arg, key.display());
            continue;
        }
        // A generated declaration has left the validation: validating it again would take it
        // back to "N" and offer it for a second generation.
        if (header.value(QStringLiteral("Ziv_Gerada")).toString() == zul::ZivStatus::Gerada) {
            *problems << QStringLiteral("%1: a ZIV %2 já foi gerada e não é validada de novo.").arg(arg, key.display());
            continue;
        }
        // Only keys that passed every check are kept.
        keys << key;
    }
    return keys;
}

// Whether the stream writes to a terminal (progress is only shown there).
bool isTerminal(QTextStream &s)
{
    // Only a QFile-backed stream can be a terminal. Any other device, or none, gives false.
    const auto *file = qobject_cast<QFile *>(s.device());
    // A closed file has handle -1, which is tested before isatty is called.
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

int runValidate(const QStringList &args, Io &io)
{
    // Every dash-led argument is refused, since keys are digits only; "--help" has already been
    // handled by runCommandLine.
    for (const QString &a : args) {
        if (a.startsWith(QLatin1Char('-'))) {
            io.err << kName << "opção desconhecida \"" << a << "\". Veja \"zulctl validate --help\".\n";
            return Usage;
        }
    }
    Session session;
    // Any failure here returns Failure without this function writing a message.
    if (!openSession(QStringLiteral("validate"), session, io))
        return Failure;
    const QSqlDatabase db = session.db.db();
    const zul::MessageCatalogue &catalogue = session.catalogue;

    QList<zul::DeclarationKey> keys;
    // With no arguments, every validation candidate is taken in the order the function returns
    // them.
    if (args.isEmpty()) {
        QString why;
        for (const zul::ValidationCandidate &v : zul::validationCandidates(db, QString(), false, &why))
            keys << v.key;
        // The error is checked after the loop, so a read problem gives Failure even if some keys
        // came back.
        if (!why.isEmpty()) {
            io.err << kName << "não foi possível ler as ZIVs: " << why << '\n';
            return Failure;
        }
        // Having nothing pending is not an error; the run still goes ahead with an empty list.
        if (keys.isEmpty())
            io.err << "Nenhuma ZIV pendente de validação.\n";
    } else {
        QStringList problems;
        keys = keysFromArguments(db, args, &problems);
        // A single problem blocks the whole validation and returns Usage.
        if (!problems.isEmpty()) {
            for (const QString &p : problems)
                io.err << kName << p << '\n';
            io.err << "Nenhuma ZIV foi validada.\n";
            return Usage;
        }
    }

    const zul::Clock clock{};
    zul::ValidationRun run(db, catalogue, clock);
    // Lines and failures are written as they come; nothing is kept per declaration to the end.
    run.setKeepResults(false);
    // Report lines go to standard output. That stream is flushed once, after the run.
    run.onLine = [&](const QString &line) { io.out << line << '\n'; };
    bool anyFailure = false;
    // A failed write only sets anyFailure and is reported; the run goes on with the remaining
    // declarations.
    run.onItem = [&](const zul::ValidationResult::Item &item) {
        if (item.failure.isEmpty())
            return;
        anyFailure = true;
        io.err << kName << "a situação da ZIV " << item.key.display() << " não foi gravada: " << item.failure << '\n';
    };
    // Progress is drawn only when the error stream is a terminal.
    if (isTerminal(io.err)) {
        // One overwritten line, redrawn when the declaration changes or every tenth of a second.
        run.onProgress = [&io, shown = QElapsedTimer(), lastIndex = -1](const zul::ValidationProgress &p) mutable {
            // A redraw is skipped only for the same index within 100 ms while not finished. For
            // example, index 3 again after 40 ms is skipped, but index 4 draws at once.
            if (p.index == lastIndex && shown.isValid() && shown.elapsed() < 100 && p.index < p.count)
                return;
            lastIndex = p.index;
            shown.start();
            // qMin stops the final call, where index equals count, from showing count+1 over
            // count.
            const QString text = QStringLiteral("[%1/%2] Inscrição: %3  Verificando: %4  ZIVs Verificadas: %5  Erros Encontrados: %6")
                                     .arg(qMin(p.index + 1, p.count))
                                     .arg(p.count)
                                     .arg(p.inscricaoMascarada, p.section)
                                     .arg(p.verified, 4)
                                     .arg(p.errors, 4);
            // The carriage return plus padding to 110 columns lets a shorter line fully cover a
            // longer earlier one.
            io.err << '\r' << text.leftJustified(110) << Qt::flush;
        };
    }
    const zul::ValidationResult result = run.run(keys);
    // The progress line is blanked only when progress was installed, so a non-terminal stream gets
    // no stray spaces.
    if (run.onProgress)
        io.err << '\r' << QString(110, QLatin1Char(' ')) << '\r' << Qt::flush;
    io.out.flush();

    // A database failure outranks validation findings.
    if (result.failed || anyFailure)
        return Failure;
    // Any declaration left with errors gives Findings.
    return result.withErrors > 0 ? Findings : Ok;
}

// Registers "validate" in commands() during static initialisation.
const Registration reg({QStringLiteral("validate"), QStringLiteral("valida ZIVs e imprime o relatório da validação"),
                        QStringLiteral(
                            "Uso: zulctl validate [CHAVE ...]\n\n"
                            "Valida ZIVs como a janela \"Validar ZIV\": aplica as regras de validação,\n"
                            "escreve o relatório na saída padrão, linha a linha como a janela o mostra,\n"
                            "e grava a situação de cada ZIV: \"N\" (Validada) quando não teve erro,\n"
                            "\"?\" (Pendente) quando teve.\n\n"
                            "Sem argumentos, valida todas as ZIVs que a tela de seleção lista (nem\n"
                            "validadas nem geradas), na ordem da lista.\n\n"
                            "Com uma ou mais CHAVEs valida só essas, na ordem dada (uma chave repetida\n"
                            "vale uma vez). A chave tem 18 dígitos, como na fila de entrega: inscrição\n"
                            "(9), ano (4), mês inicial (2), mês final (2) e tipo (1); por exemplo\n"
                            "283456787200400031 é a ZIV Normal de 2004, meses 00 a 03, da inscrição\n"
                            "28.345.678-7. Uma ZIV já validada pode ser validada de novo; uma ZIV já\n"
                            "gerada, não. Se alguma chave for malformada, não existir ou for de uma ZIV\n"
                            "já gerada, nenhuma ZIV é validada: cada problema é descrito na saída de\n"
                            "erro e a saída é 2.\n\n"
                            "O progresso aparece na saída de erro quando ela é um terminal.\n\n"
                            "Saída:\n"
                            "  0  nenhuma ZIV ficou com erros (\"ZIVs COM ERROS: 0\"): houve no máximo\n"
                            "     alertas, ou a linha de erro 1285 (e-mail de contato de uma retificadora),\n"
                            "     que soma ao TOTAL DE ERROS mas não retém a ZIV\n"
                            "  1  alguma ZIV ficou com erros\n"
                            "  2  argumento inválido; nada foi validado\n"
                            "  3  falta a configuração ou a pasta de dados, ou o banco de dados falhou;\n"
                            "     a ZIV em que a falha ocorreu mantém a situação anterior\n"),
                        runValidate});

} // namespace
} // namespace zulctl
