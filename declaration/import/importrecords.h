#pragma once
// Reading the lines of the files the import takes into rows of the store: the delivery file
// written by the generation run, and the two fixed-width text files of accounting systems (a
// declaration file and a taxpayer file).
//
// The delivery file is read with the writer's own layout descriptors, so a file written here
// reads back to the rows it came from. Invoices received ("21") are read at the writer's layout
// and, recognised by content, at the older one that accounting systems still write (sequence
// before the date). Every record kind has a minimum length, and a shorter line is refused with
// its line number instead of being read past its end. Texts lose their padding on the right and
// are cut to the width of their column; a blank text is stored empty (NULL). Numbers, amounts
// and dates are read by our own exact parsers (digits, an optional minus, hundredths;
// ddmmyyyy), never through the locale.

#include "declaration/import/importstop.h"
#include "runtime/rule.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zul {

enum class ImportKind {
    Unknown,
    ArquivoZiv,    // a delivery file ("<CABECALHO>" first)
    DadosZiv,      // the accounting systems' declaration text file
    Contribuintes, // the accounting systems' taxpayer text file
};

// "ziv", "dados", "contribuintes" (the command line's names) and back.
QString importKindName(ImportKind kind);
ImportKind importKindFromName(const QString &name);

// The lines of a file: split at line feeds, a carriage return before one removed; the empty
// piece after the last line end is not a line.
QList<QByteArray> splitImportLines(const QByteArray &content);

// The kind of a file by its first line: "<CABECALHO>" opens a delivery file; a line whose key
// prefix (positions 10-18) and record type (19-20) are digits belongs to a declaration text
// file; anything else is taken for a taxpayer file.
ImportKind recogniseImport(const QList<QByteArray> &lines);

// One line read into the rows it stores.
struct ImportRecord {
    QByteArray type; // positions 19-20 as written ("51" and "52" only in text files)
    QString table;   // the table `row` goes to ("Ziv" for the header)
    QString logText; // " - Cabeçalho", " - Apuração de ICMS", ...
    Row row;         // the header or section row, key fields included
    // The people of a delivery file's record "00"; empty rows when the line does not carry them
    // (a blank accountant CPF, a short record, a blank representative).
    Row taxpayer;
    Row accountant;
    Row representative;
    bool olderInvoiceLayout = false; // "21" read at the older layout
};

// The outcome of reading one line.
enum class LineRead {
    Record,  // *out holds what the line stores
    Skipped, // a kind of line this file does not store (no log line)
    Failed,  // *stop says why
};

// The 18 characters of the key prefix, for grouping the lines of one declaration.
QByteArray importKeyPrefix(const QByteArray &line);

// A body line of a delivery file (from line 6 on).
LineRead readDeliveryLine(const QByteArray &line, ImportRecord *out, ImportStop *stop);
// A line of a declaration text file.
LineRead readDeclarationTextLine(const QByteArray &line, ImportRecord *out, ImportStop *stop);
// A line of a taxpayer text file: the "Contribuinte" row.
LineRead readTaxpayerLine(const QByteArray &line, ImportRecord *out, ImportStop *stop);

// The shortest line each kind of record may have, for tests and messages.
int minimumLength(ImportKind file, const QByteArray &type);

} // namespace zul
