#pragma once
// One entry of the update service's list and the reading of that list.
//
// The list is a text of entries, each ended by "§"; text after the last "§" is ignored. An
// entry is four fields, each ended by ";"; a field with no ";" after it reads as empty. The
// first field is kept trimmed, the second is what the user picks by, the third names the file
// to download and run, the fourth is kept.

#include <QList>
#include <QString>

namespace zul {

struct TUpdate {
    QString Identificacao; // 1st field, trimmed
    QString Descricao;     // 2nd field, shown in the pick list
    QString Arquivo;       // 3rd field, the file under "updates/"
    QString Complemento;   // 4th field

    // Why the 3rd field cannot be used as a file name, or an empty text when it can. Only a
    // bare file name is taken: no folder part, no "." or "..", no control characters, since the
    // name becomes both a path inside the update folder and part of an address.
    QString problemaArquivo() const;
};

// The entries of a list, in list order. The text is the service's reply, already decoded.
QList<TUpdate> lerListaUpdates(const QString &lista);

} // namespace zul
