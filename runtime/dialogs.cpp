/*
 * Turns each message operation into one call of the virtual present(), which a subclass implements
 * to show the dialog and return the button pressed. Numbered variants fetch their text through
 * GetErrorMessage and pass the number along. Literal variants pass -1. Numbered questions use
 * Kind::Confirmation, literal ones Kind::Question, and both destructive forms use
 * Kind::Destructive with Yes/No.
 */
#include "runtime/dialogs.h"

namespace zul {

Dialogs::Dialogs(const MessageCatalogue *catalogue)
    : m_catalogue(catalogue)
{
}

Dialogs::~Dialogs() = default;

QString Dialogs::GetErrorMessage(int id, const QVariantList &args) const
{
    // With no catalogue set, every numbered message shows the text " - " instead of failing.
    return m_catalogue ? m_catalogue->GetErrorMessage(id, args) : QStringLiteral(" - ");
}

void Dialogs::MsgErroBD(int id, const QVariantList &args)
{
    present(Kind::Error, Buttons::Ok, GetErrorMessage(id, args), id);
}

void Dialogs::MsgInfoBD(int id, const QVariantList &args)
{
    present(Kind::Information, Buttons::Ok, GetErrorMessage(id, args), id);
}

int Dialogs::MsgSimNaoBD(int id, const QVariantList &args)
{
    return present(Kind::Confirmation, Buttons::YesNo, GetErrorMessage(id, args), id);
}

int Dialogs::MsgSimNaoCancelaBD(int id, const QVariantList &args)
{
    return present(Kind::Confirmation, Buttons::YesNoCancel, GetErrorMessage(id, args), id);
}

int Dialogs::MsgOkCancelaBD(int id, const QVariantList &args)
{
    return present(Kind::Confirmation, Buttons::OkCancel, GetErrorMessage(id, args), id);
}

static QString withTarget(const QString &text, const QString &alvo)
{
    // An empty alvo leaves the text as it is; otherwise alvo follows a blank line, e.g. "Excluir?"
    // and "Nota 12" become "Excluir?\n\nNota 12".
    return alvo.isEmpty() ? text : text + QStringLiteral("\n\n") + alvo;
}

int Dialogs::MsgSimNaoDestrutivaBD(int id, const QVariantList &args, const QString &alvo)
{
    return present(Kind::Destructive, Buttons::YesNo, withTarget(GetErrorMessage(id, args), alvo), id);
}

int Dialogs::MsgSimNaoDestrutiva(const QString &text, const QString &alvo)
{
    return present(Kind::Destructive, Buttons::YesNo, withTarget(text, alvo), -1);
}

void Dialogs::MsgErro(const QString &text) { present(Kind::Error, Buttons::Ok, text, -1); }
void Dialogs::MsgInfo(const QString &text) { present(Kind::Information, Buttons::Ok, text, -1); }
// Literal Yes/No questions are Kind::Question, not Kind::Confirmation as the numbered ones are.
int Dialogs::MsgSimNao(const QString &text) { return present(Kind::Question, Buttons::YesNo, text, -1); }
int Dialogs::MsgSimNaoCancela(const QString &text)
{
    return present(Kind::Question, Buttons::YesNoCancel, text, -1);
}
int Dialogs::MsgOkCancela(const QString &text) { return present(Kind::Question, Buttons::OkCancel, text, -1); }

} // namespace zul
