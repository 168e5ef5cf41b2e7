// zulctl generate: delivery files and receipts of validated declarations, queued for delivery.

#include "zulctl/command.h"
#include "zulctl/session.h"

#include "declaration/file/geracaorun.h"
#include "declaration/store/zivstatus.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

namespace zulctl {
namespace {

// An empty status is shown as "inexistente". A known code is shown as its quoted text and an
// unknown code quoted as is, so "X" with no text gives "\"X\"".
QString statusShown(const QString &status)
{
    if (status.isEmpty())
        return QStringLiteral("inexistente");
    const QString text = zul::ZivStatus::text(status);
    return text.isEmpty() ? QStringLiteral("\"%1\"").arg(status) : QStringLiteral("\"%1\"").arg(text);
}

int runGenerate(const QStringList &args, Io &io)
{
    QList<zul::DeclarationKey> keys;
    for (const QString &a : args) {
        // Every argument starting with '-' is refused, so this command takes no options at all.
        if (a.startsWith(QLatin1Char('-'))) {
            io.err << "zulctl generate: opção desconhecida \"" << shownArgument(a)
                   << "\". Veja \"zulctl generate --help\".\n";
            return Usage;
        }
        zul::DeclarationKey k;
        if (!zul::DeclarationKey::fromChave(a, &k)) {
            io.err << "zulctl generate: \"" << shownArgument(a)
                   << "\" não é uma chave de declaração (18 dígitos: inscrição, ano, mês inicial, mês final, "
                      "tipo).\n";
            return Usage;
        }
        // Repeated keys are dropped, keeping the first occurrence's position, so each declaration
        // is generated and counted once.
        if (!keys.contains(k))
            keys.append(k);
    }

    Session session;
    if (!openSession(QStringLiteral("generate"), session, io))
        return Failure;
    const QSqlDatabase db = session.db.db();

    // With no arguments keys is still empty here, so it is filled only from the validated
    // candidates.
    if (args.isEmpty()) {
        QList<zul::GenerationCandidate> candidates;
        QString error;
        if (!zul::generationCandidates(db, &candidates, &error)) {
            io.err << "zulctl generate: as declarações validadas não puderam ser lidas: " << error << '\n';
            return Failure;
        }
        for (const zul::GenerationCandidate &c : candidates)
            keys.append(c.key);
        if (keys.isEmpty()) {
            io.out << "Nenhuma declaração validada (situação \"N\") para gerar.\n";
            return Ok;
        }
    } else {
        // A key that names no declaration is a mistake on the command line, as in validate.
        zul::ZivStore store(db);
        // Every key is checked before any generation starts, so one unknown key returns Usage with
        // nothing generated.
        for (const zul::DeclarationKey &k : std::as_const(keys)) {
            if (!store.exists(k)) {
                io.err << "zulctl generate: " << k.chave() << ": não há ZIV com esta chave (" << k.display()
                       << ").\n";
                return Usage;
            }
        }
    }

    zul::GenerationRun run(db, session.catalogue);
    run.setFolder(zul::DirArquivos);
    // The lock file derived from the data folder is what keeps a second concurrent generation on
    // the same folder from running.
    run.setLockFile(zul::GenerationRun::lockFileOf(zul::DirDados));
    // A batch goes on past a declaration that cannot be generated; each one is reported.
    run.setStopOnFailure(false);
    // Items are not kept in the result, so onItem below is the only place each declaration's
    // outcome is seen.
    run.setKeepItems(false);
    // Each declaration is told as soon as it is done: nothing is kept to the end of the run.
    int done = 0;
    // A failure flushes standard output before writing the reason to standard error, and flushes
    // that too. This keeps each status line and its reason in order on a shared terminal.
    run.onItem = [&](const zul::GenerationItem &item) {
        if (item.generated) {
            ++done;
            io.out << item.key.chave() << "  " << item.fileName << "  " << item.receiptName << '\n';
        } else {
            io.out << item.key.chave() << "  não gerada (situação " << statusShown(item.status) << ")\n";
            io.out.flush();
            io.err << item.failure << '\n';
            io.err.flush();
        }
    };
    const zul::GenerationResult result = run.run(keys);
    io.out.flush();
    // These are files left by an earlier interrupted generation, removed by this run and reported
    // on standard error.
    for (const QString &name : result.cleared)
        io.err << "zulctl generate: arquivo " << name << " de uma geração interrompida foi removido.\n";
    // A run error returns Failure even when some declarations were already generated and printed.
    if (!result.runError.isEmpty()) {
        io.err << "zulctl generate: " << result.runError << '\n';
        return Failure;
    }

    // asked counts the deduplicated keys. With 3 asked and 2 done the message reads "1 de 3
    // declarações não foram geradas"; the plural follows asked, not the difference.
    const int asked = int(keys.size());
    if (result.allGenerated()) {
        io.out << done << (done == 1 ? " declaração gerada" : " declarações geradas") << " em " << zul::DirArquivos
               << '\n';
        // The run's closing messages are printed only when every declaration was generated.
        for (const zul::GenerationMessage &m : result.messages)
            io.out << m.text << '\n';
        return Ok;
    }
    io.err << "zulctl generate: " << asked - done << " de " << asked
           << (asked == 1 ? " declaração não foi gerada" : " declarações não foram geradas")
           << "; cada uma está na situação indicada acima, sem arquivo novo.\n";
    return Failure;
}

const Registration reg(
    {QStringLiteral("generate"), QStringLiteral("gera os arquivos de entrega e protocolos das ZIVs validadas"),
     QStringLiteral("Uso: zulctl generate [chave ...]\n\n"
                    "Gera o arquivo de entrega (G...) e o protocolo (P..., um PDF) de cada declaração validada\n"
                    "(situação \"N\") na pasta de arquivos da instalação, marca a declaração como gerada (\"G\")\n"
                    "e a coloca na fila de entrega.\n"
                    "Sem argumentos, gera todas as declarações validadas; com chaves de 18 dígitos (inscrição,\n"
                    "ano, mês inicial, mês final, tipo: 281234567200800061), só essas.\n\n"
                    "Escreve uma linha por declaração: chave, arquivo e protocolo.\n"
                    "Uma declaração que não pode ser gerada fica como estava, sem arquivo novo; a linha dela\n"
                    "diz a sua situação, o motivo vai para a saída de erros e as demais seguem.\n"
                    "Só uma geração por pasta de dados corre de cada vez.\n\n"
                    "Saída: 0 quando todas foram geradas; 2 para uma chave malformada ou sem declaração;\n"
                    "3 quando alguma não foi gerada.\n"),
     runGenerate});

} // namespace
} // namespace zulctl
