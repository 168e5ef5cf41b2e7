#pragma once
// Help: the program's help file is an HTML page shipped beside the programs, in the folder
// "ajuda"; a topic is an anchor ("#12500") in it. The page opens in the desktop's browser.

#include <QString>


namespace zul {

class Dialogs;

// The help file `arquivo` ("ZUL.html") beside the running program.
QString CaminhoAjuda(const QString &arquivo);
// Opens topic `topico` of the help file (0: its beginning). A missing file, or a desktop that
// cannot open it, is told to the user in a message naming the file; false then.
bool AbrirAjuda(Dialogs &dialogs, const QString &arquivo, int topico);

} // namespace zul
