#pragma once
// The program's one printer: every print and preview of the program goes to the printer and
// options the user chose with "Configurar impressora...", for as long as the program runs.

class QPrinter;
class QWidget;

namespace zul {

// The application-wide printer, made on first use with the system's default printer.
QPrinter &ImpressoraDaAplicacao();
// The printer set-up dialog over that printer; true when the user confirmed a choice.
bool ConfigurarImpressora(QWidget *parent);

} // namespace zul
