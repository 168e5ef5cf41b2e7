#include "zulctl/datasafetyio.h"

#include "registers/database.h"

#include <memory>

namespace zulctl {

bool openDataSafety(const QString &command, DataSafetyIo *out, Io &io)
{
    QString error;
    out->folders = zul::DataSafetyFolders::fromSettings(&error);
    if (!error.isEmpty() || !out->folders.problem().isEmpty()) {
        io.err << "zulctl " << command << ": " << (error.isEmpty() ? out->folders.problem() : error) << '\n';
        return false;
    }
    // The catalogue is read through a brief shared hold, before the run holds the folder alone.
    zul::Database db;
    if (db.open(out->folders.dirDados))
        out->catalogue.load(db.db());
    return true;
}

QString catalogueText(const zul::MessageCatalogue &catalogue, int id, const QVariantList &args)
{
    if (!catalogue.contains(id))
        return QStringLiteral("Mensagem %1").arg(id);
    return catalogue.GetErrorMessage(id, args);
}

zul::RunControl consoleControl(Io &io)
{
    zul::RunControl control;
    // Only the stages: the per-table texts a window shows in a label would flood a terminal.
    auto last = std::make_shared<QString>();
    control.status = [&io, last](const QString &text) {
        const QString stage = text.section(QLatin1Char(' '), 0, 1);
        if (stage == *last)
            return;
        *last = stage;
        io.out << text << '\n';
        io.out.flush();
    };
    control.log = [&io](const QString &line) {
        if (line.startsWith(QLatin1String("Verificando tabela ")))
            return;
        io.out << line << '\n';
        io.out.flush();
    };
    return control;
}

} // namespace zulctl
