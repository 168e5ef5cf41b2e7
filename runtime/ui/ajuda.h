#pragma once
// Help: the program's help file is an HTML page shipped with the programs, in the folder "ajuda"
// (share/zul/ajuda when installed, bin/ajuda in the build tree); a topic is an anchor ("#12500")
// in it. The page opens in the desktop's browser.

#include <QString>


namespace zul {

class Dialogs;

// The help file `arquivo` ("ZUL.html") of the shipped help pages.
QString CaminhoAjuda(const QString &arquivo);
// Opens topic `topico` of the help file (0: its beginning). A missing file, or a desktop that
// cannot open it, is told to the user in a message naming the file; false then.
bool AbrirAjuda(Dialogs &dialogs, const QString &arquivo, int topico);

} // namespace zul
