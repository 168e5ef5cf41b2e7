/*
 * Runs the validation groups over a list of declaration keys, building a printed report and one
 * item per declaration. `run` writes the report heading, then for each key opens a transaction,
 * points one shared `ValidationContext` at the key, and skips declarations already marked
 * generated. It then writes an identification line, runs `validarZIV`, stores the new status only
 * if the status read at the start is unchanged, and commits. Findings reach the report through the
 * context's `onFinding` callback. `validationCandidates` lists the declarations that are neither
 * validated nor generated, so a caller can choose keys for `run`.
 */
#include "declaration/validation/validacaorun.h"

#include "runtime/rule.h"
#include "declaration/store/zivstore.h"
#include "registers/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

ValidationRun::ValidationRun(const QSqlDatabase &db, const MessageCatalogue &catalogue, const Clock &clock)
    : m_db(db)
    , m_catalogue(catalogue)
    , m_clock(clock)
{
}

// Keeps at most nine characters and pads short input with blanks, so the mask is always twelve
// characters wide: "281234567" gives "28.123.456-7", and "2812" gives "28.12 .   - ".
static QString maskIE(const QString &ie)
{
    // "00.000.000-0;0; ": digits placed in the mask, blanks for missing ones.
    QString d = ie.left(9).leftJustified(9, QLatin1Char(' '));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('-') + d.mid(8, 1);
}

QString ValidationRun::identificationLine(const DeclarationKey &key, const QString &nome, const QString &tipoDescricao)
{
    // The masked registration and the name cut or padded to 18 characters are fixed widths, so the
    // period starts at the same column on every declaration's line.
    return QStringLiteral("  IE: ") + maskIE(key.inscricao) + QStringLiteral("  ")
        + nome.left(18).leftJustified(18, QLatin1Char(' ')) + QStringLiteral(" - ")
        + QStringLiteral("   Período de Referência: ") + key.ano + QStringLiteral(" - ") + key.mesI
        + QStringLiteral(" / ") + key.mesF + QStringLiteral(" Tipo: ") + tipoDescricao;
}

// Report lines are stored in the result only when `m_keep` is set. A set `onLine` callback
// receives every line either way.
void ValidationRun::write(ValidationResult &r, const QString &line)
{
    if (m_keep)
        r.report << line;
    if (onLine)
        onLine(line);
}

// `onItem` sees the item before it is stored, and it is stored only under `m_keep`.
void ValidationRun::addItem(ValidationResult &r, const ValidationResult::Item &item)
{
    if (onItem)
        onItem(item);
    if (m_keep)
        r.items.append(item);
}

// `CamposObrigatorios` runs first and `CamposContribuinte` last. The groups between them are
// chosen from the regime, the delivery form and where the books are kept.
void ValidationRun::validarZIV(ValidationContext &c)
{
    CamposObrigatorios(c);
    const StoredRow &t = c.taxpayer();
    const StoredRow &h = c.header();
    bool okR = false;
    // When the regime is not a number, `okR` is false and neither branch below runs, so only the
    // first and last groups apply.
    const int R = intOf(t.value(QStringLiteral("Con_RegICMS")), &okR);
    const int F = intOf(t.value(QStringLiteral("Con_FormaEntrega")));
    const QString E = t.value(QStringLiteral("Con_EscritaFiscal")).toString();
    const QString ie = t.value(QStringLiteral("Con_IECNPJCPF")).toString();
    const int tipo = c.key().tipo;
    const QString mesF = c.key().mesF;

    auto statements = [&]() {
        // Balance sheet and income statement apply when books are "S", or "D" with the taxpayer
        // being its own head office. Any other case checks financial movement instead.
        if (E == QLatin1String("S") || (E == QLatin1String("D") && ie == t.value(QStringLiteral("Con_IEMatriz")).toString())) {
            CamposBP_Ativo(c);
            CamposBP_Passivo(c);
            CamposDRE(c);
        } else {
            CamposMovFinanceira(c);
        }
    };

    if (okR && (R == 1 || R == 2)) {
        CamposCFOPEntrada(c);
        CamposCFOPSaida(c);
        CamposApuraICMS(c);
        CamposApuraSubsTrib(c);
        CamposDiferAliquota(c);
        CamposGeraEmprego(c);
        CamposICMSSubst(c);
        // The entry and exit totals are filled by the CFOP groups above, so this test must stay
        // after them.
        if (tipo == ZivNormal && c.entryTotal == 0 && c.exitTotal == 0)
            c.uncountedError(1743);
        // The compensation group runs only when the centralising establishment named is the
        // taxpayer itself.
        if (t.value(QStringLiteral("Con_OutraEmpresa")).toString() == QLatin1String("S")
            && ie == t.value(QStringLiteral("Con_InscOutra")).toString())
            CamposApuraICMSCompens(c);
        if (R == 2)
            CamposApuraSaldoEstimativa(c);
        // Delivery form 2 checks stock and statements on every declaration. Otherwise they run
        // only for a period ending in "06", a closing declaration, or a retifying one replacing a
        // type 2. A form 1 normal declaration ending in "12" gets neither.
        if (F == 2) {
            CamposEstoque(c);
            statements();
        } else if (mesF == QLatin1String("06") || tipo == ZivEncerramento
                   || (tipo == ZivRetificadora && intOf(h.value(QStringLiteral("Ziv_TipoZivSubstituta"))) == 2)) {
            CamposEstoque(c);
            statements();
            // The stock group is applied once per declaration: a second pass for February of
            // years before 2002 would only repeat its findings.
        }
    } else if (okR && R == 3) {
        CamposNfe(c);
        CamposNfs(c);
    }
    CamposContribuinte(c);
}

