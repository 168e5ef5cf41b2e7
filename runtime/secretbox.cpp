/*
 * Seals and opens short secrets with AES-256-GCM using OpenSSL, under a per-user key file kept
 * beside the settings file. chave reads that key, or creates it once with exclusive creation when
 * sealing. selarSegredo packs nonce, cipher text and tag into one buffer and prefixes its base-64
 * form. abrirSegredo reverses these steps, binding the same context text as additional
 * authenticated data so the tag only checks under the same key and context.
 */
#include "runtime/secretbox.h"

#include "runtime/settings.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace zul {

namespace {

// 32 bytes is the AES-256 key size, 12 bytes is the GCM nonce length OpenSSL uses by default, and
// 16 bytes is the full GCM tag.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const char kPrefix[] = "ZULS1:";

// A deleter for unique_ptr, so the cipher context is freed on every return path.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Callers may pass a null error pointer.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Reads the key, creating it when there is none. The file is created with O_EXCL so two
// programs starting together agree on one key.
std::optional<QByteArray> chave(bool create, QString *error)
{
    // The key file follows the settings file, so with ZUL_SETTINGS=/tmp/x.ini it is /tmp/x.key.
    const QString path = arquivoChaveSegredos();
    const QByteArray native = QFile::encodeName(path);
    if (create && !QFileInfo::exists(path)) {
        // The key is drawn before the file is opened, so a random-number failure leaves no file
        // behind.
        QByteArray key(kKeySize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1) {
            setError(error, QStringLiteral("Não foi possível gerar a chave de proteção de senhas."));
            return std::nullopt;
        }
        // Mode 0600 gives the owner alone read and write access. If another program creates the
        // file between the exists check and this open, O_EXCL fails with EEXIST, and the code
        // reads that program's key instead.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize;
            const bool synced = ::fsync(fd) == 0;
            ::close(fd);
            // A file that was only partly written is removed, so a later call creates it again
            // instead of reading a short key.
            if (!written || !synced) {
                ::unlink(native.constData());
                setError(error, QStringLiteral("Não foi possível gravar a chave de proteção de senhas em %1.").arg(path));
                return std::nullopt;
            }
            return key;
        }
        if (errno != EEXIST) {
            setError(error, QStringLiteral("Não foi possível criar a chave de proteção de senhas em %1: %2")
                                .arg(path, QString::fromLocal8Bit(strerror(errno))));
            return std::nullopt;
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("A chave de proteção de senhas %1 não pôde ser lida: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    // One byte more than the key is read, so a file that is too long is also caught: 33 bytes is
    // not 32.
    const QByteArray key = f.read(kKeySize + 1);
    if (key.size() != kKeySize) {
        setError(error, QStringLiteral("A chave de proteção de senhas %1 está danificada.").arg(path));
        return std::nullopt;
    }
    return key;
}

} // namespace

QString arquivoChaveSegredos()
{
    const QFileInfo settings(settingsFilePath());
    return settings.absolutePath() + QLatin1Char('/') + settings.completeBaseName() + QStringLiteral(".key");
}

// Only the prefix is checked; the base-64 and its length are checked when opening.
bool segredoSelado(const QString &stored) { return stored.startsWith(QLatin1String(kPrefix)); }

std::optional<QString> selarSegredo(const QString &plain, const QString &context, QString *error)
{
    const std::optional<QByteArray> key = chave(true, error);
    if (!key)
        return std::nullopt;
    const QByteArray text = plain.toUtf8();
    const QByteArray aad = context.toUtf8();
    // The buffer is laid out as nonce, cipher text, tag. Sealing "abc" gives 12+3+16 = 31 bytes,
    // which is 44 base-64 characters after the prefix.
    QByteArray out(kNonceSize + text.size() + kTagSize, '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    // A fresh nonce for each seal means the same password sealed twice gives different stored
    // values.
    if (RAND_bytes(bytes, kNonceSize) != 1) {
        setError(error, QStringLiteral("Não foi possível proteger a senha."));
        return std::nullopt;
    }
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char *>(key->constData()), bytes) == 1;
    // A null output buffer feeds the context in as additional data only, which binds it into the
    // tag.
    ok = ok && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                                 int(aad.size())) == 1;
    // In GCM the cipher text is as long as the plain text, so it fills exactly the bytes after the
    // nonce.
    ok = ok && EVP_EncryptUpdate(ctx.get(), bytes + kNonceSize, &len,
                                 reinterpret_cast<const unsigned char *>(text.constData()), int(text.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceSize + total, &len) == 1;
    // The tag goes right after the cipher text, at offset 12 plus the plain text's size.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes + kNonceSize + text.size()) == 1;
    if (!ok) {
        setError(error, QStringLiteral("Não foi possível proteger a senha."));
        return std::nullopt;
    }
    return QLatin1String(kPrefix) + QString::fromLatin1(out.toBase64());
}

std::optional<QString> abrirSegredo(const QString &stored, const QString &context, QString *error)
{
    // Values without the prefix are returned without reading or creating the key.
    if (!segredoSelado(stored))
        return stored;
    const QString unreadable = QStringLiteral("A senha guardada não pôde ser lida neste computador; informe-a novamente.");
    // sizeof kPrefix counts the terminating NUL, so 1 is taken off to skip exactly the six prefix
    // characters.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(sizeof kPrefix) - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 28 bytes cannot hold a nonce and a tag; a sealed empty password is exactly 28
    // bytes.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) {
        setError(error, unreadable);
        return std::nullopt;
    }
    QString keyError;
    // Opening never creates a key, so a missing key file fails here and its reason is appended to
    // the user's message.
    const std::optional<QByteArray> key = chave(false, &keyError);
    if (!key) {
        setError(error, unreadable + QLatin1Char(' ') + keyError);
        return std::nullopt;
    }
    const QByteArray &in = decoded.decoded;
    const int textSize = int(in.size()) - kNonceSize - kTagSize;
    const auto *bytes = reinterpret_cast<const unsigned char *>(in.constData());
    const QByteArray aad = context.toUtf8();
    QByteArray plain(textSize, '\0');
    // The tag is copied out of the input because the set-tag control call takes a writable
    // pointer.
    QByteArray tag = in.right(kTagSize);
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char *>(key->constData()), bytes) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                                 int(aad.size())) == 1;
    ok = ok && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                                 bytes + kNonceSize, textSize) == 1;
    // The expected tag must be set before the final step, which is where a wrong key, changed
    // bytes or a different context make decryption fail.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &len) == 1;
    if (!ok) {
        setError(error, unreadable);
        return std::nullopt;
    }
    return QString::fromUtf8(plain);
}

} // namespace zul
