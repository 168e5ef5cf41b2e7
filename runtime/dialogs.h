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
    // Destructive: a question whose Yes deletes, overwrites or discards something. Its safe
    // answer, No, is the one Enter and Escape give, so a stray key never destroys anything.
    enum class Kind { Error, Information, Confirmation, Question, Destructive };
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

    // Questions whose Yes deletes, overwrites or discards: "Não" is the default answer. `alvo`
    // names what the question acts on (a declaration, a record); it is shown under the text, so
    // the user sees what Yes destroys even when the catalogue's text says only "this".
    int MsgSimNaoDestrutivaBD(int id, const QVariantList &args = {}, const QString &alvo = {});
    int MsgSimNaoDestrutiva(const QString &text, const QString &alvo = {});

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
