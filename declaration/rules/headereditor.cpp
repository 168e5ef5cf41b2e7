/*
 * Validates and saves a declaration's header row and keeps the state that depends on it in line.
 * post is the entry point for a single header: it normalises a copy, restores derived fields on an
 * update, runs beforePost, then stores inside one step, where store also recomputes the ICMS
 * assessment. saveIdentification does the same for a header and its taxpayer together, validating
 * the header against the unsaved taxpayer through setTaxpayer. postTotals rewrites totals on the
 * stored header, and remove deletes a declaration with its sections. m_key follows the key of the
 * last header read or stored.
 */
#include "declaration/rules/headereditor.h"

#include "declaration/rules/apuracaoeditor.h"
#include "declaration/store/sectionrows.h"
#include "declaration/rules/taxpayerrules.h"
#include "declaration/store/zivstore.h"
#include "declaration/rules/rowwriter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

const QString kInsc = QStringLiteral("Contrib_InscEstad");
const QString kAno = QStringLiteral("Ziv_AnoRef");
const QString kMesI = QStringLiteral("Ziv_MesIRef");
const QString kMesF = QStringLiteral("Ziv_MesFRef");
const QString kTipo = QStringLiteral("TipoZiv_Codigo");
const QString kJustif = QStringLiteral("Justif_Codigo");
const QString kAnoMudanca = QStringLiteral("Ziv_AnoMudanca");
const QString kMesMudanca = QStringLiteral("Ziv_MesMudanca");
const QString kSubstituta = QStringLiteral("Ziv_TipoZivSubstituta");

} // namespace

HeaderEditor::HeaderEditor(const RuleContext &ctx, const DeclarationKey &key)
    : SectionEditor(ctx, key)
{
}

Row HeaderEditor::newRecord()
{
    // A new header defaults to a normal declaration with pending status; callers overwrite the key
    // fields.
    return {{kTipo, qint64(ZivNormal)}, {QStringLiteral("Ziv_Gerada"), QString(ZivStatus::Pendente)}};
}

const QStringList &HeaderEditor::derivedFields()
{
    // These totals and generation fields are never typed on the screen. keepDerived copies them
    // from storage on every update.
    static const QStringList fields = {
        QStringLiteral("Ziv_TotalImpostoEntr"),  QStringLiteral("Ziv_TotalImpostoSaid"),
        QStringLiteral("Ziv_TotalBaseCalcST"),   QStringLiteral("Ziv_TotalImpostoST"),
        QStringLiteral("Ziv_TotalDevolucaoST"),  QStringLiteral("Ziv_TotalBaseCalcSTTransp"),
        QStringLiteral("Ziv_E_ValorContabil"),   QStringLiteral("Ziv_E_BaseCalculo"),
        QStringLiteral("Ziv_E_ValorImposto"),    QStringLiteral("Ziv_E_IsentasNT"),
        QStringLiteral("Ziv_E_Outras"),          QStringLiteral("Ziv_E_BaseCalculoST"),
        QStringLiteral("Ziv_E_ImpostST"),        QStringLiteral("Ziv_S_ValorContabil"),
        QStringLiteral("Ziv_S_BaseCalculo"),     QStringLiteral("Ziv_S_ValorImposto"),
        QStringLiteral("Ziv_S_IsentasNT"),       QStringLiteral("Ziv_S_Outras"),
        QStringLiteral("Ziv_S_BaseCalculoST"),   QStringLiteral("Ziv_S_ImpostoST"),
        QStringLiteral("Ziv_E_QuantNF"),         QStringLiteral("Ziv_E_TotalNF"),
        QStringLiteral("Ziv_S_QuantNF"),         QStringLiteral("Ziv_S_TotalNF"),
        QStringLiteral("Ziv_TotSubstTrib"),      QStringLiteral("Ziv_TotDiferencial"),
        QStringLiteral("Ziv_Gerada"),            QStringLiteral("Ziv_DataGeracao"),
        QStringLiteral("Ziv_VersaoGeracao")};
    return fields;
}

bool HeaderEditor::twoDigitMonth(const QVariant &value, QString *out)
{
    bool ok = false;
    // Any integer form is accepted: 3 or "3" gives "03", and "12" stays "12". Text that is not an
    // integer returns false and leaves out untouched.
    const qint64 n = rows::integer(value, &ok);
    if (!ok)
        return false;
    *out = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return true;
}

