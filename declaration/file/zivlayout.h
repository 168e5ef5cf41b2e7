#pragma once
// The record layouts of the ZIV delivery file: one table of field descriptors per record kind,
// written in the authority's order with the authority's positions, so that it can be held
// against the published layout line by line. The file writer and the import both work from
// these tables; neither repeats a position of its own.

#include "declaration/file/fixedwidth.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace zul::zivlayout {

// Where a field's value comes from.
enum class Source {
    Literal,        // the descriptor's name is the text itself
    Key,            // the key of the declaration being written (column names of the key)
    Row,            // the record's own row, in the layout's table
    Header,         // "Ziv"
    Taxpayer,       // "Contribuinte"
    Accountant,     // "Responsavel", by the taxpayer's Resp_CPF
    Representative, // "RespEmpresa", by the taxpayer's ResEmp_CPF
    Assessment,     // "Ziv_ApuraICMS" (zeros when the declaration has no row)
    Estimate,       // "Ziv_ApuraSaldoEstimativa" (zeros when none)
    Compensation,   // "Ziv_ApuraICMSCompens" (zeros when none)
    Run,            // set by the generation run: kVersao, kDataGeracao
    Computed,       // worked out by the writer: the header line's descriptions, sums and counts
};

// Names of the Run values.
inline constexpr const char *kVersao = "VersaoModulo";     // "2.1.1.0"
inline constexpr const char *kDataGeracao = "DataGeracao"; // QDateTime of the run

struct Field {
    const char *name;      // source column, value name (Run, Computed) or the literal text
    int start;             // first position, counted from 1
    int width;             // characters taken in the line (S(n) takes n + 1)
    fixedwidth::Kind kind;
    Source source;
    int end() const { return start + width - 1; }
};

enum class Record {
    HeaderLine1, // header line "1"
    HeaderLine3, // header line "3" (micro-enterprise regime)
    R00,
    R01,
    R02Apuracao, // "02" assessment
    R02Credito,  // "02" other credit item
    R02Debito,   // "02" deduction item
    R03,
    R04,
    R08,
    R15,
    R13,
    R14,
    R05,
    R09,
    R10,
    R11,
    R12,
    R21,
    R22,
};

struct Layout {
    Record record;
    const char *type;  // record type written at 19-20 ("1"/"3" for the header lines)
    const char *table; // the table Source::Row reads; nullptr for the header lines and "00"
    int length;        // characters of a record, line end excluded
    std::vector<Field> fields;
};

const Layout &layout(Record record);
// Every layout, header lines first, then the body records in the order of Record.
const std::vector<Layout> &layouts();

// The table a field of `l` reads (nullptr for Literal, Run and Computed).
const char *sourceTable(const Layout &l, const Field &f);

// The body layout a line belongs to: by its type at 19-20 and, for the three kinds of "02", by
// the code at 21-22 ("00" assessment, "01"-"49" credit, "51"-"99" deduction). Null when none.
const Layout *layoutOfBodyLine(const QByteArray &line);

// A field of a line back to a value (see fixedwidth::decode); the field's stored column decides
// whether a number is read as text.
QVariant decodeField(const Layout &l, const Field &f, const QByteArray &line, bool *ok);

} // namespace zul::zivlayout
