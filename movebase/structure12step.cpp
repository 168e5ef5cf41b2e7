/*
 * Brings a data folder's tables up to the 1.2 structure. apply() goes table by table through the
 * list addedColumns() returns, reading each table's structure afresh for every column; it then
 * stamps every table 1.2 and completes the taxpayer rows through UpgradeStore. tablesChanged()
 * names the same tables as the folder stores them, so the caller can copy them first.
 * Contribuinte, Responsavel, Endereco and Entrega are required, while Ziv, Duq and Bovinos are
 * handled only when present, and Bovinos only alongside Duq. Every helper reports through a
 * QString error, and apply() turns the first failure into a StepFailure whose log line names the
 * table.
 */
#include "movebase/structure12step.h"

#include "movebase/upgradestore.h"
#include "registers/datafolder.h"
#include "registers/commonstore.h"
#include "registers/schemaversion.h"

#include <QHash>

namespace zul {

namespace {

using T = schema::ColType;
using Added = Structure12Step::AddedColumn;

// Builders for AddedColumn entries: text() sets the character size, integer() leaves size 0, and
// both leave mustBeText false.
Added text(const char *name, int size) { return {name, T::Text, size}; }
Added integer(const char *name) { return {name, T::Integer}; }

// Contribuinte's columns: the entries written in the list come first, then the 23 one-character
// flag columns appended in the order written, so a folder lacking them receives them in exactly
// this order.
std::vector<Added> contribuinteColumns()
{
    // Con_NumeroCPR is the only entry in any table with mustBeText set, so it is the only column
    // converted when it is already present with another type.
    std::vector<Added> c = {
        integer("Con_FormaEntrega"), integer("Con_RegICMS"), text("Con_CxPostal", 5), text("Con_DDD2", 2),
        text("Con_Fone2", 11), text("Con_OutraEmpresa", 1), text("Con_InscOutra", 9), text("Con_EscritaFiscal", 1),
        text("TipLog_CodigoEstab", 3), text("Con_LogradouroEstab", 40), text("Con_NumeroEstab", 5),
        text("Con_ComplementoEstab", 50), text("Tip_Bai_CodigoEstab", 3), text("Con_BairroEstab", 30),
        text("Con_UFEstab", 2), text("ResEmp_CPF", 11), text("Con_CEPEstab", 8), {"Con_Incentivo", T::Bool},
        text("Con_NIRE", 15), text("Con_EmailEstab", 50), text("Con_CxPostalEstab", 5), text("Con_IEMatriz", 9),
        text("Con_TipoCPFCNPJ", 4),
        // Earlier releases kept the producer's record number as a number, losing its leading zeros.
        {"Con_NumeroCPR", T::Char, 5, true}};
    for (const char *n : {"Con_Incentivo_Fiscal", "Con_TACDI", "Con_Lei_Decreto", "Con_Op_Industriais",
                          "Con_Op_Ind_SDev", "Con_Op_Ind_STrib", "Con_Op_Ind_ImpDest", "Con_Op_Comerciais",
                          "Con_Op_Com_SDev", "Con_Op_Com_STrib", "Con_Op_Com_ImpDest", "Con_Op_Mercadorias",
                          "Con_Op_Merc_SDev", "Con_Op_Merc_STrib", "Con_Op_Merc_ImpDest", "Con_Op_PrestacOutras",
                          "Con_Op_Prest_SDev", "Con_Op_Prest_STrib", "Con_Op_Prest_ImpDest", "Con_Op_Especiais",
                          "Con_Op_Esp_Investimento", "Con_Op_Esp_Diferimento", "Con_Op_Esp_Outros"})
        c.push_back(text(n, 1));
    return c;
}

// Names as this step looks tables up; existing() resolves each one to the name the folder stores,
// or to an empty string when the folder lacks it.
const char *const kContribuinte = "Contribuinte";
const char *const kResponsavel = "Responsavel";
const char *const kEndereco = "Endereco";
const char *const kZiv = "Ziv";
const char *const kDuq = "Duq";
const char *const kBovinos = "Bovinos";
const char *const kEntrega = "Entrega";

// Exact, case-sensitive match against the entries of addedColumns(). Every constant passed here
// has an entry; a name without one reaches Q_UNREACHABLE, which gives no error return.
const Structure12Step::TableColumns &columnsOf(const char *table)
{
    for (const auto &t : Structure12Step::addedColumns())
        if (qstrcmp(t.table, table) == 0)
            return t;
    Q_UNREACHABLE();
}

// A failed lookup is told apart from an absent table only by *error being set, so callers clear it
// first.
QString existing(const QSqlDatabase &db, const char *table, QString *error)
{
    return DataFolder::storedTableName(db, QLatin1String(table), error);
}

// Whether a column is present, with the table's structure read afresh.
std::optional<StoredColumn> present(const QSqlDatabase &db, const QString &table, const QString &column, QString *error)
{
    // A failed read of the columns also yields nullopt; the match ignores case and returns the
    // column under its stored spelling.
    const auto cols = DataFolder::columns(db, table, error);
    if (cols)
        for (const StoredColumn &c : *cols)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c;
    return std::nullopt;
}

// Adds the columns the table lacks, in order. A missing table fails as the engine refuses the
// first column.
bool addMissing(const QSqlDatabase &db, const QString &table, const std::vector<Added> &columns, QString *error)
{
    // Each column is looked up anew, so a column added earlier in the list is seen by every later
    // check.
    for (const Added &a : columns) {
        error->clear();
        const std::optional<StoredColumn> found = present(db, table, QLatin1String(a.name), error);
        // The error is checked before the result, because nullopt means either "absent" or "read
        // failed".
        if (!error->isEmpty())
            return false;
        if (!found) {
            if (!DataFolder::addColumn(db, table, QLatin1String(a.name), a.type, error))
                return false;
        } else if (a.mustBeText && !found->isText()) {
            if (!DataFolder::convertColumnToText(db, table, found->name, error))
                return false;
        }
    }
    return true;
}

// A column whose width grew. Text columns have no width in the database (the programs keep the
// widths in the schema), so only a column the engine would not keep as text is changed. The
// column must exist, as the width change of an absent column fails.
bool widen(const QSqlDatabase &db, const QString &table, const char *column, QString *error)
{
    // Cleared so that a leftover message from an earlier call is not mistaken for a failure of
    // this lookup.
    error->clear();
    const std::optional<StoredColumn> found = present(db, table, QLatin1String(column), error);
    if (!error->isEmpty())
        return false;
    if (!found) {
        *error = QStringLiteral("A tabela %1 não tem a coluna %2.").arg(table, QLatin1String(column));
        return false;
    }
    // A column already text needs nothing: its width lives only in the schema.
    return found->isText() || DataFolder::convertColumnToText(db, table, found->name, error);
}

// Fills both fields and returns false, so apply() can end with a single return fail(...).
bool fail(StepFailure *failure, const QString &line, const QString &detail)
{
    failure->logLine = line;
    failure->detail = detail;
    return false;
}

// Every table below 1.2 is stamped 1.2; a newer stamp is kept.
bool stampTables(const QSqlDatabase &db, QString *error)
{
    // Stamps are keyed by lower-cased name, so a stamp recorded under another case still matches
    // its table.
    SchemaVersionStore versions(db);
    const auto tables = DataFolder::tableNames(db, error);
    const auto stamps = versions.versions();
    // Both reads run before either result is checked; a failed table list keeps the text
    // DataFolder put in *error, while a failed stamp read takes the store's text.
    if (!tables)
        return false;
    if (!stamps) {
        *error = versions.errorString();
        return false;
    }
    QHash<QString, TableVersion> byName;
    for (auto it = stamps->cbegin(); it != stamps->cend(); ++it)
        byName.insert(it.key().toLower(), it.value());
    const TableVersion target{Structure12Step::kMajor, Structure12Step::kMinor};
    for (const QString &t : *tables) {
        // The version and step tables themselves are never stamped.
        if (t.compare(QLatin1String(schema::kVersionTable), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String(schema::kStepTable), Qt::CaseInsensitive) == 0)
            continue;
        // Short-circuit: stamp() is called only for a stamp below 1.2, so a table at 1.3 keeps
        // 1.3. A table with no stamp is compared using the default TableVersion that
        // QHash::value() returns.
        if (byName.value(t.toLower()) < target && !versions.stamp(t, target)) {
            *error = versions.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

// Built on the first call and kept for the life of the program; within each table, the order of
// entries is the order in which the columns are added.
const std::vector<Structure12Step::TableColumns> &Structure12Step::addedColumns()
{
    static const std::vector<TableColumns> tables = {
        {kContribuinte, contribuinteColumns()},
        {kResponsavel,
         {text("Resp_DDDFAX", 2), text("Resp_FAX", 11), text("Resp_CRC_Empresa", 12), text("Resp_NomeEscritorio", 50),
          integer("Resp_TipoCRCEmpresa"), text("TipLog_Codigo", 3), text("Resp_Logradouro", 50), text("Resp_Numero", 5),
          text("Resp_Complemento", 30), text("TipBai_Codigo", 3), text("Resp_Bairro", 30), text("Resp_CEP", 8),
          integer("Mun_Endereco"), text("Resp_UF", 2)}},
        {kZiv, {text("DAEQV", 20)}},
        {kDuq,
         {integer("DUQ_BUFALINOCABECAS"), {"DUQ_DataGeracao", T::DateTime}, text("DUQ_VersaoGeracao", 10),
          {"DUQ_AtivoImobilizado", T::Real}, {"DUQ_Combustivel", T::Real}, integer("DUQ_TotEstoqueFinalAjustado"),
          integer("DUQ_M_EstoqueFinalAjustado"), integer("DUQ_F_EstoqueFinalAjustado"),
          text("DUQ_RealizaConfinamento", 1), integer("DUQ_RebConf_Proprio"), integer("DUQ_RebConf_Terceiros")}},
        {kBovinos, {integer("BOV_S_ESTOQUEFINALAJUSTADO")}},
        {kEntrega, {text("ResultadoProcessamento", 250), text("ResultadoTipo", 20)}},
    };
    return tables;
}

QString Structure12Step::description() const
{
    return QStringLiteral("Estrutura das tabelas da versão 1.2");
}

std::optional<QStringList> Structure12Step::tablesChanged(const QSqlDatabase &db, QString *error) const
{
    // Turns the two-channel result of existing() into an optional: nullopt on a lookup error,
    // copied to *error, and otherwise the stored name, empty when absent.
    auto lookup = [&](const char *table) -> std::optional<QString> {
        QString e;
        const QString stored = existing(db, table, &e);
        if (!e.isEmpty()) {
            *error = e;
            return std::nullopt;
        }
        return stored;
    };
    QStringList out;
    // The four shared tables are copied whatever their state: a folder without one of them cannot
    // be upgraded, and the copy says so before anything changes.
    for (const char *t : {kContribuinte, kResponsavel, kEndereco, kEntrega}) {
        const auto stored = lookup(t);
        if (!stored)
            return std::nullopt;
        // An absent required table is listed under this step's own spelling rather than as an
        // empty name.
        out << (stored->isEmpty() ? QLatin1String(t) : *stored);
    }
    // The sibling module's tables only where that module left them.
    const auto duq = lookup(kDuq), bovinos = lookup(kBovinos), ziv = lookup(kZiv);
    if (!duq || !bovinos || !ziv)
        return std::nullopt;
    // Bovinos is listed only with Duq, matching apply(). Example: Duq absent and Bovinos present
    // gives only the four shared tables, plus Ziv if the folder has it.
    if (!duq->isEmpty()) {
        out << *duq;
        if (!bovinos->isEmpty())
            out << *bovinos;
    }
    if (!ziv->isEmpty())
        out << *ziv;
    return out;
}

bool Structure12Step::apply(const UpgradeContext &context, StepFailure *failure) const
{
    const QSqlDatabase &db = context.db;
    QString error;
    // A table of another module that may be missing: its stored name, empty when absent.
    auto optionalTable = [&](const char *table, QString *stored) {
        error.clear();
        *stored = existing(db, table, &error);
        return error.isEmpty();
    };

    const QString contribuinte = QLatin1String(kContribuinte);
    // End_CPF is widened before any column is added; a Contribuinte without End_CPF fails here,
    // because widen() requires the column.
    if (!widen(db, contribuinte, "End_CPF", &error) || !addMissing(db, contribuinte, columnsOf(kContribuinte).columns, &error))
        return fail(failure, QStringLiteral("Problemas no update da tabela Contribuinte!"), error);

    if (!addMissing(db, QLatin1String(kResponsavel), columnsOf(kResponsavel).columns, &error))
        return fail(failure, QStringLiteral("Problemas no update da tabela Responsavel!"), error);

    // Endereco receives no new columns; only its End_CPF is made text.
    if (!widen(db, QLatin1String(kEndereco), "End_CPF", &error))
        return fail(failure, QStringLiteral("Problemas no update da tabela Endereço!"), error);

    QString ziv;
    // Short-circuit: a lookup error fails at once, an absent Ziv is skipped, and only a present
    // Ziv receives its column.
    if (!optionalTable(kZiv, &ziv) || (!ziv.isEmpty() && !addMissing(db, ziv, columnsOf(kZiv).columns, &error)))
        return fail(failure, QStringLiteral("Problemas no update da tabela ZIV!"), error);

    QString duq, bovinos;
    if (!optionalTable(kDuq, &duq) || (!duq.isEmpty() && !addMissing(db, duq, columnsOf(kDuq).columns, &error)))
        return fail(failure, QStringLiteral("Problemas no update da tabela DUQ!"), error);
    // Bovinos is not even looked up when Duq is absent.
    if (!duq.isEmpty()
        && (!optionalTable(kBovinos, &bovinos)
            || (!bovinos.isEmpty() && !addMissing(db, bovinos, columnsOf(kBovinos).columns, &error))))
        return fail(failure, QStringLiteral("Problemas no update da tabela Bovinos!"), error);

    const QString entrega = QLatin1String(kEntrega);
    // Entrega is required: on an absent table, addMissing() fails at the first column.
    bool entregaOk = addMissing(db, entrega, columnsOf(kEntrega).columns, &error);
    if (entregaOk) {
        error.clear();
        // Arquivo is optional: it is widened only when present, and a failed read of the columns
        // fails the table.
        const bool hasArquivo = present(db, entrega, QStringLiteral("Arquivo"), &error).has_value();
        entregaOk = error.isEmpty() && (!hasArquivo || widen(db, entrega, "Arquivo", &error));
    }
    if (!entregaOk)
        return fail(failure, QStringLiteral("Problemas no update da tabela Entrega!"), error);

    // Stamping runs only after every column change has succeeded.
    if (!stampTables(db, &error))
        return fail(failure, QStringLiteral("Problemas na gravação das versões das tabelas!"), error);

    // The row fixes come last, once all the columns they may use exist; their error text comes
    // from the store, not from error.
    context.log(QStringLiteral("Copiando os dados para a tabela!"));
    UpgradeStore store(db);
    if (!store.completarEstabelecimento(QLatin1String(TDM_Comuns::kUFLocal)) || !store.corrigirConTipo())
        return fail(failure, QStringLiteral("Problemas na cópia dos dados da tabela Contribuinte!"), store.errorString());
    return true;
}

} // namespace zul
