#pragma once
// The validation run's state and its findings. Each rule group is a function of this context:
// it reads the current declaration through `db()` with the current key, and appends findings in
// the order its checks run. The run (validacaorun.h) dispatches the groups and writes the report.

#include "declaration/store/declarationkey.h"
#include "runtime/mensagem.h"
#include "runtime/money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "declaration/store/storedrow.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <any>
#include <functional>
#include <utility>

namespace zul {

class Clock;
class Dialogs;

struct Finding {
    enum class Kind {
        Error,          // "=> Erro", counted, blocks the declaration
        Warning,        // "=> Alerta", not counted
        UncountedError, // "=> Erro" prefix but neither counted nor blocking (the no-movement note)
        CountedWarning, // "=> Alerta" prefix yet counted as an error (ValidaCampoFloat)
        UnflaggedError, // "=> Erro" prefix, added to the run's total of errors, yet the declaration
                        // can still pass (the accountant's missing contact e-mail)
    };
    Kind kind = Kind::Error;
    int message = 0;
    QVariantList args;

    // Counted: adds one to the run's total of errors. Flags: marks the declaration as having errors.
    bool counted() const { return flags() || kind == Kind::UnflaggedError; }
    bool flags() const { return kind == Kind::Error || kind == Kind::CountedWarning; }
    bool operator==(const Finding &o) const { return kind == o.kind && message == o.message && args == o.args; }
};

class ValidationContext
{
public:
    static constexpr const char *kErrorPrefix = "    => Erro : ";
    static constexpr const char *kWarningPrefix = "    => Alerta: ";

    ValidationContext(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock &clock);

    QSqlDatabase db() const { return m_db; }
    const Clock &clock() const { return m_clock; }
    const MessageCatalogue &catalogue() const { return m_catalogue; }

    // --- the declaration under test -------------------------------------------------------
    void setCurrent(const DeclarationKey &key);
    const DeclarationKey &key() const { return m_key; }
    // The header and taxpayer rows (empty records when missing), read once per declaration and
    // kept up to date by written(). reloadRows() reads them again only when a write could not be
    // applied to them in memory.
    const StoredRow &header() const { return m_header; }
    const StoredRow &taxpayer() const { return m_taxpayer; }
    void reloadRows();
    // Tells the context that a group stored `fields` into the current declaration's row of
    // `table` ("Ziv" for the header, "Contribuinte" for the taxpayer): the rows in memory take the
    // same values, so later groups see them without reading the rows again.
    void written(const QString &table, const QList<std::pair<QString, QVariant>> &fields);
    // Values of the current key for binding, in key order.
    QVariantList keyValues() const { return m_key.values(); }
    // The rows of one section table of the current declaration, in stored order.
    QList<StoredRow> sectionRows(const QString &table, const QString &orderBy = QString()) const;
    // The single row of a one-row section; an empty record when there is none.
    StoredRow sectionRow(const QString &table) const;

    // A statement prepared once for the whole run (every declaration binds it again).
    QSqlQuery &prepared(const QString &sql) const;
    // The first row a prepared statement of the run gives for `values` (empty when none; a
    // failure is kept as the run's error).
    StoredRow readRow(const QString &sql, const QVariantList &values) const;
    // Runs a statement prepared once for the run with `values` bound in order; *ok tells whether
    // it ran. The caller reads the rows and finish()es the query.
    QSqlQuery &run(const QString &sql, const QVariantList &values, bool *ok) const;
    // Every row of a prepared SELECT just run by run(); the column names are read once per
    // statement for the whole run.
    QList<StoredRow> readAll(const QString &sql, QSqlQuery &q) const;
    // Answers of lookups in the reference tables (catalogue, rates), kept for the whole run:
    // those tables do not change while a run reads them.
    QHash<QString, bool> &referenceAnswers() { return m_referenceAnswers; }
    // What one group read of the current declaration and another reuses (the CFOP lines both
    // CFOP groups walk); emptied when the next declaration starts.
    std::any &perDeclaration(const QString &name) { return m_perDeclaration[name]; }

