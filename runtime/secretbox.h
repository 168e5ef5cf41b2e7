#pragma once
// Secrets the data folder has to keep (the proxy password) are sealed with AES-256-GCM under a
// key kept beside the settings file, outside the data folder. Backups, exports and copies of the
// data folder therefore carry no readable password, and a sealed value cannot be opened on
// another workstation: the user types the password again there.
//
// A sealed value is the text "ZULS1:" followed by the base-64 of nonce (12 bytes), cipher text
// and tag (16 bytes). The context names the field the secret belongs to and is bound into the
// tag, so a sealed value copied into another field does not open.

#include <QString>
#include <optional>

namespace zul {

// The key file: the settings file's folder, the settings file's base name and ".key"
// (~/.config/KORV/ZUL.key beside ~/.config/KORV/ZUL.ini).
QString arquivoChaveSegredos();

// True when `stored` has the sealed form (it may still fail to open).
bool segredoSelado(const QString &stored);

// Seals `plain`. The key file is created (32 random bytes, readable by the user only) on first
// use. On failure returns nothing and sets *error.
std::optional<QString> selarSegredo(const QString &plain, const QString &context, QString *error);

// Opens a sealed value. A value without the sealed form is a password written before sealing
// existed and is returned as it stands. A sealed value that does not open (another key, a
// changed text) returns nothing and sets *error.
std::optional<QString> abrirSegredo(const QString &stored, const QString &context, QString *error);

} // namespace zul
