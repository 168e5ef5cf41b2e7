#pragma once
// Lines and files for the import tests: records written with the delivery file's own layouts,
// a delivery file around them, and a dump of the tables an import writes, to show a folder is
// exactly as it was.

#include "declaration/file/zivlayout.h"
#include "declaration/store/declarationkey.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace zultest {

// One record of `record`'s layout: the key prefix from `key`, every other field from `values`
// (missing ones blank or zero).
QByteArray recordLine(zul::zivlayout::Record record, const zul::DeclarationKey &key, const QVariantMap &values = {});

// A delivery file: the header block (no checksum is verified on reading) and the records.
QByteArray deliveryFile(const QList<QByteArray> &records);

// Writes `content` to `dir`/`name` and returns the path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &content);

// Every row of the declaration tables and of "Contribuinte", "Responsavel" and "RespEmpresa",
// one text line per row, sorted.
QStringList dumpImportTables(const QSqlDatabase &db);

// The rows of `table` for `key` (every table when `table` is empty) as text lines, with NULL
// amounts and numbers shown as 0 and NULL texts as empty: the delivery file cannot tell them apart.
QStringList sectionRowsText(const QSqlDatabase &db, const QString &table, const zul::DeclarationKey &key);

// The first column of the first row of a plain query (tests only); invalid when there is none.
QVariant scalar(const QSqlDatabase &db, const QString &sql);

} // namespace zultest
