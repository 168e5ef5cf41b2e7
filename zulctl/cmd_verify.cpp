// zulctl verify: the integrity check of every table, and with --repair the repair.

#include "zulctl/command.h"
#include "zulctl/datasafetyio.h"

#include "shell/backup/repairrun.h"

namespace zulctl {
namespace {

// "--repair" is the only argument accepted; anything else returns Usage.
int runVerify(const QStringList &args, Io &io)
{
    bool repair = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--repair")) {
            repair = true;
        } else {
            io.err << "zulctl verify: argumento inesperado \"" << a << "\".\n";
            return Usage;
        }
    }
    DataSafetyIo s;
    // openDataSafety writes its own message when the folders cannot be used.
    if (!openDataSafety(QStringLiteral("verify"), &s, io))
        return Failure;
    zul::RepairRun run;
    // consoleControl passes on only stage changes and skips the per-table "Verificando tabela" log
    // lines.
    const auto outcome = run.run(s.folders, repair, consoleControl(io));
    // Falls back to "Mensagem N" when the catalogue lacks the outcome's message, for instance when
    // it could not be loaded.
    const QString text = catalogueText(s.catalogue, zul::RepairRun::message(outcome));
    switch (outcome) {
    case zul::RepairRun::Outcome::Sound:
    case zul::RepairRun::Outcome::Repaired:
        io.out << text << '\n';
        return Ok;
    case zul::RepairRun::Outcome::ProblemsRemain:
        // Without --repair the damaged tables are listed instead, for example "Tabelas com
        // problemas: A, B. Use --repair para repará-las."
        io.out << (repair ? text : QStringLiteral("Tabelas com problemas: %1. Use --repair para repará-las.")
                                        .arg(run.damagedTables().join(QStringLiteral(", "))))
               << '\n';
        return Findings;
    // Any other outcome prints the text, plus errorString() when it is not empty, and returns
    // Failure.
    default:
        io.err << "zulctl verify: " << text << '\n';
        if (!run.errorString().isEmpty())
            io.err << run.errorString() << '\n';
        return Failure;
    }
}

const Registration reg({QStringLiteral("verify"), QStringLiteral("verifica (e repara) o banco de dados"),
                        QStringLiteral("Uso: zulctl verify [--repair]\n\n"
                                       "Verifica cada tabela do banco de dados da instalação. Com --repair, recria\n"
                                       "os índices das tabelas com problemas e, se não bastar, reconstrói o banco\n"
                                       "com todas as linhas legíveis, depois de copiar o arquivo danificado para a\n"
                                       "pasta backup; em seguida executa os scripts de índices (*.conf da pasta de\n"
                                       "dados, exceto Backup.conf). Nenhum outro programa pode estar usando a pasta\n"
                                       "de dados.\n\n"
                                       "Saída: 0 sem problemas (ou todos reparados); 1 restam problemas; 2\n"
                                       "argumentos errados; 3 pasta em uso ou falha.\n"),
                        runVerify});

} // namespace
} // namespace zulctl
