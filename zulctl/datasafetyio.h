#pragma once
// What the backup, restore, export and verify commands share: the suite's folders, the message
// catalogue read before the run takes the data folder for itself, and the progress lines.

#include "runtime/mensagem.h"
#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/runcontrol.h"
#include "zulctl/command.h"

namespace zulctl {

struct DataSafetyIo {
    zul::DataSafetyFolders folders;
    zul::MessageCatalogue catalogue;
};

// Reads the folders (refusing an unset or relative installation path) and the catalogue. On
// failure prints why, prefixed with the command's name, and returns false.
bool openDataSafety(const QString &command, DataSafetyIo *out, Io &io);

// "N - text" of a catalogue message (or "Mensagem N" when the catalogue could not be read).
QString catalogueText(const zul::MessageCatalogue &catalogue, int id, const QVariantList &args = {});

// Status texts and log lines go to the output stream, one per line; percentages are not printed.
zul::RunControl consoleControl(Io &io);

} // namespace zulctl
