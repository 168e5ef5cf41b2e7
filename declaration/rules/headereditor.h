#pragma once
// The rules of the declaration header (table "Ziv"): the defaults of a new declaration, the
// thirteen checks of every save, the month fields a change of the taxpayer's periodicity sets,
// and the one write path for totals recomputed from the sections.
//
// Every save of an existing header sets the status back to pending ("?") and clears the
// generation date and version: a declaration that was validated or generated and then saved
// again has to be validated and generated anew. Totals kept from the sections are never taken
// from the row the screen holds (it may have been read before a line changed); they keep their
// stored values and change only through postTotals().

#include "declaration/rules/sectioneditor.h"

#include <QStringList>

namespace zul {

class TaxpayerRules;

class HeaderEditor : public SectionEditor
{
public:
    // `key` is the declaration's key once it is stored; a new declaration starts with an empty one.
    explicit HeaderEditor(const RuleContext &ctx, const DeclarationKey &key = DeclarationKey());

    QString table() const override { return QStringLiteral("Ziv"); }

    // Type 1 ("Normal") and status "?".
    Row newRecord() override;

    // Checks and stores the header (inserted when `original` is empty). On an existing header the
    // key cannot change. When the declaration has its ICMS assessment row, that row is
    // recomputed from the saved header in the same step.
    RuleResult post(Row &row, const std::optional<Row> &original) override;

    // Removes the declaration with all its sections (as one unit) and shows information 1079.
    RuleResult remove(const Row &row) override;

    // The thirteen before-post steps, in order, on `row` (months rewritten as two digits, fields
    // emptied or copied as the type requires). Asks nothing.
    RuleResult beforePost(Row &row, bool inserting);

    // Writes `fields` (recomputed totals) into the stored header of key(); the before-post steps
    // run as for any save of an existing header. Nothing else is recomputed.
    RuleResult postTotals(const Row &fields);

    // The taxpayer row being saved together with the header: its periodicity then counts instead
    // of the stored one. Without it the stored taxpayer of the header's registration is read.
    void setTaxpayer(const std::optional<Row> &taxpayer) { m_taxpayer = taxpayer; }

    // Saves the identification tab as one step: the registration must be typed (34), then the
    // taxpayer's rules, the header's rules, both writes and the assessment's recomputation;
    // a refusal anywhere leaves both tables as they were.
    RuleResult saveIdentification(TaxpayerRules &taxpayerRules, Row &taxpayer, const std::optional<Row> &taxpayerOriginal,
                                  Row &header, const std::optional<Row> &headerOriginal);

    // The stored header of key(); nullopt when there is none (or on an engine error, *error set).
    std::optional<Row> stored(QString *error = nullptr) const;

    // Header fields computed from the sections (CFOP lines, substitution, differential, invoices).
    static const QStringList &derivedFields();

    // The taxpayer's delivery periodicity changed while the header is being inserted: 1 sets the
    // first month "00" and empties the last; any other sets "01" and "12". Outside insertion the
    // row is left alone (the screen only rearranges the month fields).
    static FieldChange periodicityChanged(Row &header, const QVariant &formaEntrega, bool headerInserting);

    // "3" -> "03"; false for a text that is not a whole number.
    static bool twoDigitMonth(const QVariant &value, QString *out);

private:
    QVariant periodicity(const QString &inscricao, QString *error) const;
    RuleResult duplicateProbe(const Row &row);
    RuleResult store(Row &work, const std::optional<Row> &original);
    // On an existing header, the fields computed from the sections keep their stored values.
    RuleResult keepDerived(Row &work, const std::optional<Row> &original);

    std::optional<Row> m_taxpayer;
};

} // namespace zul
