#pragma once
// The field formats of the fixed-width delivery files, both ways. A field is bytes in
// Windows-1252, one byte per character, so widths are byte counts.
//
// Writing follows the authority's rules to the letter, odd ones included: a number too wide for
// its field is written whole (the caller decides whether a longer field may stand), a negative
// value in a field without a sign character carries its minus after the padding zeros
// ("00-12"), an empty date is day zero of the old calendar (30121899), and amounts go through
// the 15-significant-digit step the authority's own programs have always applied. Amounts and
// rates come in as integer hundredths, so nothing passes through a binary fraction.
//
// Reading takes back exactly what writing produces, so the import can share these functions.

#include "runtime/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zul::fixedwidth {

enum class Kind {
    Text,     // X(n): cut to n or padded with blanks on the right
    Number,   // 9(n): whole number, zeros on the left
    Amount,   // V(n): hundredths (cents) written as 9(n)
    Signed,   // S(n): "-" or "0", then V(n) of the absolute value; n + 1 characters
    Rate,     // V(n) of a rate in hundredths of a percent (17 % is 01700 in five places)
    Date,     // D: ddmmyyyy, 8 characters; empty date 30121899
    DateTime, // T: "ddmmyyyy hhnnss", 15 characters
    Raw,      // R(n): key text as stored, neither cut nor padded
    Literal,  // fixed text
};

// The day the authority's files write for "no date".
inline constexpr const char *kEmptyDate = "30121899";

// Whole hundredths from a stored amount or rate: integers, integral floating values and integer
// text; NULL and empty text are 0. Anything with a fraction of a hundredth was not written by
// this system and is refused (false, *error set) rather than rounded silently.
bool hundredths(const QVariant &value, Cents *out, QString *error);

// --- Writing ---------------------------------------------------------------------------------

// X(n). A character the code page cannot hold becomes "?" and clears *lossless.
QByteArray text(const QString &value, int n, bool *lossless = nullptr);

// 9(n) of an integer. Negative values keep their minus after the zeros: -12 in 5 is "00-12".
// A value with more digits than n is written whole.
QByteArray number(qint64 value, int n);
// 9(n) of a number held as text ("00123", "-5", "12,6"), exactly as written: no binary
// floating step, so twenty-digit document numbers keep every digit. Fractions round half away
// from zero; an empty text counts as 0. False when the text is not a number.
bool number(const QString &value, int n, QByteArray *out);

// The 15-significant-digit step of amounts, on the count of hundredths: more than fifteen
// significant digits are rounded (half away from zero) to fifteen. Returned as decimal text
// without sign, since the result may not fit 64 bits.
QString fifteenDigits(Cents hundredths);

// V(n): the hundredths of an amount (or of a rate) through the 15-digit step, then 9(n).
QByteArray amount(Cents hundredths, int n);
// S(n): "-" below zero, "0" otherwise, then V(n) of the absolute value; n + 1 characters.
QByteArray signedAmount(Cents hundredths, int n);

// D: "ddmmyyyy"; a null date is "30121899".
QByteArray date(const QDate &value);
// T: "ddmmyyyy hhnnss" on the 24-hour clock; a null value is "30121899 000000".
QByteArray dateTime(const QDateTime &value);

// One field of kind `kind` and width `width` (for Signed, the width with the sign: n + 1) from a
// stored value. NULL counts as empty (blanks, zero, empty date). Amounts and rates must hold
// whole hundredths (integers); dates are QDate or ISO text ("yyyy-MM-dd", a time part is
// ignored); texts may not hold control characters, which would break the line. Returns false
// with *error set when the value cannot be written; a value too wide is written whole and the
// call succeeds (compare out->size() with width). Raw writes the value's text unchanged.
// Literal writes `value` as text.
bool encode(Kind kind, int width, const QVariant &value, QByteArray *out, QString *error);

// --- Reading ---------------------------------------------------------------------------------

// X(n) back to text, trailing blanks removed.
QString decodeText(const QByteArray &field);
// 9(n) back to canonical decimal text ("0", "-12", "12345678901234567890"). Accepts digits with
// an optional minus after leading zeros ("00-12"). False for anything else.
bool decodeNumberText(const QByteArray &field, QString *out);
// 9(n) back to an integer; false also when it does not fit 64 bits.
bool decodeNumber(const QByteArray &field, qint64 *out);
// V(n) back to hundredths.
bool decodeAmount(const QByteArray &field, Cents *out);
// S(n) (n + 1 characters) back to hundredths: a first character "-" makes it negative, "0"
// (or "+" or a blank, which other programs write) positive.
bool decodeSigned(const QByteArray &field, Cents *out);
// D back to a date; "30121899", "00000000" and blanks give a null date and succeed.
bool decodeDate(const QByteArray &field, QDate *out);
// T back to a date and time.
bool decodeDateTime(const QByteArray &field, QDateTime *out);

// One field of `kind` back to a value: Text/Raw/Literal QString, Number qlonglong (QString when
// textTarget is set, for numbers kept as text such as document numbers), Amount/Signed/Rate
// qlonglong hundredths, Date QDate (null for the empty date), DateTime QDateTime.
QVariant decode(Kind kind, const QByteArray &field, bool textTarget, bool *ok);

} // namespace zul::fixedwidth
