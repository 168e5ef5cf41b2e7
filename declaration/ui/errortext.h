#pragma once
// The texts of errors that reach the declaration module's application, put in the user's words
// before they are shown.

#include "runtime/ui/zulapplication.h"

#include <QString>

namespace zul {

// "... is not a valid date" -> "Data inválida!"; "... is not a valid floating point value" or
// "... is not a valid integer value" -> "Valor inválido!"; "Table is not in edit or insert mode"
// -> "Tabela não está em modo de edição!"; a text with both "is not a valid value for field" and
// "the allowed range is" -> "Valor fora da faixa permitida!". Tested in that order; any other text
// is returned unchanged.
QString traduzirMensagemErro(const QString &text);

// The application object of ZIV: an error nobody caught is logged and shown translated.
class ZivApplication : public ZulApplication
{
    Q_OBJECT
public:
    using ZulApplication::ZulApplication;

protected:
    void showException(const QString &message) override;
};

} // namespace zul
