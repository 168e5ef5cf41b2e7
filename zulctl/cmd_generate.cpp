// zulctl generate: delivery files and receipts of validated declarations, queued for delivery.

#include "zulctl/command.h"

#include "declaration/file/geracaorun.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

namespace zulctl {
namespace {

int runGenerate(const QStringList &args, Io &io)
{
    QList<zul::DeclarationKey> keys;
    for (const QString &a : args) {
        zul::DeclarationKey k;
        if (!zul::DeclarationKey::fromChave(a, &k)) {
            io.err << "zulctl generate: \"" << a
                   << "\" não é uma chave de declaração (18 dígitos: inscrição, ano, mês inicial, mês final, "
                      "tipo).\n";
            return Usage;
        }
        if (!keys.contains(k))
            keys.append(k);
    }

    QString error;
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl generate: " << error << '\n';
        return Failure;
    }
    zul::Database db;
    if (!db.open(zul::DirDados)) {
        io.err << "zulctl generate: a pasta de dados " << zul::DirDados << " não pôde ser aberta: " << db.errorString()
               << "\n(use \"zulctl init\" para prepará-la)\n";
        return Failure;
    }
    zul::MessageCatalogue catalogue;
    if (!catalogue.load(db.db(), &error)) {
        io.err << "zulctl generate: o catálogo de mensagens não pôde ser lido: " << error << '\n';
        return Failure;
    }

    if (args.isEmpty()) {
        QList<zul::GenerationCandidate> candidates;
        if (!zul::generationCandidates(db.db(), &candidates, &error)) {
            io.err << "zulctl generate: as declarações validadas não puderam ser lidas: " << error << '\n';
            return Failure;
        }
        for (const zul::GenerationCandidate &c : candidates)
            keys.append(c.key);
        if (keys.isEmpty()) {
            io.out << "Nenhuma declaração validada (situação \"N\") para gerar.\n";
            return Ok;
        }
    }

    zul::GenerationRun run(db.db(), catalogue);
    run.setFolder(zul::DirArquivos);
    // A batch goes on past a declaration that cannot be generated; each one is reported.
    run.setStopOnFailure(false);
    const zul::GenerationResult result = run.run(keys);

    for (const zul::GenerationItem &item : result.items) {
        if (item.generated)
            io.out << item.key.chave() << "  " << item.fileName << "  " << item.receiptName << '\n';
        else
            io.out << item.key.chave() << "  não gerada\n";
    }
    io.out.flush();
    for (const zul::GenerationItem &item : result.items)
        if (!item.generated)
            io.err << item.failure << '\n';

    const int generated = result.generatedCount();
    const int asked = int(keys.size());
    if (result.allGenerated()) {
        io.out << generated << (generated == 1 ? " declaração gerada" : " declarações geradas") << " em "
               << zul::DirArquivos << '\n';
        for (const zul::GenerationMessage &m : result.messages)
            io.out << m.text << '\n';
        return Ok;
    }
    io.err << "zulctl generate: " << asked - generated << " de " << asked
           << (asked == 1 ? " declaração não foi gerada" : " declarações não foram geradas")
           << "; elas continuam na situação \"N\" e fora da fila de entrega.\n";
    for (const zul::GenerationMessage &m : result.messages)
        if (m.error) {
            io.err << m.text << '\n';
            break;
        }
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
                    "Uma declaração que não pode ser gerada continua na situação \"N\", sem arquivo novo e fora\n"
                    "da fila; o motivo é escrito na saída de erros e as demais seguem.\n\n"
                    "Saída: 0 quando todas foram geradas; outro valor com uma mensagem caso contrário.\n"),
     runGenerate});

} // namespace
} // namespace zulctl
