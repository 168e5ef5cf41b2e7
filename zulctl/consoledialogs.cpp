/*
 * Messages with only an Ok button are written to the error stream. Questions are answered mrCancel
 * or mrNo without being written.
 */
#include "zulctl/consoledialogs.h"

namespace zulctl {

ConsoleDialogs::ConsoleDialogs(const zul::MessageCatalogue *catalogue, QTextStream &err)
    : zul::Dialogs(catalogue)
    , m_err(err)
{
}

int ConsoleDialogs::present(Kind kind, Buttons buttons, const QString &text, int number)
{
    Q_UNUSED(number);
    if (buttons == Buttons::Ok) {
        m_err << text << '\n';
        m_err.flush();
        return mrOk;
    }
    Q_UNUSED(kind);
    return buttons == Buttons::OkCancel ? mrCancel : mrNo;
}

} // namespace zulctl
