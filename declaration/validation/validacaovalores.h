#pragma once
// Stored values as the statement and invoice rule groups read them: the section rows straight
// from the store (a failed read is told apart from a missing row), amounts as exact cents, dates
// from their ISO text, and the range check with its "bounds Em label no quadro title!" text.
// Nothing here converts in a way that can fail: an unreadable value is reported, never thrown.

#include "declaration/validation/validacao.h"

#include <QDate>
#include <QList>
#include "declaration/store/storedrow.h"
#include <optional>
#include <span>

namespace zul::vvalues {

// Sums of stored amounts are formed in 128 bits: a corrupt amount near the 64-bit limit gives a
// sum that compares as different, never an overflow.

// A stored amount. Cents are whole numbers; a value that is not a whole count of cents (a
// fraction of a cent, a text that is no number) is `Odd`: the range check reports it the way a
// value that only an exponent can write was reported, and sums take it rounded to the cent.
struct Amount {
    enum class State { Empty, Cents, Odd };
    State state = State::Empty;
    Cents cents = 0; // zero when empty; the nearest cent (halves away from zero) when odd
    bool empty() const { return state == State::Empty; }
};
Amount amountOf(const QVariant &v);
inline Cents centsIn(const StoredRow &row, const char *field) { return amountOf(row.value(QLatin1String(field))).cents; }

// Nothing stored, or only blanks.
bool isBlank(const QVariant &v);
// The stored text, as it is (NULL reads as the empty text).
inline QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
// A stored date; invalid when empty or unreadable.
QDate dateOf(const QVariant &v);
// The date the checks compare with when a date is empty: day zero of the date system.
inline QDate dayZero() { return QDate(1899, 12, 30); }

// The rows of a section of the current declaration in stored order; nullopt when the store
// cannot be read: the failure is the run's (the declaration keeps its status and loses the
// groups' writes), and the caller reports message 11 where the check stopped and ends its group.
std::optional<QList<StoredRow>> readSection(ValidationContext &c, const QString &table);
// Writes `fields` into the current declaration's rows of `table` (the header "Ziv" when
// `section` is 0), bypassing the entry screen's rules; false, with the failure the run's, when
// the store refused (the caller reports message 33).
bool writeFields(ValidationContext &c, const QString &table, int section, const QList<std::pair<QString, QVariant>> &fields);

// A declaration of type 2 or 3 ending after June reports the statements of its own year.
bool closingInSecondHalf(const DeclarationKey &key);

// A block of range checks sharing their bounds and section title: 869 with the label
// bounds + " Em " + label + " no quadro " + title + "!" for a value outside [min, max] (cents, or
// whole numbers when `integer`) or an odd one; an empty value passes.
struct RangeField {
    const char *field;
    const char *label;
};
struct RangeBlock {
    const char *title;
    const char *bounds;
    Cents min;
    Cents max;
    bool integer;
    std::span<const RangeField> fields;
};
QString rangeLabel(const RangeBlock &block, const RangeField &field);
void checkRanges(ValidationContext &c, const StoredRow &row, const RangeBlock &block);

// A stored total against its parts, compared exactly in cents: a part written "-Field" is
// subtracted. The message is reported (counted error) when they differ.
struct SumCheck {
    const char *total;
    int message;
    const char *parts[16];
};
void checkSums(ValidationContext &c, const StoredRow &row, std::span<const SumCheck> checks);

} // namespace zul::vvalues
