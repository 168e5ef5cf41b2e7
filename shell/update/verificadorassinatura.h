#pragma once
// The check that a downloaded update came from the authority: its detached OpenPGP signature
// ("NAME.sig") is verified with Debian's gpgv against the keyring the installation ships beside
// the programs. The keyring is never looked for in the settings file or the data folder, which
// any program of the user may write.

#include <QString>

namespace zul {

class VerificadorAssinatura
{
public:
    // The keyring file's name beside the programs.
    static constexpr const char *kNomeChaveiro = "atualizacoes.gpg";

    // The installed keyring: kNomeChaveiro in the shipped folder "chaves" of an installation
    // (share/zul/chaves), else beside the program, unless a program (a test) chose another with
    // usarChaveiro().
    static QString chaveiroInstalado();
    // Replaces the installed keyring for this process; an empty text goes back to it.
    static void usarChaveiro(const QString &arquivo);

    explicit VerificadorAssinatura(const QString &chaveiro = chaveiroInstalado());

    // True when `assinatura` is a good signature of `arquivo` by a key of the keyring. False
    // with *motivo saying why not (no keyring, no gpgv, no signature, a key not in the keyring,
    // a signature that does not match the file).
    bool verificar(const QString &arquivo, const QString &assinatura, QString *motivo) const;

    QString chaveiro() const { return m_chaveiro; }

private:
    QString m_chaveiro;
};

} // namespace zul
