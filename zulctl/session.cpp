/*
 * Opens a command's session step by step, stopping at the first failure: the settings file must
 * exist, the globals are initialised, the data folder is opened, then its message catalogue is
 * loaded from that database. Long arguments are shortened before being echoed.
 */
#include "zulctl/session.h"

#include "runtime/folders.h"
#include "runtime/settings.h"

#include <QFileInfo>

namespace zulctl {

bool openSession(const QString &command, Session &s, Io &io)
{
    const QString prefix = QStringLiteral("zulctl %1: ").arg(command);
    if (!QFileInfo::exists(zul::settingsFilePath())) {
        io.err << prefix << "arquivo de configuração não encontrado: " << zul::settingsFilePath()
               << "\nExecute \"zulctl init\" para preparar a instalação.\n";
        return false;
    }
    QString error;
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << prefix << error << '\n';
        return false;
    }
    // zul::DirDados is read only after InicializarVariaveisGlobais succeeded.
    if (!s.db.open(zul::DirDados)) {
        io.err << prefix << "a pasta de dados " << zul::DirDados << " não pôde ser aberta: " << s.db.errorString()
               << '\n';
        return false;
    }
    if (!s.catalogue.load(s.db.db(), &error)) {
        io.err << prefix << "o catálogo de mensagens não pôde ser lido: " << error << '\n';
        return false;
    }
    return true;
}

QString shownArgument(const QString &arg)
{
    constexpr int kMax = 40;
    // A 50-character argument shows as its first 40 characters followed by "… (50 caracteres)".
    return arg.size() <= kMax ? arg : arg.left(kMax) + QStringLiteral("… (%1 caracteres)").arg(arg.size());
}

} // namespace zulctl
