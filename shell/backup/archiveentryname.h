#pragma once
// The names a data archive may hold. Archives come from other machines and other programs, so a
// name is taken only in its one plain form: "Dados/..." or "Arquivos/..." (the folder in any
// letter case, "\" read as "/"), no "." or ".." parts, no empty parts, nothing absolute, no drive
// letter. Anything else makes the whole archive unacceptable.

#include <QString>
#include <optional>

namespace zul {

struct ArchiveEntryName {
    QString folder;   // "Dados" or "Arquivos", in this spelling whatever the archive's
    QString relative; // the rest, "/"-separated; empty for the folder's own entry
    bool directory = false;

    QString path() const { return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative; }
};

// The plain form of an entry name, or nullopt with *why saying what is wrong with it.
std::optional<ArchiveEntryName> normaliseEntryName(const QString &raw, QString *why);

} // namespace zul