    // --- findings ---------------------------------------------------------------------------
    void error(int message, const QVariantList &args = {});
    void warning(int message, const QVariantList &args = {});
    void uncountedError(int message, const QVariantList &args = {});
    void countedWarning(int message, const QVariantList &args = {});
    void unflaggedError(int message, const QVariantList &args = {});
    void add(const Finding &f);

    // Range checks shared by every group: an empty (NULL) value passes; otherwise a value
    // outside [min, max] is reported with 869 (counted error) or, for ValidaCampoFloat, with
    // 1686 under the warning prefix but counted. Amounts in cents.
    void TamanhoCampoFloat(const QVariant &value, const QString &label, Cents min, Cents max);
    void TamanhoCampoInteger(const QVariant &value, const QString &label, qint64 min, qint64 max);
    void ValidaCampoFloat(const QVariant &value, const QString &label, Cents min, Cents max);

    // Findings of the current declaration, and whether one of them was counted.
    const QList<Finding> &findings() const { return m_findings; }
    bool errorFlag() const { return m_errorFlag; }
    int countedErrors() const { return m_countedErrors; }

    // The report line of a finding: prefix + composed catalogue text.
    QString line(const Finding &f) const;

    // --- totals the CFOP groups accumulate for the assessment group -------------------------
    Cents entryTotal = 0;   // ValorContabil of entry lines
    Cents exitTotal = 0;    // ValorContabil of exit lines
    Cents entryTaxTotal = 0;
    Cents exitTaxTotal = 0;

    // The section being checked, for the run window's "Verificando:" label.
    void setSection(const QString &text);
    std::function<void(const QString &)> onSection;
    // Called for every finding as it is made (the run writes it to the report).
    std::function<void(const Finding &)> onFinding;
    // Where a group must show a message and wait for OK before it goes on (an issued invoice
    // with an unknown kind of receiver); none in batch runs and tests that do not look.
    Dialogs *dialogs = nullptr;

    // A read or write of the store that failed for the current declaration (empty when none):
    // the run keeps that declaration's status and drops its writes.
    QString errorString() const { return m_error; }
    void setFailure(const QString &text) { if (m_error.isEmpty()) m_error = text; }

private:
    QSqlDatabase m_db;
    const MessageCatalogue &m_catalogue;
    const Clock &m_clock;
    DeclarationKey m_key;
    StoredRow m_header;
    StoredRow m_taxpayer;
    bool m_rowsCurrent = false; // header and taxpayer reflect every write of the declaration
    QList<Finding> m_findings;
    bool m_errorFlag = false;
    int m_countedErrors = 0;
    mutable QString m_error;
    mutable QHash<QString, QSqlQuery> m_prepared;
    mutable QHash<QString, std::shared_ptr<const QStringList>> m_columns;
    QHash<QString, bool> m_referenceAnswers;
    QHash<QString, std::any> m_perDeclaration;
};

// Reads a stored value as cents (NULL counts as zero).
inline Cents centsOf(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }
// Reads a text field as an integer; `ok` false for empty or non-numbers (never throws).
int intOf(const QVariant &v, bool *ok = nullptr);

// The rule groups. Each appends findings for the context's current declaration.
void CamposObrigatorios(ValidationContext &c);
void CamposContribuinte(ValidationContext &c); // with CamposResponsavel
void CamposCFOPEntrada(ValidationContext &c);
void CamposCFOPSaida(ValidationContext &c);
void CamposApuraICMS(ValidationContext &c);
void CamposApuraSubsTrib(ValidationContext &c);
void CamposDiferAliquota(ValidationContext &c);
void CamposGeraEmprego(ValidationContext &c);
void CamposICMSSubst(ValidationContext &c);
void CamposApuraICMSCompens(ValidationContext &c);
void CamposApuraSaldoEstimativa(ValidationContext &c);
void CamposEstoque(ValidationContext &c);
void CamposBP_Ativo(ValidationContext &c);
void CamposBP_Passivo(ValidationContext &c);
void CamposDRE(ValidationContext &c);
void CamposMovFinanceira(ValidationContext &c);
void CamposNfe(ValidationContext &c);
void CamposNfs(ValidationContext &c);

} // namespace zul
