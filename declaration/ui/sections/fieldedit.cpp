/*
 * Fits a line edit to a column kind with a validator and a length limit: patterns for amounts,
 * rates, integers and dates, and a Windows-1252 validator for texts, uppercase when the kind is
 * Upper.
 */
#include "declaration/ui/sections/fieldedit.h"

#include "declaration/ui/sections/win1252validator.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace zul {

void prepareFieldEdit(QLineEdit *edit, GridColumn::Kind kind, int maxLength,
                      const std::function<void(const QString &)> &refused)
{
    // Only kinds set through this helper are right-aligned; dates get their validator directly and
    // keep the default alignment.
    auto pattern = [edit](const char *re) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(re)), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    switch (kind) {
    case GridColumn::Kind::Money:
        // For example "-1.234,56" is taken: an optional minus, up to 20 digits or dots, then a
        // comma and at most two decimals.
        pattern("-?[0-9.]{0,20}(,[0-9]{0,2})?");
        break;
    case GridColumn::Kind::Rate:
        // A rate takes either separator, for example "12,5" or "12.5", with at most three integer
        // digits.
        pattern("[0-9]{0,3}([.,][0-9]{0,2})?");
        break;
    case GridColumn::Kind::Integer:
        pattern("[0-9]{0,9}");
        break;
    case GridColumn::Kind::Date:
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?")), edit));
        break;
    case GridColumn::Kind::Text:
    case GridColumn::Kind::Upper:
    {
        auto *validator = new Win1252Validator(kind == GridColumn::Kind::Upper, edit);
        // The refusal is forwarded only when a callback was given; both validators are parented to
        // the edit box.
        if (refused)
            QObject::connect(validator, &Win1252Validator::refused, edit,
                             [refused](const QString &c) { refused(Win1252Validator::refusalText(c)); });
        edit->setValidator(validator);
        break;
    }
    }
    // A length of 0 or less leaves the edit box's own limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

} // namespace zul
