#pragma once
// The dialog operations every screen, rule and run uses to tell or ask the user something.
// Numbered messages come from the catalogue; literal ones carry the suite's caption.
// Rules receive a Dialogs and never show a window themselves, so the same rule serves a screen
// (QtDialogs), a batch run and a test (ScriptedDialogs).

#include "runtime/mensagem.h"

#include <QString>
#include <QVariantList>

namespace zul {

class Dialogs
{
public:
    enum class Kind { Error, Information, Confirmation, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    // The answers, as numbers callers compare with.
    enum Answer { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

    static constexpr const char *kCaption = "ZUL - Tavolaria";

    explicit Dialogs(const MessageCatalogue *catalogue = nullptr);
    virtual ~Dialogs();

    void setCatalogue(const MessageCatalogue *catalogue) { m_catalogue = catalogue; }
    const MessageCatalogue *catalogue() const { return m_catalogue; }

    QString GetErrorMessage(int id, const QVariantList &args = {}) const;

    void MsgErroBD(int id, const QVariantList &args = {});
    void MsgInfoBD(int id, const QVariantList &args = {});
    int MsgSimNaoBD(int id, const QVariantList &args = {});
    int MsgSimNaoCancelaBD(int id, const QVariantList &args = {});
    int MsgOkCancelaBD(int id, const QVariantList &args = {});

    void MsgErro(const QString &text);
    void MsgInfo(const QString &text);
    int MsgSimNao(const QString &text);
    int MsgSimNaoCancela(const QString &text);
    int MsgOkCancela(const QString &text);

protected:
    // Shows one dialog and returns the button pressed. `number` is the catalogue number, or -1
    // for a literal text (shown with kCaption).
    virtual int present(Kind kind, Buttons buttons, const QString &text, int number) = 0;

private:
    const MessageCatalogue *m_catalogue = nullptr;
};

} // namespace zul
