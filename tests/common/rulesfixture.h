#pragma once
// A small world for the record-rule tests: a temporary installation without reference rows,
// the few catalogue codes, rates, credit and deduction kinds and the municipality the tests use,
// a taxpayer, and a fixed clock (15 June 2024).

#include "common/testinstall.h"
#include "declaration/store/declarationkey.h"
#include "runtime/rule.h"
#include "runtime/scripteddialogs.h"

#include <initializer_list>
#include <limits>
#include <utility>

namespace zultest {

class RulesWorld
{
public:
    // Registrations with valid check digits.
    static constexpr const char *kIE = "283456787";
    static constexpr const char *kOtherIE = "281234566";
    static constexpr const char *kCNPJ = "11222333000181";

    RulesWorld();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return m_install.db(); }

    zul::ScriptedDialogs dialogs;
    zul::FixedClock clock{QDateTime(QDate(2024, 6, 15), QTime(10, 0))};
    zul::RuleContext context() { return {db(), &dialogs, &clock}; }

    // The monthly declaration of March 2004 (four-digit codes) of the taxpayer kIE.
    static zul::DeclarationKey key2004() { return {QString::fromLatin1(kIE), QStringLiteral("2004"), QStringLiteral("00"), QStringLiteral("03"), zul::ZivNormal}; }

    // Stores the taxpayer kIE: periodicity and regime as given; with `compensates` it is its own
    // compensating establishment ("S" and Con_InscOutra = its registration).
    bool addTaxpayer(int formaEntrega = 1, int regime = 1, bool compensates = false);
    // Stores the header of `key` with status `gerada`.
    bool addHeader(const zul::DeclarationKey &key, const QString &gerada = QStringLiteral("?"));

    // A complete taxpayer row that passes the declaration screen's checks.
    static zul::Row validTaxpayer();

    // One row of a table, read back (nullopt when absent), and every row of a table.
    std::optional<zul::Row> header(const zul::DeclarationKey &key);
    QList<zul::Row> all(const QString &table);

private:
    TestInstall m_install{false};
    bool m_ok = false;
    QString m_error;
};

// A row or table of expected values written inline: {{"Field", value}, ...}.
QVariantMap fields(std::initializer_list<std::pair<const char *, QVariant>> values);

// A value the user left blank, for cfopLine().
constexpr qint64 kBlank = std::numeric_limits<qint64>::min();

// A CFOP line: code, state, rate in hundredths, and the amounts in cents (kBlank leaves one blank).
zul::Row cfopLine(int code, const QString &uf, qint64 rate, qint64 vc, qint64 base, qint64 tax, qint64 isenta = 0,
                  qint64 outras = 0, qint64 baseST = 0, qint64 taxST = 0);

} // namespace zultest
