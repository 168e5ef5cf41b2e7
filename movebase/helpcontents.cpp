#include "movebase/helpcontents.h"

#include "runtime/win1252.h"

#include <QFile>

namespace zul {

QString entradaAjudaDUQ(const QString &dirModulos)
{
    return QStringLiteral("3 Entrega de DUQ=EntregaDUQ@") + dirModulos + QStringLiteral("HELP_DUQ.HLP");
}

bool adicionarAjudaDUQ(const QString &dirModulos)
{
    const QString contents = dirModulos + QStringLiteral("ZUL.cnt");
    if (!QFile::exists(dirModulos + QStringLiteral("HELP_DUQ.HLP")) || !QFile::exists(contents))
        return false;
    const QString entry = entradaAjudaDUQ(dirModulos);

    // The contents file is a Windows text file: Windows-1252, lines ended by CR LF.
    QFile file(contents);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const QStringList lines = fromWindows1252(bytes).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(entry))
            return false;

    bool lossless = true;
    QByteArray added = toWindows1252(entry, &lossless) + "\r\n";
    if (!lossless)
        return false; // a folder name the code page cannot hold would be written wrong
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        added.prepend("\r\n");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = file.write(added) == added.size();
    return file.flush() && written;
}

} // namespace zul
