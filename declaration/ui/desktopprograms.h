#pragma once
// The desktop's own programs the entry screen hands work to: the calculator of its top bar, and
// the web browser that opens the authority's page for issuing a DAEQV. Both are read from the
// settings file, with defaults that work on a Debian desktop, and started without a shell: the
// configured text is split into a program and its arguments, never interpreted.
//
//   [Programas]
//   Calculadora=gnome-calculator          (a program on PATH or a full path, with arguments;
//                                          an argument with blanks in double quotes)
//   [Enderecos]
//   DAEQV=https://...                     (http or https only)

#include <QString>
#include <QStringList>
#include <QUrl>

namespace zul {

struct DesktopCommand {
    QString program; // a full path, resolved on PATH
    QStringList arguments;
    bool isValid() const { return !program.isEmpty(); }
};

// The calculators tried in turn when the settings file names none.
const QStringList &defaultCalculators();

// The calculator to start: the one the settings file names ("Programas/Calculadora"), else the
// first of defaultCalculators() found on PATH. Invalid, with *error set to a message for the
// user, when the configured one cannot be found or no default is installed.
DesktopCommand calculatorCommand(QString *error);

// Starts the calculator detached from the program. False with *error for the user.
bool startCalculator(QString *error);

// The authority's page for issuing a DAEQV: "Enderecos/DAEQV" when it is an http or https
// address, else the suite's default.
QUrl daeqvAddress();
QUrl defaultDaeqvAddress();

} // namespace zul
