/*
 * Finds and starts the desktop calculator and picks the web address of the DAEQV page, both from
 * values read through openSettings(). A configured calculator text is split into words. The first
 * word is resolved to a full path on PATH and the rest become the arguments of a detached process.
 * When nothing is configured, the built-in list is searched in order.
 */
#include "declaration/ui/desktopprograms.h"

#include "runtime/settings.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace zul {

namespace {

QString setting(const QString &key)
{
    // The value is trimmed, so a missing key or a key holding only blanks gives an empty string.
    const auto settings = openSettings();
    return settings->value(key).toString().trimmed();
}

} // namespace

const QStringList &defaultCalculators()
{
    static const QStringList calculators = {QStringLiteral("gnome-calculator"), QStringLiteral("galculator"),
                                            QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
                                            QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    return calculators;
}

DesktopCommand calculatorCommand(QString *error)
{
    const QString configured = setting(QStringLiteral("Programas/Calculadora"));
    // A configured calculator that cannot be found is an error, and the built-in list is not
    // tried. For example, "kcalc --foo" gives kcalc resolved on PATH with the arguments ["--foo"].
    if (!configured.isEmpty()) {
        QStringList words = QProcess::splitCommand(configured);
        // If the text splits into no words, the name stays empty and the message quotes the whole
        // configured text instead.
        const QString name = words.isEmpty() ? QString() : words.takeFirst();
        const QString program = name.isEmpty() ? QString() : QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            if (error)
                *error = QStringLiteral("A calculadora \"%1\" indicada no arquivo de configuração (%2, chave "
                                        "Programas/Calculadora) não foi encontrada.")
                             .arg(name.isEmpty() ? configured : name, settingsFilePath());
            return {};
        }
        return {program, words};
    }
    for (const QString &name : defaultCalculators())
        if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty())
            return {program, {}};
    if (error)
        *error = QStringLiteral("Nenhuma calculadora foi encontrada neste computador (procuradas: %1). Instale uma "
                                "delas ou indique a sua no arquivo de configuração (%2, chave Programas/Calculadora).")
                     .arg(defaultCalculators().join(QStringLiteral(", ")), settingsFilePath());
    return {};
}

bool startCalculator(QString *error)
{
    const DesktopCommand command = calculatorCommand(error);
    if (!command.isValid())
        return false;
    // startDetached lets the calculator keep running after this program exits.
    if (!QProcess::startDetached(command.program, command.arguments)) {
        if (error)
            *error = QStringLiteral("A calculadora %1 não pôde ser iniciada.").arg(command.program);
        return false;
    }
    return true;
}

QUrl defaultDaeqvAddress() { return QUrl(QStringLiteral("https://www.quent.orvelia.example/daeqv/emissao")); }

QUrl daeqvAddress()
{
    // StrictMode rejects malformed text. The default is used for an empty key, a value without a
    // host, or a scheme other than http or https (compared in lower case), such as an ftp address.
    const QUrl url(setting(QStringLiteral("Enderecos/DAEQV")), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return url;
    return defaultDaeqvAddress();
}

} // namespace zul
