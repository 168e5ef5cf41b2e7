/*
 * Edits the two invoice lists of a declaration, received (Nfe) and issued (Nfs), through one base
 * class whose table and field names follow m_lista. post normalises the row and runs the list's
 * checks. Then, in one step, it assigns the running number, writes the row and rewrites the
 * header's invoice count and total through HeaderEditor::postTotals. remove deletes by the same
 * unique identity and rewrites the same totals. NfeEditor adds the running sequence of received
 * invoices, and NfsEditor adds the duplicate check and the rules by kind of person.
 */
#include "declaration/rules/notaseditor.h"

#include "declaration/rules/headereditor.h"
#include "declaration/rules/rowwriter.h"
#include "declaration/store/sectionrows.h"
#include "declaration/store/zivstore.h"
#include "runtime/validators.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

// The home state's code: the default of new rows and the test for an in-state party.
const QString kQV = QStringLiteral("QV");

void bindKey(QSqlQuery &q, const DeclarationKey &key)
{
    for (const QVariant &v : key.values())
        q.addBindValue(v);
}

// A home-state registration: nine characters, "28" first, check digit right.
RuleResult checkInscricao(const Row &row, const QString &field, int blank, int length, int digit)
{
    const QString ie = rows::text(row.value(field));
    if (ie.isEmpty())
        return Refusal::of(blank, field);
    if (ie.size() != 9)
        return Refusal::of(length, field);
    if (!ie.startsWith(QLatin1String("28")))
        return Refusal::of(53, field);
    if (!ChkINSC(ie.mid(2)))
        return Refusal::of(digit, field);
    return std::nullopt;
}

} // namespace

InvoiceListEditor::InvoiceListEditor(const RuleContext &ctx, const DeclarationKey &key, Lista lista)
    : SectionEditor(ctx, key)
    , m_lista(lista)
{
}

Row InvoiceListEditor::newRecord()
{
    // The other party is taken to be of the state until the user says otherwise.
    Row r = withKey({});
    r.insert(QStringLiteral("UF_Codigo"), kQV);
    return r;
}

QString InvoiceListEditor::table() const
{
    return m_lista == Lista::Recebidas ? QStringLiteral("Nfe") : QStringLiteral("Nfs");
}

QString InvoiceListEditor::numeroField() const
{
    return m_lista == Lista::Recebidas ? QStringLiteral("NFE_Numero") : QStringLiteral("NFS_Numero");
}
QString InvoiceListEditor::serieField() const
{
    return m_lista == Lista::Recebidas ? QStringLiteral("NFE_Serie") : QStringLiteral("NFS_Serie");
}
QString InvoiceListEditor::dataField() const
{
    return m_lista == Lista::Recebidas ? QStringLiteral("NFE_Data") : QStringLiteral("NFS_Data");
}
QString InvoiceListEditor::totalField() const
{
    return m_lista == Lista::Recebidas ? QStringLiteral("NFE_Total") : QStringLiteral("NFS_Total");
}

// Number, series, date and state are checked in that order, and the first failure is returned. A
// date outside the declaration's period only informs 701, and the checks go on.
RuleResult InvoiceListEditor::checkNumberDateState(const Row &row) const
{
    if (rows::isBlank(row.value(numeroField())))
        return Refusal::of(101, numeroField());
    if (rows::isBlank(row.value(serieField())))
        return Refusal::of(102, serieField());
    const QDate data = rowDate(row, dataField());
    if (!data.isValid())
        return Refusal::of(103, dataField());
    if (!dateInPeriod(m_key, data))
        inform(701); // a warning only: invoices of other months are accepted
    const QString uf = QStringLiteral("UF_Codigo");
    if (rows::isBlank(row.value(uf)))
        return Refusal::of(663, uf);
    if (!ChkUF(rows::text(row.value(uf))))
        return Refusal::of(664, uf);
    return std::nullopt;
}

