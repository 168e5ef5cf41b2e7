#pragma once
// What most commands open first: the settings file, the suite's folders, the data folder and its
// message catalogue. Each failure is told once, in one clear line, under the command's name.

#include "registers/database.h"
#include "runtime/mensagem.h"
#include "zulctl/command.h"

#include <QString>

namespace zulctl {

struct Session {
    zul::Database db;
    zul::MessageCatalogue catalogue;
};

// False after writing the reason to io.err ("zulctl <command>: ...").
bool openSession(const QString &command, Session &s, Io &io);

// An argument as a message may repeat it: a long one is cut, so a mistyped paste does not fill
// the terminal.
QString shownArgument(const QString &arg);

} // namespace zulctl
