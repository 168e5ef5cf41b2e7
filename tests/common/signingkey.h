#pragma once
// A throw-away OpenPGP signing key, made with gpg in a temporary GNUPGHOME: its public keyring
// (what an installation ships beside the programs) and detached signatures of files, as the
// authority would publish them.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zultest {

class SigningKey
{
public:
    explicit SigningKey(const QString &name = QStringLiteral("Autoridade de Teste"));
    ~SigningKey();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The public keyring file (binary, as gpgv reads it).
    QString keyring() const { return m_keyring; }
    // The detached signature of `data`.
    QByteArray sign(const QByteArray &data);

private:
    bool gpg(const QStringList &args, const QByteArray &input = QByteArray(), QByteArray *output = nullptr);

    QTemporaryDir m_home;
    QString m_keyring;
    QString m_error;
};

} // namespace zultest
