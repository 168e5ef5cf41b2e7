#pragma once
// The declaration header as the provisional identification screen sees it inside an edit visit:
// the type list, the header of the visit's copy, and saving it through the header's record rules
// (HeaderEditor): a new header (status "?", months of two digits, a duplicate of a declaration in
// the data folder refused) or a change of the stored one (back to "?", generation cleared).

#include "declaration/store/declarationkey.h"
#include "declaration/rules/sectioneditor.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace zul {

class EditVisit;

class HeaderDraft
{
public:
    struct Header {
        DeclarationKey key;
        QVariant tipoZivSubstituta; // 1, 2 or 4 for a retifying declaration; null otherwise
        QString gerada;
    };

    // Questions the rules ask go to `dialogs`.
    HeaderDraft(EditVisit &visit, Dialogs &dialogs);

    // The declaration types ("TipoZiv"): code and description, by code.
    QList<QPair<int, QString>> tipos();
    // The header held by the visit's copy.
    std::optional<Header> current();

    // Saves a new header into the copy; the refusal of the rules, if any (nothing is written then).
    RuleResult insert(const Header &header);
    // Saves the copy's header again with this retifying kind.
    RuleResult update(const QVariant &tipoZivSubstituta);

private:
    EditVisit &m_visit;
    Dialogs &m_dialogs;
};

} // namespace zul
