#pragma once
// The suite's help contents file ("ZUL.cnt" in the modules folder) lists the help of every module
// installed. An upgrade that finds the DUQ module's help file adds DUQ's delivery topic to it.

#include <QString>

namespace zul {

// The contents line of DUQ's delivery topic for a modules folder (ending in "/").
QString entradaAjudaDUQ(const QString &dirModulos);

// Appends that line to "ZUL.cnt" when both "HELP_DUQ.HLP" and "ZUL.cnt" are in the folder and no
// line of the contents begins with it. Any failure leaves the file alone; the upgrade goes on.
// Returns true only when the line was appended.
bool adicionarAjudaDUQ(const QString &dirModulos);

} // namespace zul
