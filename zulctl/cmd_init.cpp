// zulctl init: the settings file, the installation folders and a seeded data folder.

#include "zulctl/command.h"

#include "registers/datafolder.h"
#include "runtime/folders.h"
#include "runtime/settings.h"

namespace zulctl {
namespace {

// Each step runs only if the one before succeeded, and the first error returns Failure. Every step
// reports what it created, so a repeated run can tell that nothing changed.
int runInit(const QStringList &args, Io &io)
{
    if (!args.isEmpty()) {
        io.err << "zulctl init: argumento inesperado \"" << args.first() << "\".\n";
        return Usage;
    }
    bool createdSettings = false;
    QString error;
    // The settings file is created only when missing, and createdSettings tells which case
    // happened.
    if (!zul::ensureSettingsFile(&createdSettings, &error)) {
        io.err << "zulctl init: " << error << '\n';
        return Failure;
    }
    if (createdSettings)
        io.out << "Arquivo de configuração criado: " << zul::settingsFilePath() << '\n';
    // This runs after the settings file is ensured, so it reads a file that exists by now.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl init: " << error << '\n';
        return Failure;
    }
    QStringList createdFolders;
    // createdFolders receives only the folders that did not exist before.
    if (!zul::criarPastas(&createdFolders, &error)) {
        io.err << "zulctl init: " << error << '\n';
        return Failure;
    }
    for (const QString &f : createdFolders)
        io.out << "Pasta criada: " << f << '\n';

    zul::DataFolderReport report;
    const QString referenceData = zul::DataFolder::referenceDataDir();
    // The report says whether the database was created and which tables were created or seeded,
    // with the seeded row count.
    if (!zul::DataFolder::initialize(zul::DirDados, referenceData, &report, &error)) {
        io.err << "zulctl init: não foi possível preparar a pasta de dados: " << error << '\n';
        return Failure;
    }
    // The database path is DirDados followed directly by "zul.db", so the message relies on
    // DirDados ending with a separator.
    if (report.createdDatabase)
        io.out << "Banco de dados criado: " << zul::DirDados << "zul.db\n";
    if (!report.createdTables.isEmpty())
        io.out << "Tabelas criadas: " << report.createdTables.size() << " (" << report.seededTables.size()
               << " com dados de referência, " << report.seededRows << " linhas)\n";
    if (!report.seededTables.isEmpty())
        io.out << "Dados de referência lidos de: " << referenceData << '\n';
    // Only a new settings file, new folders or new tables count as changes; with none of these the
    // installation is reported as already ready.
    if (!createdSettings && createdFolders.isEmpty() && report.createdTables.isEmpty())
        io.out << "A instalação em " << zul::DirZUL << " já está pronta; nada foi alterado.\n";
    else
        io.out << "Instalação pronta em " << zul::DirZUL << '\n';
    return Ok;
}

const Registration reg({QStringLiteral("init"), QStringLiteral("prepara a instalação e a pasta de dados"),
                        QStringLiteral("Uso: zulctl init\n\n"
                                       "Cria o arquivo de configuração quando não existe (em $ZUL_SETTINGS ou\n"
                                       "~/.config/KORV/ZUL.ini, com Path=~/.local/share/KORV/ZUL/), a pasta de\n"
                                       "instalação indicada por Path com suas sete subpastas e o banco de dados\n"
                                       "dados/zul.db com todas as tabelas e os dados de referência.\n"
                                       "Uma segunda execução não altera nada e o informa.\n\n"
                                       "Saída: 0 em sucesso; outro valor com uma mensagem em caso de erro.\n"),
                        runInit});

} // namespace
} // namespace zulctl
