/*
 * Turns a few fixed error phrases into short Portuguese texts and shows the application's uncaught
 * errors in a message box.
 */
#include "declaration/ui/errortext.h"

#include <QMessageBox>

namespace zul {

QString traduzirMensagemErro(const QString &text)
{
    if (text.contains(QLatin1String("is not a valid date")))
        return QStringLiteral("Data inválida!");
    if (text.contains(QLatin1String("is not a valid floating point value"))
        || text.contains(QLatin1String("is not a valid integer value")))
        return QStringLiteral("Valor inválido!");
    if (text.contains(QLatin1String("Table is not in edit or insert mode")))
        return QStringLiteral("Tabela não está em modo de edição!");
    if (text.contains(QLatin1String("is not a valid value for field")) && text.contains(QLatin1String("the allowed range is")))
        return QStringLiteral("Valor fora da faixa permitida!");
    return text;
}

void ZivApplication::showException(const QString &message)
{
    // The box has no icon, takes the application's display name as its title and the active window
    // as its parent. exec() blocks until Ok is pressed.
    QMessageBox box(QMessageBox::NoIcon, applicationDisplayName(), traduzirMensagemErro(message), QMessageBox::Ok,
                    activeWindow());
    box.exec();
}

} // namespace zul
