#pragma once
// Dialogs for tests and batch runs: every dialog is recorded, and questions are answered from a
// script (a queue of answers) or, when the script is empty, with a default answer.

#include "runtime/dialogs.h"

#include <QList>
#include <QMutex>
#include <QQueue>

namespace zul {

class ScriptedDialogs : public Dialogs
{
public:
    struct Shown {
        Kind kind;
        Buttons buttons;
        QString text;
        int number; // -1 for a literal text
    };

    explicit ScriptedDialogs(const MessageCatalogue *catalogue = nullptr);

    // Answers given to the next questions, in order.
    void script(std::initializer_list<int> answers);
    void enqueue(int answer)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.enqueue(answer);
    }
    // The answer to questions once the script is used up (default: No, the safe answer).
    void setDefaultAnswer(int answer) { m_default = answer; }

    const QList<Shown> &shown() const { return m_shown; }
    QList<int> numbers() const;
    void clear();
    int pendingAnswers() const { return int(m_answers.size()); }

protected:
    int present(Kind kind, Buttons buttons, const QString &text, int number) override;

private:
    mutable QMutex m_mutex; // a run on a worker thread may ask while a test reads
    QQueue<int> m_answers;
    QList<Shown> m_shown;
    int m_default = mrNo;
};

} // namespace zul
