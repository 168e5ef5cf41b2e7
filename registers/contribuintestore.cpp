/*
 * Writes a taxpayer with its address row and dependent updates as one savepoint-guarded unit, and
 * probes other modules' tables for a taxpayer number. save() runs its steps in a fixed order:
 * invoice-kind update, address upsert, taxpayer insert or update, status reset, then release. Any
 * failing step returns early, and the Savepoint's destructor undoes what was written. Each
 * conditional update or probe first asks whether its table exists, so a folder without a sibling
 * module's tables just skips those steps.
 */
#include "registers/contribuintestore.h"

#include "registers/database.h"
#include "registers/registerrows.h"

namespace zul {

namespace {
// Key and browse column are the same, so taxpayers are listed by their number.
const QString kTable = QStringLiteral("Contribuinte");
const QString kKey = QStringLiteral("Con_IECNPJCPF");
} // namespace

ContribuinteStore::ContribuinteStore(const QSqlDatabase &db)
    : RegisterTable(db, kTable, kKey, kKey)
{
}

bool ContribuinteStore::resetStatus(const QString &numero)
{
    // Declarations already validated but not generated must be validated again after any
    // change of their taxpayer; generated ones keep their status.
    const struct {
        const char *table;
        const char *sql;
    } steps[] = {
        {"ZIV", "UPDATE ZIV SET Ziv_Gerada = '?' WHERE Contrib_InscEstad = ? AND Ziv_Gerada = 'N'"},
        {"Duq", "UPDATE Duq SET Duq_Status = '?' WHERE Con_Produtor = ? AND Duq_Status = 'N'"},
    };
    for (const auto &step : steps) {
        const std::optional<bool> has = registerrows::tableExists(m_db, QLatin1String(step.table), &m_error);
        // A nullopt from tableExists is a failed probe and aborts the reset; false only skips that
        // table's step.
        if (!has)
            return false;
        if (*has && !execBound(m_db, QLatin1String(step.sql), {numero}, &m_error))
            return false;
    }
    return true;
}

bool ContribuinteStore::AtualizarConTipoNotas(const QString &RemDest, const QString &Con_Tipo)
{
    const std::optional<bool> has = registerrows::tableExists(m_db, QStringLiteral("nota"), &m_error);
    if (!has)
        return false;
    if (!*has)
        return true;
    // The same kind and number are bound to both statements: rows typed 'D' match on sender, rows
    // typed 'R' on receiver. If the first fails, the second is not run.
    return execBound(m_db,
                     QStringLiteral("UPDATE nota SET Con_tipo = ? WHERE Con_Remetente = ? AND NF_Digitou = 'D'"),
                     {Con_Tipo, RemDest}, &m_error)
           && execBound(m_db,
                        QStringLiteral("UPDATE nota SET Con_tipo = ? WHERE Con_Destinatario = ? AND NF_Digitou = 'R'"),
                        {Con_Tipo, RemDest}, &m_error);
}

bool ContribuinteStore::save(const Save &save)
{
    m_error.clear();
    Savepoint step(m_db);
    if (!step.isActive()) {
        m_error = step.errorString();
        return false;
    }
    // Taken from the new row, not the original, so the invoice update and the status reset follow
    // a renumbered taxpayer.
    const QString numero = save.row.value(kKey).toString();

    if (save.atualizarNotas && !AtualizarConTipoNotas(numero, save.row.value(QStringLiteral("Con_Tipo")).toString()))
        return false;

    if (save.endereco) {
        const QString holder = save.endereco->value(QStringLiteral("End_CPF")).toString();
        int changed = 0;
        if (!registerrows::update(m_db, QStringLiteral("Endereco"), *save.endereco, QStringLiteral("End_CPF"), holder,
                                  &m_error, &changed))
            return false;
        // Upsert by holder: an update that matched no row is followed by an insert, so an existing
        // address is replaced rather than duplicated.
        if (changed == 0 && !registerrows::insert(m_db, QStringLiteral("Endereco"), *save.endereco, &m_error))
            return false;
    }

    if (save.original) {
        int changed = 0;
        if (!registerrows::update(m_db, kTable, save.row, kKey, *save.original, &m_error, &changed))
            return false;
        // A count other than one, such as zero when no row holds the original number any more,
        // aborts the save, and the savepoint undoes the steps before it.
        if (changed != 1) {
            m_error = QStringLiteral("O contribuinte %1 não está mais cadastrado.").arg(*save.original);
            return false;
        }
    } else if (!registerrows::insert(m_db, kTable, save.row, &m_error)) {
        return false;
    }

    if (save.resetStatus && !resetStatus(numero))
        return false;

    if (!step.release()) {
        m_error = step.errorString();
        return false;
    }
    return true;
}

std::optional<bool> ContribuinteStore::referenced(const QString &numero, bool remDest)
{
    m_error.clear();
    struct Probe {
        const char *table;
        const char *sql;
        bool remDest;
    };
    static const Probe probes[] = {
        {"nota", "SELECT 1 FROM nota WHERE Con_Destinatario = ?", true},
        {"nota", "SELECT 1 FROM nota WHERE Con_Remetente = ?", true},
        {"Duq", "SELECT 1 FROM Duq WHERE Con_Produtor = ?", true},
        {"ZIV", "SELECT 1 FROM ZIV WHERE Contrib_InscEstad = ?", true},
        {"Npr_Movimento", "SELECT 1 FROM Npr_Movimento WHERE Con_IECNPJCPF = ?", false},
        {"Nox13", "SELECT 1 FROM Nox13 WHERE Con_IEPecuarista = ?", false},
        {"Nox13", "SELECT 1 FROM Nox13 WHERE Con_IERevenda = ?", false},
        {"Nox12", "SELECT 1 FROM Nox12 WHERE Con_IERevenda = ?", false},
    };
    for (const Probe &p : probes) {
        // With remDest only the probes flagged true run; for example, remDest=true skips
        // Npr_Movimento, Nox13 and Nox12.
        if (remDest && !p.remDest)
            continue;
        const std::optional<bool> has = registerrows::tableExists(m_db, QLatin1String(p.table), &m_error);
        if (!has)
            return std::nullopt;
        if (!*has)
            continue;
        const std::optional<bool> found = registerrows::any(m_db, QLatin1String(p.sql), {numero}, &m_error);
        if (!found)
            return std::nullopt;
        // The first hit ends the scan; a missing table is skipped and a failed probe yields
        // nullopt.
        if (*found)
            return true;
    }
    return false;
}

std::optional<bool> ContribuinteStore::entregaPendente(const QString &numero)
{
    m_error.clear();
    const std::optional<bool> has = registerrows::tableExists(m_db, QStringLiteral("Entrega"), &m_error);
    // Returns has as is: nullopt on a failed probe, false when the folder has no Entrega table.
    if (!has || !*has)
        return has;
    return registerrows::any(
        m_db, QStringLiteral("SELECT 1 FROM Entrega WHERE Inscricao = ? AND (Data_Entrega IS NULL OR Data_Entrega = '')"),
        {numero}, &m_error);
}

} // namespace zul
