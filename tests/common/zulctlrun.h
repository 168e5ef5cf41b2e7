#pragma once
// Runs a zulctl command line in-process and keeps its exit status, output lines and error text.

#include "zulctl/command.h"

#include <QStringList>
#include <QTextStream>

namespace zultest {

struct ZulctlRun {
    int status = 0;
    QStringList lines; // the output, one entry per non-empty line
    QString err;
};

inline ZulctlRun runZulctl(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    zulctl::Io io{o, e};
    const int status = zulctl::runCommandLine(args, io);
    o.flush();
    e.flush();
    return {status, out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), err};
}

} // namespace zultest