// A blank total is refused with 709 before the sign test, so zero passes and only a negative
// amount gets 710.
RuleResult InvoiceListEditor::checkTotal(const Row &row) const
{
    if (rows::isBlank(row.value(totalField())))
        return Refusal::of(709, totalField());
    if (rows::cents(row.value(totalField())) < 0)
        return Refusal::of(710, totalField());
    return std::nullopt;
}

// On an update the identity is taken from the original row, so a row whose number or series was
// changed still finds the stored one. For received invoices this includes NFE_Sequencia, which
// beforeWrite keeps on edits.
Row InvoiceListEditor::identity(const Row &row) const
{
    // The fields of the list's unique index under the declaration's key and section.
    Row id = withKey({});
    QStringList fields = {numeroField(), serieField()};
    if (m_lista == Lista::Recebidas)
        fields << QStringLiteral("NFE_Sequencia");
    for (const QString &f : fields)
        id.insert(f, row.value(f));
    return id;
}

RuleResult InvoiceListEditor::post(Row &row, const std::optional<Row> &original)
{
    // The number is only trimmed; the series and state are also upper-cased. Blank values are left
    // as they are.
    Row work = withKey(row);
    // What the entry masks would have done: no surrounding spaces, series and state upper case.
    for (const QString &f : {numeroField(), serieField(), QStringLiteral("UF_Codigo")})
        if (!rows::isBlank(work.value(f)))
            work.insert(f, f == numeroField() ? rows::text(work.value(f)) : rows::text(work.value(f)).toUpper());

    if (RuleResult r = normaliseValues(table(), work))
        return r;
    if (RuleResult r = beforePost(work, original))
        return r;
    // beforeWrite runs inside the step, so the sequence it reads is the stored one at write time.
    // Any result returned from the lambda ends the step with that result.
    RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
        if (RuleResult w = beforeWrite(work, original))
            return w;
        QString error;
        // Starts at 1 so that an insert, which reports no count, passes the check below.
        int changed = 1;
        const bool ok = original ? rows::update(m_ctx.db, table(), work, identity(*original), &error, &changed)
                                 : rows::insert(m_ctx.db, table(), work, &error);
        if (!ok)
            return rows::engineError(error);
        // An update that matched no stored row is reported as an engine error.
        if (changed != 1)
            return rows::engineError(QStringLiteral("%1: nota fiscal a alterar não encontrada").arg(table()));
        return recomputeTotals();
    });
    if (r)
        return r;
    // The caller's row receives the normalised values, including the sequence set by beforeWrite,
    // only when the whole step has succeeded.
    row = work;
    return std::nullopt;
}

// For received invoices, an empty list informs 533 and stops before anything is asked. Then 751
// must be answered yes. If the delete finds no row, the step returns 533, which is shown here and
// marked as shown.
RuleResult InvoiceListEditor::remove(const Row &row)
{
    if (m_lista == Lista::Recebidas) {
        ZivStore store(m_ctx.db);
        const int n = store.sectionRowCount(m_key, table());
        if (n < 0)
            return rows::engineError(store.errorString());
        if (n == 0) {
            inform(533);
            return declined(533, QString());
        }
    }
    if (!askYes(751))
        return declined(751, QString());
    bool missing = false;
    RuleResult r = runInStep(m_ctx.db, [&]() -> RuleResult {
        QString error;
        int removed = 0;
        if (!rows::remove(m_ctx.db, table(), identity(row), &error, &removed))
            return rows::engineError(error);
        if (removed == 0) {
            missing = true;
            return Refusal::of(533);
        }
        return recomputeTotals();
    });
    if (r && missing) {
        // The row was no longer stored: nothing was removed, and the user is told so.
        inform(533);
        r->shown = true;
    }
    return r;
}

