#pragma once
// The subcommands of zulctl. Each command file registers itself with a static Registration, so
// adding a command needs no edit elsewhere.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace zulctl {

struct Io {
    QTextStream &out;
    QTextStream &err;
};

// Exit statuses shared by every command.
enum Exit { Ok = 0, Findings = 1, Usage = 2, Failure = 3 };

struct Command {
    QString name;
    QString summary; // one line for the command list
    QString help;    // the whole "--help" text of the command
    std::function<int(const QStringList &args, Io &io)> run;
};

std::vector<Command> &commands();

struct Registration {
    explicit Registration(Command c) { commands().push_back(std::move(c)); }
};

// Runs the command line (argv without the program name). Used by main() and by tests.
int runCommandLine(const QStringList &args, Io &io);

// True when args hold "--help" or "-h".
bool wantsHelp(const QStringList &args);

} // namespace zulctl
