#pragma once
// What the installation knows about its programs: their version text, and the address of the
// authority's update and delivery services from the settings file.

#include <QString>

namespace zul {

// The names of the suite's own programs, whose version is the one this build was made with.
bool IsProgramaDoSistema(const QString &exeFile);

// The version of the program file `pExeFile` as "VV.VV.VV.VV" ("01.02.03.40"). Linux programs
// carry no version resource, so only the suite's own programs have a version: the one this build
// was compiled with. Any other file, or a program file that does not exist, gives "".
// A trailing ".exe" in the name is ignored, so names written for the old installations still work.
QString GetVersionExe(const QString &pExeFile);

// Each part written as exactly two digits: 1.2.3.40 gives "01.02.03.40"; a part of 100 or more
// keeps its last two digits (105 gives "05").
QString FormatarVersao(int v1, int v2, int v3, int v4);

// "Servidor/LiveUpdate" of the settings file: the base address of the update and delivery
// services. "Erro" when the file or the key cannot be read.
QString PegaURL();

} // namespace zul
