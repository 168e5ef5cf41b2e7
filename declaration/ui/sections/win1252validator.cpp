/*
 * A line-edit validator that can capitalise what is typed. It accepts the text when Windows-1252
 * can encode all of it; otherwise it emits the first character that cannot be encoded and rejects
 * the edit.
 */
#include "declaration/ui/sections/win1252validator.h"

#include "runtime/win1252.h"

namespace zul {

Win1252Validator::Win1252Validator(bool upper, QObject *parent)
    : QValidator(parent)
    , m_upper(upper)
{
}

bool Win1252Validator::fits(const QString &text)
{
    bool lossless = true;
    // The converted bytes are dropped; only the lossless flag is used.
    toWindows1252(text, &lossless);
    return lossless;
}

QValidator::State Win1252Validator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    // The text is capitalised before the check, so the capital form is what must fit the code
    // page.
    if (m_upper)
        input = input.toUpper();
    if (fits(input))
        return Acceptable;
    // Checking one character at a time finds the first one that does not fit, and only that one is
    // reported for this edit.
    for (const QChar c : std::as_const(input))
        if (!fits(QString(c))) {
            Q_EMIT refused(QString(c));
            break;
        }
    return Invalid;
}

QString Win1252Validator::refusalText(const QString &character)
{
    return QStringLiteral("O caractere \"%1\" não pode ser gravado nos arquivos da declaração e não foi aceito.")
        .arg(character);
}

} // namespace zul
