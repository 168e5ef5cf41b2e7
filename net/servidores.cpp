/*
 * Reads server addresses and the certificate file from the settings file's "Servidor" group. Each
 * read opens the settings anew and treats an unreadable file, a settings error or a missing key as
 * no value.
 */
#include "net/servidores.h"

#include "runtime/settings.h"

#include <QFileInfo>
#include <QSettings>

namespace zul {

namespace {

QString lerValor(const QString &key, bool *ok)
{
    const auto settings = openSettings();
    *ok = QFileInfo(settings->fileName()).isReadable() && settings->status() == QSettings::NoError
          && settings->contains(key);
    return *ok ? settings->value(key).toString().trimmed() : QString();
}

} // namespace

QString LerServidor(const QString &valor)
{
    bool ok = false;
    const QString text = lerValor(QStringLiteral("Servidor/") + valor, &ok);
    // A value of only spaces trims to empty and also yields "Erro".
    return ok && !text.isEmpty() ? text : QStringLiteral("Erro");
}

QString valorServidorDoSistema(const QString &Sistema)
{
    return Sistema == QLatin1String("PIW/Com") ? QStringLiteral("PIW") : Sistema;
}

QString arquivoCertificados()
{
    bool ok = false;
    return lerValor(QStringLiteral("Servidor/ArquivoCA"), &ok);
}

} // namespace zul