FieldChange HeaderEditor::periodicityChanged(Row &header, const QVariant &formaEntrega, bool headerInserting)
{
    // Only a header being inserted gets default months; a stored header keeps its own.
    if (!headerInserting)
        return {};
    bool ok = false;
    // Periodicity 1 gives first month "00" and a blank last month to be typed. Anything else,
    // including a blank or unreadable value, gives "01" to "12".
    if (rows::integer(formaEntrega, &ok) == 1 && ok) {
        header.insert(kMesI, QStringLiteral("00"));
        header.insert(kMesF, QVariant());
    } else {
        header.insert(kMesI, QStringLiteral("01"));
        header.insert(kMesF, QStringLiteral("12"));
    }
    return {};
}

QVariant HeaderEditor::periodicity(const QString &inscricao, QString *error) const
{
    // While saveIdentification has set a taxpayer, its values are used instead of the stored row,
    // so a periodicity changed on the same screen already takes effect.
    if (m_taxpayer)
        return m_taxpayer->value(QStringLiteral("Con_FormaEntrega"));
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT Con_FormaEntrega FROM Contribuinte WHERE Con_IECNPJCPF = ?"));
    q.addBindValue(inscricao);
    if (!q.exec()) {
        *error = q.lastError().text();
        return QVariant();
    }
    // No taxpayer with this registration gives a null value and no error.
    return q.next() ? q.value(0) : QVariant();
}

std::optional<Row> HeaderEditor::stored(QString *error) const { return rows::header(m_ctx.db, m_key, error); }

