/*
 * Checks one raw archive entry name and turns it into its plain form: folder, relative path, and
 * whether it names a directory. The checks run in a fixed order. Slashes are unified first, then
 * whole-name checks run, then each "/"-separated part is checked, then the first part must be one
 * of the two folders.
 */
#include "shell/backup/archiveentryname.h"

#include <QStringList>

namespace zul {

std::optional<ArchiveEntryName> normaliseEntryName(const QString &raw, QString *why)
{
    auto refuse = [&](const QString &reason) -> std::optional<ArchiveEntryName> {
        *why = QStringLiteral("Nome inaceitável na cópia (\"%1\"): %2.").arg(raw, reason);
        return std::nullopt;
    };
    QString name = raw;
    // Converting first means every later check sees only "/", so "Dados\x\..\y" is refused for its
    // ".." part like "Dados/x/../y".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return refuse(QStringLiteral("nome vazio"));
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return refuse(QStringLiteral("caractere de controle"));
    if (name.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("caminho absoluto"));
    // This runs after the slash conversion, so "C:x" and "c:\x" are both caught.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return refuse(QStringLiteral("letra de unidade"));
    ArchiveEntryName out;
    // Chopping the one trailing "/" keeps split from producing an empty last part, so "Dados/a/"
    // gives parts "Dados", "a". "Dados/a//" still leaves an empty part and is refused.
    out.directory = name.endsWith(QLatin1Char('/'));
    if (out.directory)
        name.chop(1);
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &p : parts) {
        if (p.isEmpty())
            return refuse(QStringLiteral("parte vazia"));
        if (p == QLatin1String("..") || p == QLatin1String("."))
            return refuse(QStringLiteral("\"%1\" no caminho").arg(p));
        if (p.contains(QLatin1Char(':')))
            return refuse(QStringLiteral("\":\" no caminho"));
    }
    // Whatever case the archive uses, folder gets the canonical spelling, so "DADOS/x" becomes
    // folder "Dados", relative "x".
    if (parts.first().compare(QLatin1String("Dados"), Qt::CaseInsensitive) == 0)
        out.folder = QStringLiteral("Dados");
    else if (parts.first().compare(QLatin1String("Arquivos"), Qt::CaseInsensitive) == 0)
        out.folder = QStringLiteral("Arquivos");
    else
        return refuse(QStringLiteral("fora das pastas Dados e Arquivos"));
    // A bare "Dados" without the trailing "/" would be a file standing where the folder goes.
    // "Dados/" is accepted, with relative left empty.
    if (parts.size() == 1 && !out.directory)
        return refuse(QStringLiteral("arquivo no lugar de uma pasta"));
    out.relative = parts.mid(1).join(QLatin1Char('/'));
    return out;
}

} // namespace zul
