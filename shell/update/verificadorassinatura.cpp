/*
 * Decides whether a downloaded file's detached signature is good by running gpgv against a single
 * keyring file and reading gpgv's status lines. The keyring path comes from a process-wide
 * override set by usarChaveiro under a mutex. Without an override it is the shipped "chaves"
 * folder, or else the program's own folder. verificar checks in this order: keyring, signature
 * file, gpgv, a temporary home folder. Only then does it run gpgv and judge its status output.
 */
#include "shell/update/verificadorassinatura.h"

#include "runtime/shippedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zul {

namespace {

// g_mutex guards g_chaveiro, which may be set on one thread and read on a worker thread. An empty
// g_chaveiro means there is no override.
QMutex g_mutex;
QString g_chaveiro;

// gpgv from the system's own folders only: a program of that name earlier in PATH is not
// trusted to say yes.
QString programaGpgv()
{
    return QStandardPaths::findExecutable(QStringLiteral("gpgv"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

} // namespace

QString VerificadorAssinatura::chaveiroInstalado()
{
    {
        QMutexLocker lock(&g_mutex);
        // The lock is released before the fallback search, and the fallback path is worked out
        // again on every call.
        if (!g_chaveiro.isEmpty())
            return g_chaveiro;
    }
    // Installed, the keyring is one of the suite's shipped files (share/zul/chaves, never in bin/);
    // a program run from a folder of its own (the build tree, a test) has it beside itself.
    const QString shipped = shippedFilesDir(QStringLiteral("chaves"));
    if (!shipped.isEmpty())
        return QDir(shipped).filePath(QLatin1String(kNomeChaveiro));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kNomeChaveiro));
}

void VerificadorAssinatura::usarChaveiro(const QString &arquivo)
{
    QMutexLocker lock(&g_mutex);
    g_chaveiro = arquivo;
}

VerificadorAssinatura::VerificadorAssinatura(const QString &chaveiro)
    : m_chaveiro(chaveiro)
{
}

bool VerificadorAssinatura::verificar(const QString &arquivo, const QString &assinatura, QString *motivo) const
{
    auto falha = [motivo](const QString &texto) {
        if (motivo)
            *motivo = texto;
        return false;
    };
    const QFileInfo chaveiro(m_chaveiro);
    if (!chaveiro.isFile())
        return falha(QStringLiteral("o chaveiro das atualizações (%1) não está instalado").arg(m_chaveiro));
    if (!QFileInfo(assinatura).isFile())
        return falha(QStringLiteral("a assinatura %1 não foi publicada").arg(QFileInfo(assinatura).fileName()));
    const QString gpgv = programaGpgv();
    if (gpgv.isEmpty())
        return falha(QStringLiteral("o verificador de assinaturas gpgv não está instalado (pacote gpgv)"));

    // gpgv reads nothing of the user's own GnuPG folder: an empty one of its own.
    QTemporaryDir casa;
    if (!casa.isValid())
        return falha(QStringLiteral("uma pasta temporária não pôde ser criada: %1").arg(casa.errorString()));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), casa.path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // "--status-fd 1" sends the machine-readable lines to stdout, apart from the human text on
    // stderr. "--" stops a path beginning with "-" from being read as an option.
    p.start(gpgv, {QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--keyring"),
                   chaveiro.absoluteFilePath(), QStringLiteral("--"), QFileInfo(assinatura).absoluteFilePath(),
                   QFileInfo(arquivo).absoluteFilePath()});
    // A timeout of -1 waits with no limit, here and for waitForFinished below.
    if (!p.waitForStarted(-1))
        return falha(QStringLiteral("o verificador gpgv não pôde ser iniciado: %1").arg(p.errorString()));
    // Closing stdin at once means gpgv never waits for input.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QByteArray status = p.readAllStandardOutput();
    bool valida = false;
    QString problema;
    for (const QByteArray &linha : status.split('\n')) {
        if (!linha.startsWith("[GNUPG:] "))
            continue;
        // The keyword is the first word after the 9-character "[GNUPG:] " prefix; for example,
        // "[GNUPG:] VALIDSIG ..." gives "VALIDSIG".
        const QByteArray palavra = linha.mid(9).split(' ').value(0);
        if (palavra == "VALIDSIG")
            valida = true;
        else if (palavra == "BADSIG")
            problema = QStringLiteral("a assinatura não confere com o arquivo");
        else if (palavra == "NO_PUBKEY" || palavra == "ERRSIG")
            problema = problema.isEmpty() ? QStringLiteral("a assinatura não é de uma chave do chaveiro das atualizações")
                                          : problema;
        else if (palavra == "NODATA")
            problema = QStringLiteral("o arquivo de assinatura não contém uma assinatura");
        else if (palavra == "EXPKEYSIG" || palavra == "REVKEYSIG")
            problema = QStringLiteral("a chave que assinou está vencida ou revogada");
    }
    // All four conditions must hold: a VALIDSIG line alongside any problem line, or a non-zero
    // exit code, still fails.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && valida && problema.isEmpty())
        return true;
    // When no known status line explains the failure, the last line of gpgv's stderr, trimmed, is
    // quoted instead.
    if (problema.isEmpty())
        problema = QStringLiteral("a assinatura não pôde ser verificada (gpgv: %1)")
                       .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1));
    return falha(problema);
}

} // namespace zul
