#pragma once
// Runs a zulctl command line in-process, as the program would, and keeps what it printed.

#include "zulctl/command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace zultest {

struct ZulctlRun {
    int status = -1;
    QString out;
    QString err;

    // Standard output as lines, without the empty one after the last line end.
    QStringList outLines() const
    {
        QStringList lines = out.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

inline ZulctlRun runZulctl(const QStringList &args)
{
    ZulctlRun r;
    QTextStream o(&r.out), e(&r.err);
    zulctl::Io io{o, e};
    r.status = zulctl::runCommandLine(args, io);
    o.flush();
    e.flush();
    return r;
}

} // namespace zultest
