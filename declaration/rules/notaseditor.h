#pragma once
// The invoice lists of taxpayers who list invoices instead of filling the CFOP and assessment
// sections: invoices received ("Nfe", section 21) and issued ("Nfs", section 22). Every saved or
// deleted invoice carries the list's count and total into the declaration's header in the same
// step, so the header always holds the sums of the stored invoices.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class InvoiceListEditor : public SectionEditor
{
public:
    QString table() const override;
    // Section number and the other party's state "QV".
    Row newRecord() override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    RuleResult remove(const Row &row) override;

    // Writes the list's count and total into the header (which becomes pending again).
    RuleResult recomputeTotals();

protected:
    enum class Lista { Recebidas, Emitidas };
    InvoiceListEditor(const RuleContext &ctx, const DeclarationKey &key, Lista lista);

    // The list's own checks, on the copy that will be stored.
    virtual RuleResult beforePost(Row &row, const std::optional<Row> &original) = 0;
    // Work inside the saving step just before the write (the running number).
    virtual RuleResult beforeWrite(Row &row, const std::optional<Row> &original)
    {
        Q_UNUSED(row);
        Q_UNUSED(original);
        return std::nullopt;
    }

    // The condition that finds a stored invoice: key, section and the list's unique fields.
    Row identity(const Row &row) const;
    // The field names of this list.
    QString numeroField() const;
    QString serieField() const;
    QString dataField() const;
    QString totalField() const;

    // Steps both lists share: number, series and date filled (101, 102, 103), the period warning
    // (701), the state (663, 664); and the total (709, 710).
    RuleResult checkNumberDateState(const Row &row) const;
    RuleResult checkTotal(const Row &row) const;

    Lista m_lista;
};

class NfeEditor : public InvoiceListEditor
{
public:
    NfeEditor(const RuleContext &ctx, const DeclarationKey &key);

    // As for both lists, with the next running number.
    Row newRecord() override;
    // One more than the highest running number stored for the declaration (1 for none);
    // -1 when the store cannot be read.
    int nextSequencia() const;

    // The running number is a 16-bit field: the list ends there instead of wrapping.
    static constexpr int kMaxSequencia = 32767;

protected:
    RuleResult beforePost(Row &row, const std::optional<Row> &original) override;
    RuleResult beforeWrite(Row &row, const std::optional<Row> &original) override;
};

class NfsEditor : public InvoiceListEditor
{
public:
    NfsEditor(const RuleContext &ctx, const DeclarationKey &key);

    // Series "D" is sold to private persons: the kind of receiver becomes "PF".
    FieldChange fieldChanged(Row &row, const QString &field) override;

protected:
    RuleResult beforePost(Row &row, const std::optional<Row> &original) override;
};

} // namespace zul