// Counts and sums the whole list of this declaration and section, then posts the result to the
// header. Example: received totals of 1000 and 2550 cents give Ziv_E_QuantNF 2 and Ziv_E_TotalNF
// 3550, and 3550 is also written to Ziv_TotalImpostoEntr. An empty list writes 0 and 0.
RuleResult InvoiceListEditor::recomputeTotals()
{
    const bool in = m_lista == Lista::Recebidas;
    // Integer cents summed by the engine: exact, and a blank total counts as zero.
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"%1\"), 0) FROM \"%2\" WHERE %3 AND Ziv_TipoNumero = %4")
                  .arg(totalField(), table(), keyCondition())
                  .arg(section()));
    bindKey(q, m_key);
    if (!q.exec() || !q.next())
        return rows::engineError(q.lastError().text());
    const qint64 count = q.value(0).toLongLong();
    const Cents total = q.value(1).toLongLong();
    const Row fields = in ? Row{{QStringLiteral("Ziv_E_QuantNF"), count},
                                {QStringLiteral("Ziv_E_TotalNF"), total},
                                {QStringLiteral("Ziv_TotalImpostoEntr"), total}}
                          : Row{{QStringLiteral("Ziv_S_QuantNF"), count},
                                {QStringLiteral("Ziv_S_TotalNF"), total},
                                {QStringLiteral("Ziv_TotalImpostoSaid"), total}};
    // Posted like any save of the header: its rules run and the declaration becomes pending.
    HeaderEditor header(m_ctx, m_key);
    return header.postTotals(fields);
}

// ---- invoices received ----

NfeEditor::NfeEditor(const RuleContext &ctx, const DeclarationKey &key)
    : InvoiceListEditor(ctx, key, Lista::Recebidas)
{
}

// nextSequencia returns -1 when its query fails, and that also leaves the number out.
Row NfeEditor::newRecord()
{
    Row r = InvoiceListEditor::newRecord();
    // Past the last number the row starts without one; its save is refused.
    const int next = nextSequencia();
    if (next > 0 && next <= kMaxSequencia)
        r.insert(QStringLiteral("NFE_Sequencia"), next);
    return r;
}

// Returns one past the highest NFE_Sequencia of the declaration's received invoices: 1 for an
// empty list, and -1 when the query fails. Example: stored numbers 1, 2 and 5 give 6, so gaps are
// not reused.
int NfeEditor::nextSequencia() const
{
    QSqlQuery q(m_ctx.db);
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(NFE_Sequencia), 0) FROM Nfe WHERE %1 AND Nfe.Ziv_TipoNumero = 21")
                  .arg(keyCondition()));
    bindKey(q, m_key);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt() + 1;
}

RuleResult NfeEditor::beforePost(Row &row, const std::optional<Row> &original)
{
    Q_UNUSED(original);
    if (RuleResult r = checkNumberDateState(row))
        return r;
    if (rows::text(row.value(QStringLiteral("UF_Codigo"))) != kQV) {
        // A sender of another state is identified by its CNPJ (14 digits) or CPF (11 digits);
        // numbers of 12 or 13 characters are accepted unchecked.
        const QString field = QStringLiteral("NFE_CNPJ");
        const QString doc = rows::text(row.value(field));
        // Tested in this order: 1 to 10 characters gives 705, none gives 706, a 14-character
        // number is checked as a CNPJ (707), and an 11-character one as a CPF (708).
        if (doc.size() >= 1 && doc.size() <= 10)
            return Refusal::of(705, field);
        if (doc.isEmpty())
            return Refusal::of(706, field);
        if (doc.size() == 14 && !ChkCNPJ(doc))
            return Refusal::of(707, field);
        if (doc.size() == 11 && !ChkCPF(doc))
            return Refusal::of(708, field);
    } else if (RuleResult r = checkInscricao(row, QStringLiteral("NFE_InscEstRemetente"), 704, 702, 703)) {
        return r;
    }
    return checkTotal(row);
}

