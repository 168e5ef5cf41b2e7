/*
 * Wraps the gpg command-line tool around a private temporary home. The constructor creates an
 * ed25519 signing key with an empty passphrase, stopping at the first failing step, and exports
 * its public half to chaveiro.gpg in that home. sign() returns a detached signature read from
 * gpg's standard output. The destructor stops the gpg-agent that gpg starts for the home. Every
 * gpg call goes through gpg(), which adds the home, batch, loopback pinentry and quiet options and
 * feeds the input on stdin. A failing call leaves its stderr in m_error, which ok() reads.
 */
#include "common/signingkey.h"

#include <QFile>
#include <QProcess>

namespace zultest {

SigningKey::SigningKey(const QString &name)
    : m_home(QStringLiteral("/tmp/zulgpg-XXXXXX")) // short: gpg-agent's socket lives in it
{
    if (!m_home.isValid()) {
        m_error = m_home.errorString();
        return;
    }
    // Owner-only access, as gpg expects of its home directory.
    QFile::setPermissions(m_home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The empty string after --passphrase makes a key without a passphrase; with loopback
    // pinentry, later signing then runs without any prompt. "never" means the key does not expire.
    if (!gpg({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
              name + QStringLiteral(" <atualizacao@example.invalid>"), QStringLiteral("ed25519"), QStringLiteral("sign"),
              QStringLiteral("never")}))
        return;
    QByteArray pub;
    if (!gpg({QStringLiteral("--export")}, QByteArray(), &pub))
        return;
    m_keyring = m_home.filePath(QStringLiteral("chaveiro.gpg"));
    QFile f(m_keyring);
    // An empty export means no key came out of the first step. A short write counts as a failure
    // too.
    if (pub.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pub) != pub.size())
        m_error = QStringLiteral("o chaveiro não pôde ser gravado");
}

SigningKey::~SigningKey()
{
    // Runs only when the home was created; it stops the agent started for this home, so no process
    // keeps its socket once the folder goes.
    if (m_home.isValid())
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), m_home.path(),
                                                      QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
}

QByteArray SigningKey::sign(const QByteArray &data)
{
    QByteArray sig;
    // "-" sends the signature to stdout, which gpg() collects. On failure the caller gets an empty
    // array and m_error says why.
    if (!gpg({QStringLiteral("--detach-sign"), QStringLiteral("--output"), QStringLiteral("-")}, data, &sig))
        return QByteArray();
    return sig;
}

bool SigningKey::gpg(const QStringList &args, const QByteArray &input, QByteArray *output)
{
    QProcess p;
    p.setProgram(QStringLiteral("gpg"));
    p.setArguments(QStringList{QStringLiteral("--homedir"), m_home.path(), QStringLiteral("--batch"),
                               QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--quiet")}
                   + args);
    p.start();
    if (!p.waitForStarted()) {
        m_error = QStringLiteral("gpg não pôde ser iniciado: ") + p.errorString();
        return false;
    }
    p.write(input);
    // Closing stdin after the whole input has been written lets gpg see the end of it; with no
    // input, gpg does not wait for any.
    p.closeWriteChannel();
    // -1: no time limit.
    p.waitForFinished(-1);
    // Stdout is copied before the exit status is checked, so a failing call can still leave
    // partial output behind.
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("gpg %1: %2").arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

} // namespace zultest
