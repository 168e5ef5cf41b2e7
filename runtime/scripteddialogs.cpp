/*
 * Answers dialog questions from a queue of scripted answers, falling back to a default answer once
 * the queue is empty, and records every dialog it is shown.
 */
#include "runtime/scripteddialogs.h"

namespace zul {

ScriptedDialogs::ScriptedDialogs(const MessageCatalogue *catalogue)
    : Dialogs(catalogue)
{
}

void ScriptedDialogs::script(std::initializer_list<int> answers)
{
    QMutexLocker lock(&m_mutex);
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
    QMutexLocker lock(&m_mutex);
    m_shown.clear();
    m_answers.clear();
}

int ScriptedDialogs::present(Kind kind, Buttons buttons, const QString &text, int number)
{
    QMutexLocker lock(&m_mutex);
    m_shown.append({kind, buttons, text, number});
    // An OK-only dialog returns mrOk without using up a scripted answer.
    if (buttons == Buttons::Ok)
        return mrOk;
    // Scripted answers are used in the order they were queued.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return m_default;
}

} // namespace zul