ValidationResult ValidationRun::run(const QList<DeclarationKey> &keys)
{
    ValidationResult r;
    const QDateTime now = m_clock.now();
    write(r, QStringLiteral("  QUENTADORIA GERAL DE TRIBUTACAO                                DATA: ")
                 + now.date().toString(QStringLiteral("dd/MM/yyyy")));
    write(r, QStringLiteral("  RELATÓRIO PARA SIMPLES CONFERÊNCIA                                                HORA: ")
                 + now.time().toString(QStringLiteral("HH:mm:ss")));
    write(r, ruleLine());

    // One context serves every key: `setCurrent` switches it, and the callbacks below capture
    // `progress` and `r` by reference.
    ValidationContext c(m_db, m_catalogue, m_clock);
    c.dialogs = dialogs;
    ValidationProgress progress;
    progress.count = int(keys.size());
    c.onSection = [&](const QString &s) {
        progress.section = s;
        if (onProgress)
            onProgress(progress);
    };
    c.onFinding = [&](const Finding &f) { write(r, c.line(f)); };

    int index = 0;
    for (const DeclarationKey &key : keys) {
        // Stopping is safe here: each declaration is its own transaction.
        if (m_cancel && m_cancel->load()) {
            // With five keys and cancellation seen before the third (index 2), `notReached` is 5 -
            // 2 = 3.
            r.cancelled = true;
            r.notReached = int(keys.size()) - index;
            break;
        }
        // `verified` and `errors` report totals before this declaration is checked.
        progress.index = index++;
        progress.inscricaoMascarada = maskIE(key.inscricao);
        progress.verified = r.verified;
        progress.errors = r.totalErrors;
        c.onSection(QStringLiteral("ZIV..."));

        ValidationResult::Item item;
        item.key = key;
        // Some groups complete or clear fields while they check: those writes and the status
        // belong to the declaration's own transaction.
        Transaction tx(m_db);
        if (!tx.isActive()) {
            // Without its transaction a group's writes would be stored at once whatever the
            // outcome: the declaration is left as it was and the failure reported.
            item.failure = tx.errorString();
            r.failed = true;
            addItem(r, item);
            continue;
        }
        c.setCurrent(key);
        // The status as it stands inside this transaction: the one the write below requires.
        const QVariant statusBefore = c.header().value(QStringLiteral("Ziv_Gerada"));
        // An empty header has no status to compare, so the declaration is validated.
        if (!c.header().isEmpty() && statusBefore.toString() == QLatin1String(ZivStatus::Gerada)) {
            item.failure = QStringLiteral("A ZIV %1 foi gerada por outro programa e não é validada de novo.")
                               .arg(key.display());
            r.failed = true;
            addItem(r, item);
            continue;
        }
        QString nome = c.taxpayer().value(QStringLiteral("Con_Nome")).toString();
        QString tipoDescricao;
        {
            bool ok = false;
            // A missing or unreadable description leaves the type blank on the line and does not
            // fail the declaration.
            QSqlQuery &q = c.run(QStringLiteral("SELECT TipoZiv_Descricao FROM TipoZiv WHERE TipoZiv_Codigo = ?"),
                                 {key.tipo}, &ok);
            if (ok && q.next())
                tipoDescricao = q.value(0).toString();
            q.finish();
        }
        write(r, identificationLine(key, nome, tipoDescricao));
        validarZIV(c);

        ++r.verified;
        // `withErrors` counts declarations whose error flag is set, while `totalErrors` adds
        // `countedErrors`. The two can differ.
        if (c.errorFlag())
            ++r.withErrors;
        r.totalErrors += c.countedErrors();
        if (m_keep || onItem)
            item.findings = c.findings();
        // With `m_single` set, the status is Pendente even when no error was flagged.
        item.status = QString((c.errorFlag() || m_single) ? ZivStatus::Pendente : ZivStatus::Validada);
        ZivStore store(m_db);
        if (!c.errorString().isEmpty()) {
            // A read or write of the store failed midway: the findings are not the whole story,
            // so the declaration keeps its status and the group writes are rolled back.
            item.failure = c.errorString();
        } else if (!store.setStatusIf(key, item.status, statusBefore.isNull() ? QString() : statusBefore.toString())) {
            item.failure = store.errorString();
        } else if (!tx.commit()) {
            item.failure = tx.errorString();
        }
        // On any failure the status is cleared from the item and the transaction is not committed.
        if (!item.failure.isEmpty()) {
            r.failed = true;
            item.status.clear();
        }
        addItem(r, item);
    }
    write(r, ruleLine());
    write(r, QStringLiteral("  ZIVs VERIFICADAS: ") + QString::number(r.verified));
    write(r, QStringLiteral("  ZIVs COM ERROS:   ") + QString::number(r.withErrors));
    write(r, QStringLiteral("  TOTAL DE ERROS:   ") + QString::number(r.totalErrors));
    // The final progress reports the index equal to the count, whether or not the run was
    // cancelled.
    progress.index = int(keys.size());
    progress.verified = r.verified;
    progress.errors = r.totalErrors;
    progress.section = QStringLiteral("Processo concluído");
    if (onProgress)
        onProgress(progress);
    return r;
}

