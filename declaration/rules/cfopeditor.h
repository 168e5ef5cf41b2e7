#pragma once
// The entry and exit lines of a declaration (table "Ziv_CFOP", section 1): one line per CFOP,
// state of the other party and rate. A typed code brings its defaults (state, zeroed and
// read-only columns, information texts); a save checks the line, asks about unusual amounts,
// stores it and recomputes the header's totals and the ICMS assessment, as one step.
//
// Amounts are cents and the rate `CargaTribLiquida` hundredths of a percent (qint64 values in
// the Row; a blank field is an invalid QVariant). Every comparison and every amount × rate is
// exact integer arithmetic.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class CfopEditor : public SectionEditor
{
public:
    enum class Kind { Entry, Exit };

    CfopEditor(const RuleContext &ctx, const DeclarationKey &key, Kind kind);

    QString table() const override { return QStringLiteral("Ziv_CFOP"); }
    Kind kind() const { return m_kind; }

    // Section 1; the screen focuses the code column.
    Row newRecord() override;

    // A code typed in `Cfop_Codigo`: the state default, the columns zeroed and made read-only or
    // editable again, and the information text (fixed-asset credits) or message (699) to show.
    FieldChange fieldChanged(Row &row, const QString &field) override;

    // The line's checks in order (duplicates, catalogue, state, blanks, admissible rate, the
    // questions 672-677 and 694/695, state coherence, code range, substitution, negatives), then
    // the write and the recomputation of the header totals of this kind of line and of the ICMS
    // assessment. A refusal leaves the stored lines, the header and the assessment as they were.
    RuleResult post(Row &row, const std::optional<Row> &original) override;

    // With no stored line of this kind: information 533. Otherwise question 751, then the line
    // goes and the totals are recomputed, as one step.
    RuleResult remove(const Row &row) override;

    // The before-post steps alone (they may ask questions and show information 698).
    RuleResult beforePost(Row &row, const std::optional<Row> &original);

    // True while the state-coherence step has not passed since it last started (the "Salvar"
    // marker): the grid then does not skip the state column of a "QV" or "EX" line.
    bool saveMarker() const { return m_saveMarker; }

    // The stored lines of this kind, in code order.
    QList<Row> lines(QString *error = nullptr) const;

    // The rates the rate picker offers for a line with state `uf`, ascending.
    QList<RateHundredths> rateChoices(const QString &uf, QString *error = nullptr) const;
    // Whether `rate` is admissible for a line of `cfop` and state `uf`.
    bool rateAdmissible(int cfop, const QString &uf, RateHundredths rate, QString *error) const;

    // 0 when the tax is within the tolerance of base × rate; else the question to ask: 676 (too
    // high) or 677 (too low). The tolerance is 0.3 of a percentage point of the base, and never
    // more than 20.00 either way.
    static int toleranceQuestion(Cents base, RateHundredths rate, Cents tax);

    // The CFOP catalogue's display text of a code: local + " - " + description.
    static QString descTotal(const QString &cfopLocal, const QString &cfopDescricao);

    // The information shown when a fixed-asset credit code is chosen.
    static QString fixedAssetInformation();

private:
    RuleResult stateCoherence(int code, const QString &uf);
    // The key, the section and the line's code, state and rate.
    Row identity(const Row &row) const;
    RuleResult recomputeTotals();
    QString local(const QString &uf) const;

    Kind m_kind;
    bool m_saveMarker = false;
};

} // namespace zul
