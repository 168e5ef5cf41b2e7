#include "runtime/scripteddialogs.h"

namespace zul {

ScriptedDialogs::ScriptedDialogs(const MessageCatalogue *catalogue)
    : Dialogs(catalogue)
{
}

void ScriptedDialogs::script(std::initializer_list<int> answers)
{
    for (int a : answers)
        m_answers.enqueue(a);
}

QList<int> ScriptedDialogs::numbers() const
{
    QList<int> out;
    for (const Shown &s : m_shown)
        out << s.number;
    return out;
}

void ScriptedDialogs::clear()
{
    m_shown.clear();
    m_answers.clear();
}

int ScriptedDialogs::present(Kind kind, Buttons buttons, const QString &text, int number)
{
    m_shown.append({kind, buttons, text, number});
    if (buttons == Buttons::Ok)
        return mrOk;
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return m_default;
}

} // namespace zul