RuleResult HeaderEditor::beforePost(Row &row, bool inserting)
{
    // 1. Any save of an existing header makes it pending again.
    if (!inserting) {
        row.insert(QStringLiteral("Ziv_Gerada"), QString(ZivStatus::Pendente));
        row.insert(QStringLiteral("Ziv_DataGeracao"), QVariant());
        row.insert(QStringLiteral("Ziv_VersaoGeracao"), QVariant());
    } else if (rows::text(row.value(QStringLiteral("Ziv_Gerada"))).isEmpty()) {
        // A new header without a status (one not begun by newRecord) is pending, so that the
        // validation list, which leaves out "N" and "G", still shows it.
        row.insert(QStringLiteral("Ziv_Gerada"), QString(ZivStatus::Pendente));
    }

    // 2. Registration.
    const QString inscricao = rows::text(row.value(kInsc));
    if (inscricao.isEmpty())
        return Refusal::of(637, kInsc);

    // 3. Year: 1990 up to the current year.
    if (rows::isBlank(row.value(kAno)))
        return Refusal::of(537, kAno);
    bool ok = false;
    const qint64 ano = rows::integer(row.value(kAno), &ok);
    if (!ok)
        return rows::invalidValue(kAno);
    // When the context has a clock, that clock decides the current year.
    const int thisYear = (m_ctx.clock ? m_ctx.clock->today() : QDate::currentDate()).year();
    if (ano <= 1989 || ano > thisYear)
        return Refusal::of(538, kAno);
    row.insert(kAno, rows::text(row.value(kAno)));

    QString error;
    // Periodicity is read after the year and before the months, because the blank-last-month
    // message and the month ranges depend on it.
    const QVariant forma = periodicity(inscricao, &error);
    if (!error.isEmpty())
        return rows::engineError(error);
    const qint64 formaEntrega = rows::integer(forma);

    // 4. First month, rewritten as two digits.
    if (rows::isBlank(row.value(kMesI)))
        return Refusal::of(539, kMesI);
    QString mesI;
    if (!twoDigitMonth(row.value(kMesI), &mesI))
        return Refusal::of(540, kMesI);
    row.insert(kMesI, mesI);

    // 5. Last month.
    if (rows::isBlank(row.value(kMesF)))
        return Refusal::of(formaEntrega == 1 ? 1112 : 541, kMesF);
    QString mesF;
    if (!twoDigitMonth(row.value(kMesF), &mesF))
        return Refusal::of(540, kMesF);
    row.insert(kMesF, mesF);

    // Example: monthly "00" to "05" gives first 0, which the next check skips since it applies to
    // periodicity 2 only. Last 5 is in range and not before 0.
    const int first = mesI.toInt();
    const int last = mesF.toInt();
    // 6.-8. Month ranges. A monthly declaration has first month "00" and passes.
    if (formaEntrega == 2 && (first < 1 || first > 12))
        return Refusal::of(542, kMesI);
    if (last < 1 || last > 12)
        return Refusal::of(543, kMesF);
    if (last < first)
        return Refusal::of(544, kMesF);

    // 9. Type.
    if (rows::isBlank(row.value(kTipo)))
        return Refusal::of(545, kTipo);
    const qint64 tipo = rows::integer(row.value(kTipo), &ok);
    if (!ok)
        return rows::invalidValue(kTipo);
    row.insert(kTipo, tipo);

    // 10. Justification of a partial period.
    if (tipo == ZivEncerramento) {
        // A closing declaration never keeps a justification or a change date.
        row.insert(kJustif, QVariant());
        row.insert(kAnoMudanca, QVariant());
        row.insert(kMesMudanca, QVariant());
    } else if (formaEntrega == 2 && !(mesI == QLatin1String("01") && mesF == QLatin1String("12"))) {
        if (rows::isBlank(row.value(kJustif)))
            return Refusal::of(546, kJustif);
        // Justification 3 also requires the year and month of the change. Example: a yearly "03"
        // to "12" needs a justification, while "01" to "12" needs none.
        if (rows::integer(row.value(kJustif)) == 3) {
            if (rows::isBlank(row.value(kAnoMudanca)))
                return Refusal::of(547, kAnoMudanca);
            if (rows::isBlank(row.value(kMesMudanca)))
                return Refusal::of(548, kMesMudanca);
        }
    }

    // 11. What a retifying declaration stands for.
    if (tipo == ZivRetificadora) {
        if (rows::isBlank(row.value(kSubstituta)))
            return Refusal::of(638, kSubstituta);
        // The substituted period is copied from this header itself, and the substituted type and
        // periodicity are stored as 0.
        row.insert(QStringLiteral("Ziv_AnoSubstituida"), row.value(kAno));
        row.insert(QStringLiteral("Ziv_MesISubstituida"), mesI);
        row.insert(QStringLiteral("Ziv_MesFSubstituida"), mesF);
        row.insert(QStringLiteral("Ziv_TipoZivSubstituida"), qint64(0));
        row.insert(QStringLiteral("Ziv_FormaEntrSubstituida"), qint64(0));
    } else {
        // Any other type clears every substitution field, so a value left from an earlier
        // retifying type is dropped.
        for (const char *f : {"Ziv_TipoZivSubstituta", "Ziv_AnoSubstituida", "Ziv_MesISubstituida",
                              "Ziv_MesFSubstituida", "Ziv_TipoZivSubstituida", "Ziv_FormaEntrSubstituida"})
            row.insert(QLatin1String(f), QVariant());
    }

    // 12. A new declaration must not exist yet.
    if (inserting)
        return duplicateProbe(row);
    return std::nullopt;
}

RuleResult HeaderEditor::duplicateProbe(const Row &row)
{
    const DeclarationKey key = rows::keyOf(row);
    // On an edit visit the declaration tables of the connection hold only the visit's copy; the
    // other declarations are in the data folder attached as "base".
    QStringList tables{QStringLiteral("main.Ziv")};
    if (rows::hasBaseSchema(m_ctx.db))
        tables << QStringLiteral("base.Ziv");
    for (const QString &t : tables) {
        QSqlQuery q(m_ctx.db);
        // keyCondition supplies the WHERE clause, and its placeholders are bound in the order of
        // key.values().
        q.prepare(QStringLiteral("SELECT TipoZiv_Codigo FROM %1 WHERE ").arg(t) + keyCondition());
        for (const QVariant &v : key.values())
            q.addBindValue(v);
        if (!q.exec())
            return rows::engineError(q.lastError().text());
        // The first table with a match refuses. A retifying declaration already stored gets its
        // own message.
        if (q.next())
            return Refusal::of(q.value(0).toInt() == ZivRetificadora ? 1752 : 550, kInsc);
    }
    return std::nullopt;
}