RuleResult NfeEditor::beforeWrite(Row &row, const std::optional<Row> &original)
{
    const QString field = QStringLiteral("NFE_Sequencia");
    if (original) {
        // An edited invoice keeps its running number.
        row.insert(field, original->value(field));
        return std::nullopt;
    }
    // Taken inside the saving step, so the number is the one stored even if the list changed
    // since the row was begun.
    const int next = nextSequencia();
    if (next < 0)
        return rows::engineError(m_ctx.db.lastError().text());
    // Past kMaxSequencia the insert is refused with a text of its own on the number field, not
    // with a numbered message.
    if (next > kMaxSequencia) {
        Refusal r;
        r.text = QStringLiteral("A declaração já tem %1 notas fiscais de entrada, o limite da numeração.")
                     .arg(kMaxSequencia);
        r.field = numeroField();
        return r;
    }
    row.insert(field, next);
    return std::nullopt;
}

// ---- invoices issued ----

NfsEditor::NfsEditor(const RuleContext &ctx, const DeclarationKey &key)
    : InvoiceListEditor(ctx, key, Lista::Emitidas)
{
}

// Typing series "D", in either case, sets the kind of person to "PF"; any other series leaves it
// as it is. The returned FieldChange is empty.
FieldChange NfsEditor::fieldChanged(Row &row, const QString &field)
{
    if (field == serieField() && rows::text(row.value(field)).toUpper() == QLatin1String("D"))
        row.insert(QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("PF"));
    return {};
}

// The duplicate check runs first, then number, date and state, then the rules by kind of person,
// then the total. Only after all of these is the kind itself required to be PS, CI or PF.
RuleResult NfsEditor::beforePost(Row &row, const std::optional<Row> &original)
{
    const QString numero = rows::text(row.value(numeroField()));
    const QString serie = rows::text(row.value(serieField()));
    // A number and series the declaration already lists; on an edit only when they changed,
    // so the clash is named instead of ending as an engine error on the unique index.
    const bool changed = !original || numero != rows::text(original->value(numeroField()))
                         || serie != rows::text(original->value(serieField())).toUpper();
    if (changed) {
        QSqlQuery q(m_ctx.db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM Nfs WHERE %1 AND Nfs.Ziv_TipoNumero = 22 "
                                 "AND NFS_Numero = ? AND NFS_Serie = ?")
                      .arg(keyCondition()));
        bindKey(q, m_key);
        q.addBindValue(numero);
        q.addBindValue(serie);
        if (!q.exec() || !q.next())
            return rows::engineError(q.lastError().text());
        if (q.value(0).toInt() > 0)
            return Refusal::of(700, numeroField());
    }

    if (RuleResult r = checkNumberDateState(row))
        return r;
    const QString tipoField = QStringLiteral("TipoPessoa_Codigo");
    const QString tipo = rows::text(row.value(tipoField)).toUpper();
    if (tipo.isEmpty())
        return Refusal::of(711, tipoField);
    // For CI, an in-state party needs its registration and a party of another state a 14-character
    // CNPJ. For PS, only a CNPJ that was typed is checked. PF has no document check.
    const bool inState = rows::text(row.value(QStringLiteral("UF_Codigo"))) == kQV;
    const QString cnpjField = QStringLiteral("NFS_CNPJ");
    const QString cnpj = rows::text(row.value(cnpjField));
    if (tipo == QLatin1String("CI")) {
        if (inState) {
            if (RuleResult r = checkInscricao(row, QStringLiteral("NFS_InscEstRemetente"), 714, 712, 713))
                return r;
        } else {
            if (!cnpj.isEmpty() && cnpj.size() != 14)
                return Refusal::of(715, cnpjField);
            if (cnpj.isEmpty())
                return Refusal::of(716, cnpjField);
            if (!ChkCNPJ(cnpj))
                return Refusal::of(717, cnpjField);
        }
    }
    if (tipo == QLatin1String("PS") && !cnpj.isEmpty()) {
        if (cnpj.size() != 14)
            return Refusal::of(715, cnpjField);
        if (!ChkCNPJ(cnpj))
            return Refusal::of(717, cnpjField);
    }
    if (RuleResult r = checkTotal(row))
        return r;
    if (tipo != QLatin1String("PS") && tipo != QLatin1String("CI") && tipo != QLatin1String("PF"))
        return Refusal::of(1639, tipoField);
    return std::nullopt;
}

} // namespace zul
