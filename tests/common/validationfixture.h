#pragma once
// Declarations for the validation group tests, built by plain statements on the store (no entry
// rule runs), and findings written as short texts a case can list: "E970", "W1029",
// "CW1686 total das notas de entrada", "E1014 000123".

#include "declaration/store/declarationkey.h"
#include "declaration/validation/validacao.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace zultest {

class StoredDeclaration
{
public:
    StoredDeclaration(const QSqlDatabase &db, const zul::DeclarationKey &key);

    zul::DeclarationKey key;

    // Removes every declaration row of every taxpayer (a fresh start for each case).
    void clearAll();
    // Inserts a row of `table` for the declaration (key and section number added).
    void insert(const QString &table, QVariantMap values);
    // Sets fields of the declaration's rows of `table`; with `whereField`, only of the rows holding
    // `whereValue` there.
    void set(const QString &table, const QVariantMap &values, const QString &whereField = QString(),
             const QVariant &whereValue = QVariant());
    // Removes the declaration's rows of `table` (all, or those holding `whereValue` in `whereField`).
    void remove(const QString &table, const QString &whereField = QString(), const QVariant &whereValue = QVariant());
    // One stored field of the declaration's first row of `table` (NULL comes back invalid).
    QVariant stored(const QString &table, const QString &field, const QString &whereField = QString(),
                    const QVariant &whereValue = QVariant());
    void exec(const QString &sql, const QVariantList &binds);

    // Statements that failed, for QVERIFY2.
    QString failure;

private:
    QString where(const QString &table) const;
    QSqlDatabase m_db;
};

// The tag of a finding's kind: "E", "W", "UE" (uncounted error), "CW" (counted warning), "UF" (an
// error that counts without flagging). A kind added later shows as "?" and its number, so a table
// of expected findings fails on it instead of reading past its end.
QString kindTag(zul::Finding::Kind kind);
// Tag + number + arguments: "E845 1102".
QString describe(const zul::Finding &f);
QStringList describe(const QList<zul::Finding> &findings);

inline QString E(int n) { return QStringLiteral("E%1").arg(n); }
inline QString W(int n) { return QStringLiteral("W%1").arg(n); }
inline QString E(int n, const QString &arg) { return QStringLiteral("E%1 %2").arg(n).arg(arg); }
inline QString W(int n, const QString &arg) { return QStringLiteral("W%1 %2").arg(n).arg(arg); }
inline QString CW(int n, const QString &arg) { return QStringLiteral("CW%1 %2").arg(n).arg(arg); }
// The range finding of a field: "E869 <label>".
inline QString range(const char *label) { return QStringLiteral("E869 ") + QString::fromUtf8(label); }

} // namespace zultest
