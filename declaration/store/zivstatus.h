#pragma once
// The processing status of a declaration (Ziv_Gerada), defined once for the whole module.
//
// The cycle: a new declaration, and every save of its header or sections, is "?" (pending). A
// validation run without blocking findings makes it "N" (validated); the generation run turns an
// "N" into "G" (generated), together with the generation time and version, and queues its file;
// a generation that fails after the status was set puts "N" back. Opening a generated
// declaration for editing (after the user agrees) removes its queue row and files, and the first
// save makes it "?" again. "GG" marks declarations produced by the earlier desktop program and is
// only read; "IT" marks declarations imported from a delivery file. A change of the taxpayer
// returns the taxpayer's validated declarations to "?".

#include <QLatin1StringView>
#include <QString>

namespace zul::ZivStatus {

inline constexpr QLatin1StringView Pendente{"?"};
inline constexpr QLatin1StringView Validada{"N"};
inline constexpr QLatin1StringView Gerada{"G"};
inline constexpr QLatin1StringView GeradaAnterior{"GG"};
inline constexpr QLatin1StringView Importada{"IT"};

// The text of the declaration list's "Status" column ("IT" -> "Importada TXT", ...); any other
// value gives "".
QString text(const QString &zivGerada);

} // namespace zul::ZivStatus
