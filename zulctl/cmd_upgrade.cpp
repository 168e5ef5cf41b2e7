// zulctl upgrade: the upgrade of MoveBase without its window, for scripts and remote sessions.

#include "zulctl/command.h"

#include "movebase/upgraderun.h"
#include "runtime/folders.h"

namespace zulctl {
namespace {

// No arguments are accepted. Only the first extra one is named in the error.
int runUpgrade(const QStringList &args, Io &io)
{
    if (!args.isEmpty()) {
        io.err << "zulctl upgrade: argumento inesperado \"" << args.first() << "\".\n";
        return Usage;
    }
    QString error;
    // Runs before zul::DirDados, zul::DirBackup and zul::DirModulos are read below.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl upgrade: " << error << '\n';
        return Failure;
    }
    // Every progress line is written and flushed as the upgrade emits it.
    zul::UpgradeRun run([&io](const QString &line) {
        io.out << line << '\n';
        io.out.flush();
    });
    const zul::UpgradeRun::Outcome outcome = run.run({zul::DirDados, zul::DirBackup, zul::DirModulos});
    // The safety copies are listed whatever the outcome, failure included.
    for (const QString &copy : run.safetyCopies())
        io.out << "Cópia de segurança: " << copy << '\n';
    // Upgraded and AlreadyCurrent both count as success. Any other outcome prints errorString()
    // and returns Failure.
    switch (outcome) {
    case zul::UpgradeRun::Outcome::Upgraded:
    case zul::UpgradeRun::Outcome::AlreadyCurrent:
        return Ok;
    default:
        io.err << "zulctl upgrade: " << run.errorString() << '\n';
        return Failure;
    }
}

// Registers "upgrade" in commands() during static initialisation.
const Registration reg({QStringLiteral("upgrade"), QStringLiteral("atualiza uma pasta de dados de versão anterior"),
                        QStringLiteral("Uso: zulctl upgrade\n\n"
                                       "Faz o mesmo que o MoveBase, sem janela: leva a pasta de dados da instalação\n"
                                       "à estrutura de tabelas destes programas. Antes de alterar, grava na pasta\n"
                                       "de backup uma cópia (TABELA.db) de cada tabela que vai mudar. Todas as\n"
                                       "alterações formam uma só transação: uma falha desfaz tudo. Nenhum outro\n"
                                       "programa pode estar usando a pasta de dados. Uma pasta já atualizada não\n"
                                       "é alterada.\n\n"
                                       "Saída: 0 quando a pasta está atualizada; 3 quando está em uso ou a\n"
                                       "atualização falhou (nada foi alterado).\n"),
                        runUpgrade});

} // namespace
} // namespace zulctl
