#pragma once
// A small world for the register tests: a temporary installation without reference rows, three
// municipalities of known postal ranges, scripted dialogs, a fixed clock, and plain SQL helpers
// to arrange and read back rows.

#include "common/testinstall.h"
#include "runtime/rule.h"
#include "runtime/scripteddialogs.h"

#include <QList>
#include <QPair>
#include <memory>

namespace zultest {

// Values a test case types over a base row: {{"Column", value}, ...}.
using Overrides = QList<QPair<QString, QVariant>>;
// `row` with the overrides applied.
zul::Row withValues(zul::Row row, const Overrides &overrides);

class RegistersWorld
{
public:
    static constexpr int kMunicipio = 999100;         // postal codes 79000000 to 79000999, "Vila Alta"
    static constexpr int kMunicipioSemFaixa = 999101; // no postal range, "Sem Faixa"
    static constexpr int kMunicipioUnico = 999102;    // the single postal code 79100000, "Ponto Único"

    RegistersWorld();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return m_install.db(); }
    TestInstall &install() { return m_install; }

    zul::ScriptedDialogs dialogs;
    zul::FixedClock clock{QDateTime(QDate(2024, 6, 15), QTime(10, 0))};
    zul::RuleContext context() { return {db(), &dialogs, &clock}; }

    // Runs one statement; false (and error()) when it fails.
    bool exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row; invalid when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

private:
    TestInstall m_install{false};
    bool m_ok = false;
    QString m_error;
};

} // namespace zultest
