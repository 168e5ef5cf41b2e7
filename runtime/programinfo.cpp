/*
 * Answers version and update-server questions: recognises the suite's program names, formats the
 * build version, and reads the update address.
 */
#include "runtime/programinfo.h"

#include "runtime/settings.h"

#include <QFileInfo>
#include <QSettings>

namespace zul {

bool IsProgramaDoSistema(const QString &exeFile)
{
    QString name = QFileInfo(exeFile).fileName();
    // Only the extension is case-insensitive, so "ZIV.EXE" matches but "ziv" does not.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    static const QStringList kPrograms = {
        QStringLiteral("ZUL"), QStringLiteral("ZUL_Mod"), QStringLiteral("ZIV"),
        QStringLiteral("MoveBase"), QStringLiteral("zulctl"),
    };
    return kPrograms.contains(name);
}

QString FormatarVersao(int v1, int v2, int v3, int v4)
{
    const auto part = [](int v) { return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0')); };
    return part(v1) + QLatin1Char('.') + part(v2) + QLatin1Char('.') + part(v3) + QLatin1Char('.') + part(v4);
}

QString GetVersionExe(const QString &pExeFile)
{
    QString path = pExeFile;
    // ".exe" is dropped only when the given name does not exist, so an existing file is checked
    // under its own name.
    if (!QFileInfo::exists(path) && path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path.chop(4);
    if (!IsProgramaDoSistema(path) || !QFileInfo(path).isFile())
        return QString();
    return FormatarVersao(ZUL_VERSION_MAJOR, ZUL_VERSION_MINOR, ZUL_VERSION_PATCH, ZUL_VERSION_TWEAK);
}

QString PegaURL()
{
    const auto settings = openSettings();
    const QString key = QStringLiteral("Servidor/LiveUpdate");
    // An unreadable file, a parse error and a missing key all give the same "Erro".
    if (!QFileInfo(settings->fileName()).isReadable() || settings->status() != QSettings::NoError
        || !settings->contains(key))
        return QStringLiteral("Erro");
    return settings->value(key).toString();
}

} // namespace zul