RuleResult HeaderEditor::store(Row &work, const std::optional<Row> &original)
{
    const DeclarationKey newKey = rows::keyOf(work);
    if (original) {
        // The sections hang on the key; the screen never offers to change it once stored.
        if (newKey != rows::keyOf(*original)) {
            Refusal r;
            r.text = QStringLiteral("A identificação de uma ZIV já gravada não pode ser alterada.");
            r.field = kAno;
            return r;
        }
    }
    // An update is written against the original key, which equals the new one here; an insert
    // passes no key row.
    if (RuleResult r = rows::store(m_ctx.db, table(), work,
                                   original ? std::optional<Row>(rows::keyRow(newKey)) : std::nullopt))
        return r;
    // The recompute is built on m_key, so m_key must hold the new key first.
    m_key = newKey;
    // The assessment depends on the header and on the taxpayer's compensation settings.
    return ApuraICMSEditor(m_ctx, m_key).recompute(false);
}

RuleResult HeaderEditor::keepDerived(Row &work, const std::optional<Row> &original)
{
    if (!original)
        return std::nullopt;
    // The key comes from the original row, so the header read back is the stored one.
    m_key = rows::keyOf(*original);
    Row current;
    if (RuleResult r = rows::requireHeader(m_ctx.db, m_key, &current))
        return r;
    // Values from storage replace whatever the caller passed; beforePost then resets the
    // generation fields to pending.
    for (const QString &f : derivedFields())
        work.insert(f, current.value(f));
    return std::nullopt;
}

RuleResult HeaderEditor::post(Row &row, const std::optional<Row> &original)
{
    // The method works on a copy and replaces the caller's row only after every stage passes, so a
    // refusal leaves the row as given.
    Row work = row;
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    if (RuleResult r = keepDerived(work, original))
        return r;
    if (RuleResult r = beforePost(work, !original))
        return r;
    // The write and the assessment recompute run together in one step through store.
    if (RuleResult r = runInStep(m_ctx.db, [&] { return store(work, original); }))
        return r;
    row = work;
    return std::nullopt;
}

RuleResult HeaderEditor::postTotals(const Row &fields)
{
    Row work;
    if (RuleResult r = rows::requireHeader(m_ctx.db, m_key, &work))
        return r;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        work.insert(it.key(), it.value());
    // The header is validated as an update, so it becomes pending again and its fields are checked
    // as on any save. No assessment recompute follows.
    if (RuleResult r = beforePost(work, false))
        return r;
    // One statement: it is written whole or not at all.
    return rows::store(m_ctx.db, table(), work, rows::keyRow(m_key));
}

RuleResult HeaderEditor::saveIdentification(TaxpayerRules &taxpayerRules, Row &taxpayer,
                                            const std::optional<Row> &taxpayerOriginal, Row &header,
                                            const std::optional<Row> &headerOriginal)
{
    const QString registration = rows::text(header.value(kInsc));
    // Without a registration, neither the taxpayer nor the header is validated.
    if (registration.isEmpty())
        return Refusal::of(34, kInsc);

    Row taxWork = taxpayer;
    if (RuleResult r = normaliseValues(QStringLiteral("Contribuinte"), taxWork))
        return r;
    // The taxpayer is checked first, against the header's registration.
    if (RuleResult r = taxpayerRules.beforePost(taxWork, !taxpayerOriginal, registration))
        return r;

    Row work = header;
    if (RuleResult r = normaliseValues(table(), work))
        return r;
    if (RuleResult r = keepDerived(work, headerOriginal))
        return r;
    const std::optional<Row> previousTaxpayer = m_taxpayer;
    // The taxpayer is swapped in only for beforePost and restored right after. This lets
    // periodicity read the unsaved taxpayer without losing the editor's earlier one.
    setTaxpayer(taxWork);
    const RuleResult result = beforePost(work, !headerOriginal);
    setTaxpayer(previousTaxpayer);
    if (result)
        return result;

    if (RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
            // The taxpayer is stored before the header, and both writes happen in the same step.
            if (RuleResult t = taxpayerRules.store(taxWork, taxpayerOriginal))
                return t;
            return store(work, headerOriginal);
        }))
        return r;
    // Both rows are handed back only after both writes pass.
    taxpayer = taxWork;
    header = work;
    return std::nullopt;
}

RuleResult HeaderEditor::remove(const Row &row)
{
    // An empty row deletes the editor's own key.
    const DeclarationKey key = row.isEmpty() ? m_key : rows::keyOf(row);
    ZivStore store(m_ctx.db);
    if (!store.cascadeDelete(key))
        return rows::engineError(store.errorString());
    // The message is shown only after the cascade succeeded.
    inform(1079);
    return std::nullopt;
}

} // namespace zul
