/*
 * Builds the user's texts in a fixed order (catalogue message, plain message, own text, engine
 * detail), putting the line number only before the first.
 */
#include "declaration/import/importstop.h"

#include "runtime/mensagem.h"

namespace zul {

QStringList ImportStop::texts(const MessageCatalogue &catalogue) const
{
    QStringList out;
    if (message != 0)
        out << catalogue.GetErrorMessage(message, args);
    if (!plain.isEmpty())
        out << plain;
    if (!text.isEmpty())
        out << text;
    if (!detail.isEmpty())
        out << detail;
    if (lineNumber > 0 && !out.isEmpty())
        out.first() = QStringLiteral("Linha %1: %2").arg(lineNumber).arg(out.first());
    return out;
}

} // namespace zul
