#pragma once
// Small update files for the live-update tests: shell scripts that note their start and end in
// a log file, the log read back, and publishing a file on the authority double with a detached
// signature by a throw-away key (or without one). Header-only; the tests that include it link
// zulauthority.

#include "authoritydouble.h"
#include "common/signingkey.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace zultest {

// A script that notes "<nome> inicio" and "<nome> fim" in `registro` and ends with `codigo`.
// Between the two it pauses, or, with `espera`, waits for that file to appear (at most a
// minute), so that a second script started too early would note its start in between.
inline QByteArray scriptQueAnota(const QString &nome, const QString &registro, int codigo = 0,
                                 const QString &espera = QString())
{
    QString s = QStringLiteral("#!/bin/sh\necho \"%1 inicio\" >> '%2'\n").arg(nome, registro);
    if (espera.isEmpty())
        s += QStringLiteral("sleep 0.3\n");
    else
        s += QStringLiteral("n=0\nwhile [ ! -e '%1' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n").arg(espera);
    s += QStringLiteral("echo \"%1 fim\" >> '%2'\nexit %3\n").arg(nome, registro).arg(codigo);
    return s.toUtf8();
}

// The lines of a log file; none when it does not exist.
inline QStringList linhasDoRegistro(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Serves `nome` under "updates/", with "<nome>.sig" signed by `chave` unless it is null.
inline void publicarAtualizacao(AuthorityDouble &dbl, SigningKey *chave, const QString &nome, const QByteArray &conteudo)
{
    dbl.setUpdateFile(nome, conteudo);
    if (chave)
        dbl.setUpdateFile(nome + QStringLiteral(".sig"), chave->sign(conteudo));
}

} // namespace zultest