// On a failed query, `*error` is set when `error` is given and an empty list is returned. An empty
// list alone does not tell failure from no rows.
QList<ValidationCandidate> validationCandidates(const QSqlDatabase &db, const QString &prefix, bool byInscricao,
                                                QString *error)
{
    QList<ValidationCandidate> out;
    QString sql = QStringLiteral(
        "SELECT z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo, c.Con_Nome, "
        "t.TipoZiv_Descricao, z.Ziv_Gerada FROM Ziv z "
        "JOIN Contribuinte c ON c.Con_IECNPJCPF = z.Contrib_InscEstad "
        "JOIN TipoZiv t ON t.TipoZiv_Codigo = z.TipoZiv_Codigo "
        "WHERE z.Ziv_Gerada <> ? AND z.Ziv_Gerada <> ? ");
    // `byInscricao` matters only when a prefix is given. The pattern is matched against either the
    // registration or the taxpayer name.
    if (!prefix.isEmpty())
        sql += byInscricao ? QStringLiteral("AND z.Contrib_InscEstad LIKE ? ESCAPE '\\' ")
                           : QStringLiteral("AND c.Con_Nome LIKE ? ESCAPE '\\' ");
    sql += QStringLiteral("ORDER BY z.Contrib_InscEstad, z.Ziv_AnoRef, z.Ziv_MesIRef, z.Ziv_MesFRef, z.TipoZiv_Codigo");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(QString(ZivStatus::Validada));
    q.addBindValue(QString(ZivStatus::Gerada));
    if (!prefix.isEmpty())
        q.addBindValue(likePrefixPattern(prefix));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        ValidationCandidate v;
        // The key's fields follow the select's column order: registration, year, first month, last
        // month, type.
        v.key = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toInt()};
        v.nome = q.value(5).toString();
        v.tipoDescricao = q.value(6).toString();
        v.gerada = q.value(7).toString();
        out.append(v);
    }
    return out;
}

} // namespace zul
