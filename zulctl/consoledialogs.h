#pragma once
// The dialogs of a run started from the command line: every message goes to the error stream
// as it is shown, and every question gets the safe answer ("Não"), since nobody is there to
// answer it. The run's own per-row report goes to the output stream.

#include "runtime/dialogs.h"

#include <QTextStream>

namespace zulctl {

class ConsoleDialogs : public zul::Dialogs
{
public:
    ConsoleDialogs(const zul::MessageCatalogue *catalogue, QTextStream &err);

protected:
    int present(Kind kind, Buttons buttons, const QString &text, int number) override;

private:
    QTextStream &m_err;
};

} // namespace zulctl
