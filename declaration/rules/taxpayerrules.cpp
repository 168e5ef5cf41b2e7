/*
 * Checks and stores the taxpayer row of a declaration in the Contribuinte table. post copies the
 * row, normalises it, runs beforePost and writes inside one step, handing the checked copy back
 * only on success. beforePost works through numbered steps in order and stops at the first
 * refusal, so a row with several problems reports only the earliest. Some steps also fill or clear
 * fields on the copy. pageOf lets the screen pick the tab that holds the field a refusal names.
 */
#include "declaration/rules/taxpayerrules.h"

#include "declaration/store/sectionrows.h"
#include "declaration/rules/rowwriter.h"
#include "runtime/textutil.h"
#include "runtime/validators.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

const QString kTable = QStringLiteral("Contribuinte");
// The identifying column, which store also uses to locate the row on an update.
const QString kId = QStringLiteral("Con_IECNPJCPF");
// The header's registration field: where the screen puts the focus for the registration.
const QString kRegistrationField = QStringLiteral("Contrib_InscEstad");

// A named field of the row in its rows::text form.
QString field(const Row &r, const char *name) { return rows::text(r.value(QLatin1String(name))); }

// Checks length and digits only; the check digits are left to ChkCNPJ.
bool fourteenDigits(const QString &s) { return s.size() == 14 && IsNumber(s); }

} // namespace

TaxpayerRules::TaxpayerRules(const RuleContext &ctx)
    : m_ctx(ctx)
{
}

TaxpayerRules::Page TaxpayerRules::pageOf(const Refusal &refusal)
{
    // These are exactly the refusals of steps 10 and 11, the telephones and the establishment
    // address. Every other message, including ones not listed anywhere here, maps to the general
    // page.
    static const QSet<int> establishment = {70,  30,  19,  31,  581, 582, 625, 626, 72,  71,  73,
                                            784, 613, 614, 623, 624, 615, 616, 618, 619, 620, 621};
    return establishment.contains(refusal.message) ? Page::Estabelecimento : Page::Geral;
}

std::optional<Row> TaxpayerRules::find(const QString &identification, QString *error) const
{
    // beforePost treats a nonempty error text from this lookup as an engine failure, whether or
    // not a row came back.
    return rows::taxpayer(m_ctx.db, identification, error);
}

// A registration of this state for the head office or the compensating establishment: required,
// nine characters, the "28" prefix and a valid check digit.
RuleResult TaxpayerRules::checkRegistration(const QString &value, const QString &fieldName, int required,
                                            bool prefixIsRefusal)
{
    // The order sets the message: blank gives `required`, a wrong length gives 54, then a wrong
    // prefix or check digit gives 53 or 54. Example: "281234567" passes length and prefix, then
    // needs a valid check over "1234567".
    if (value.isEmpty())
        return Refusal::of(required, fieldName);
    if (value.size() != 9)
        return Refusal::of(54, fieldName);
    if (!value.startsWith(QLatin1String("28")) || !ChkINSC(value.mid(2, 7)))
        return prefixIsRefusal ? Refusal::of(53, fieldName) : Refusal::of(54, fieldName);
    return std::nullopt;
}

RuleResult TaxpayerRules::beforePost(Row &t, bool inserting, const QString &registrationTyped)
{
    // 1. The taxpayer of a declaration is identified by the registration typed in the header.
    const QString registration = registrationTyped.trimmed();
    // The type and identification are overwritten with the typed registration, whatever the row
    // held.
    t.insert(QStringLiteral("Con_Tipo"), QStringLiteral("IE"));
    t.insert(kId, registration);

    // 2. A new taxpayer must not exist yet.
    if (inserting && !registration.isEmpty()) {
        QString error;
        const std::optional<Row> existing = find(registration, &error);
        if (!error.isEmpty())
            return rows::engineError(error);
        if (existing)
            return Refusal::of(22, kRegistrationField);
    }

    // 3. The registration itself. Another state's prefix is only pointed out.
    if (registration.isEmpty())
        return Refusal::of(34, kRegistrationField);
    if (registration.size() != 9)
        return Refusal::of(54, kRegistrationField);
    // Message 53 is shown only when dialogs exist, and the checks go on either way.
    if (!registration.startsWith(QLatin1String("28")) && m_ctx.dialogs)
        m_ctx.dialogs->MsgErroBD(53);
    // The check digit is tested on the seven characters after the first two.
    if (!ChkINSC(registration.mid(2, 7)))
        return Refusal::of(54, kRegistrationField);

    // 4. Name.
    if (field(t, "Con_Nome").isEmpty())
        return Refusal::of(37, QStringLiteral("Con_Nome"));

    // 5. Company registry number: of this state's registry ("54"), or "00" and the registration.
    const QString nire = field(t, "Con_NIRE");
    if (!nire.isEmpty()) {
        const QString prefix = nire.left(2);
        if (prefix != QLatin1String("54") && prefix != QLatin1String("00"))
            return Refusal::of(633, QStringLiteral("Con_NIRE"));
        if (prefix == QLatin1String("54") && !ChkNIRE(nire))
            return Refusal::of(633, QStringLiteral("Con_NIRE"));
        // The characters from the third to the eleventh must equal the registration, and anything
        // after them is not compared. Example: registration "280000001" needs a number starting
        // "00280000001".
        if (prefix == QLatin1String("00") && nire.mid(2, 9) != registration)
            return Refusal::of(633, QStringLiteral("Con_NIRE"));
    }

    // 6. Company number: required below 285000000.
    const QString endCpf = QStringLiteral("End_CPF");
    // The type is set to CNPJ on every save, whatever the row held.
    t.insert(QStringLiteral("Con_TipoCPFCNPJ"), QStringLiteral("CNPJ"));
    const QString cnpj = field(t, "End_CPF");
    // This is a text comparison, which for nine-digit registrations orders as the numbers do.
    // "284999999" therefore needs the company number and "285000000" does not, though any number
    // given must still be fourteen valid digits.
    if (registration < QLatin1String("285000000")) {
        if (cnpj.isEmpty())
            return Refusal::of(35, endCpf);
        if (!fourteenDigits(cnpj) || !ChkCNPJ(cnpj))
            return Refusal::of(55, endCpf);
    } else if (!cnpj.isEmpty() && (!fourteenDigits(cnpj) || !ChkCNPJ(cnpj))) {
        return Refusal::of(55, endCpf);
    }

    // 7. Periodicity.
    const QVariant forma = t.value(QStringLiteral("Con_FormaEntrega"));
    if (rows::isBlank(forma))
        return Refusal::of(627, QStringLiteral("Con_FormaEntrega"));
    const qint64 formaEntrega = rows::integer(forma);
    if (formaEntrega == 2) {
        // With no dialogs, or on any answer but Yes, the save is refused with 1103, marked as
        // shown.
        if (!m_ctx.dialogs || m_ctx.dialogs->MsgSimNaoBD(1103) != Dialogs::mrYes) {
            Refusal r = Refusal::of(1103, QStringLiteral("Con_FormaEntrega"));
            r.shown = true;
            return r;
        }
    }

    // 8. Regime; the estimate regime is monthly only.
    const QVariant regimeValue = t.value(QStringLiteral("Con_RegICMS"));
    if (rows::isBlank(regimeValue))
        return Refusal::of(785, QStringLiteral("Con_RegICMS"));
    // The regime is also read for step 14, whatever the delivery form.
    const qint64 regime = rows::integer(regimeValue);
    if (formaEntrega == 2 && regime == 2)
        return Refusal::of(628, QStringLiteral("Con_RegICMS"));

    // 9. A short company number is completed with leading zeros.
    if (cnpj.size() >= 2 && cnpj.size() <= 13) {
        const QString padded = cnpj.rightJustified(14, QLatin1Char('0'));
        if (!ChkCNPJ(padded))
            return Refusal::of(55, endCpf);
        t.insert(endCpf, padded);
    }

    // 10. Telephones.
    const QString ddd = field(t, "Con_DDDFone");
    const QString fone = field(t, "Con_Fone");
    if (ddd.isEmpty())
        return Refusal::of(70, QStringLiteral("Con_DDDFone"));
    if (ddd.size() < 2)
        return Refusal::of(30, QStringLiteral("Con_DDDFone"));
    if (fone.isEmpty())
        return Refusal::of(19, QStringLiteral("Con_Fone"));
    if (fone.size() < 7)
        return Refusal::of(31, QStringLiteral("Con_Fone"));
    const QString ddd2 = field(t, "Con_DDD2");
    const QString fone2 = field(t, "Con_Fone2");
    // The second telephone needs both parts or neither, and each part that is present has the same
    // minimum length as the first telephone.
    if (fone2.isEmpty() && !ddd2.isEmpty())
        return Refusal::of(581, QStringLiteral("Con_Fone2"));
    if (!fone2.isEmpty() && ddd2.isEmpty())
        return Refusal::of(582, QStringLiteral("Con_DDD2"));
    if (!ddd2.isEmpty() && ddd2.size() < 2)
        return Refusal::of(625, QStringLiteral("Con_DDD2"));
    if (!fone2.isEmpty() && fone2.size() < 7)
        return Refusal::of(626, QStringLiteral("Con_Fone2"));
    const QString dddFax = field(t, "Con_DDDFax");
    const QString fax = field(t, "Con_FAX");
    if (!dddFax.isEmpty() && dddFax.size() < 2)
        return Refusal::of(72, QStringLiteral("Con_DDDFax"));
    // The fax and its area code go together, and the refusal names whichever one is blank.
    if (fax.isEmpty() != dddFax.isEmpty())
        return Refusal::of(71, fax.isEmpty() ? QStringLiteral("Con_FAX") : QStringLiteral("Con_DDDFax"));
    if (!fax.isEmpty() && fax.size() < 7)
        return Refusal::of(73, QStringLiteral("Con_FAX"));

    // 11. Address of the establishment.
    if (field(t, "TipLog_CodigoEstab").isEmpty())
        return Refusal::of(784, QStringLiteral("TipLog_CodigoEstab"));
    if (field(t, "Con_LogradouroEstab").isEmpty())
        return Refusal::of(613, QStringLiteral("Con_LogradouroEstab"));
    // A complement can stand in for a missing number.
    if (field(t, "Con_NumeroEstab").isEmpty() && field(t, "Con_ComplementoEstab").isEmpty())
        return Refusal::of(614, QStringLiteral("Con_NumeroEstab"));
    const QString tipoBairro = field(t, "Tip_Bai_CodigoEstab");
    if (tipoBairro.isEmpty())
        return Refusal::of(623, QStringLiteral("Tip_Bai_CodigoEstab"));
    // The neighbourhood name may be blank only when its type is "CTO".
    if (field(t, "Con_BairroEstab").isEmpty() && tipoBairro != QLatin1String("CTO"))
        return Refusal::of(624, QStringLiteral("Con_BairroEstab"));
    const QVariant municipio = t.value(QStringLiteral("Mun_Propriedade"));
    if (rows::isBlank(municipio))
        return Refusal::of(615, QStringLiteral("Mun_Propriedade"));
    const QString uf = field(t, "Con_UFEstab");
    if (uf.size() < 2)
        return Refusal::of(616, QStringLiteral("Con_UFEstab"));
    const QString cep = field(t, "Con_CEPEstab");
    if (cep.isEmpty())
        return Refusal::of(618, QStringLiteral("Con_CEPEstab"));
    // The length is counted after RemoveMascara, and at least eight characters must remain.
    if (RemoveMascara(cep).size() < 8)
        return Refusal::of(619, QStringLiteral("Con_CEPEstab"));
    {
        QSqlQuery q(m_ctx.db);
        // Fetches the municipality's postcode range. A code that is not in the table gives 615,
        // just like a blank one.
        q.prepare(QStringLiteral("SELECT Mun_CEPInicial, Mun_CEPFinal FROM Municipio WHERE Mun_Codigo = ?"));
        q.addBindValue(rows::integer(municipio));
        if (!q.exec())
            return rows::engineError(q.lastError().text());
        if (!q.next())
            return Refusal::of(615, QStringLiteral("Mun_Propriedade"));
        bool okCep = false, okFirst = false, okLast = false;
        const qint64 n = cep.toLongLong(&okCep);
        const qint64 first = q.value(0).toString().trimmed().toLongLong(&okFirst);
        const qint64 last = q.value(1).toString().trimmed().toLongLong(&okLast);
        // The range is inclusive. The typed postcode and both bounds must parse as whole numbers,
        // or the refusal is 620.
        if (!okCep || !okFirst || !okLast || n < first || n > last)
            return Refusal::of(620, QStringLiteral("Con_CEPEstab"));
    }
    const QString email = field(t, "Con_EmailEstab");
    if (!email.isEmpty() && !ChkEmail(email))
        return Refusal::of(621, QStringLiteral("Con_EmailEstab"));

    // 12. Books kept at the head office in the state need its registration.
    const QString escrita = field(t, "Con_EscritaFiscal");
    if (escrita.isEmpty())
        return Refusal::of(635, QStringLiteral("Con_EscritaFiscal"));
    if (escrita == QLatin1String("D")) {
        // Here a wrong prefix is a refusal with 53, unlike the declaration's own registration in
        // step 3.
        if (RuleResult r = checkRegistration(field(t, "Con_IEMatriz"), QStringLiteral("Con_IEMatriz"), 1105, true))
            return r;
    } else {
        // Any other bookkeeping value clears the head office registration.
        t.insert(QStringLiteral("Con_IEMatriz"), QVariant());
    }

    // 13. Compensation with another establishment.
    const QString outra = field(t, "Con_OutraEmpresa");
    if (outra.isEmpty())
        return Refusal::of(629, QStringLiteral("Con_OutraEmpresa"));
    if (outra == QLatin1String("S")) {
        if (RuleResult r = checkRegistration(field(t, "Con_InscOutra"), QStringLiteral("Con_InscOutra"), 630, true))
            return r;
    } else if (outra == QLatin1String("N")) {
        // Values other than "S" and "N" leave Con_InscOutra as it was.
        t.insert(QStringLiteral("Con_InscOutra"), QVariant());
    }

    // 14. The accountant, below 285000000 outside regimes 3 and 4.
    if (registration < QLatin1String("285000000") && regime != 3 && regime != 4 && field(t, "Resp_CPF").isEmpty())
        return Refusal::of(634, QStringLiteral("Resp_CPF"));

    return std::nullopt;
}

RuleResult TaxpayerRules::store(const Row &taxpayer, const std::optional<Row> &original)
{
    if (!original)
        return rows::store(m_ctx.db, kTable, taxpayer, std::nullopt);
    // Updates locate the row by the original identification, so a changed registration rewrites
    // that row.
    return rows::store(m_ctx.db, kTable, taxpayer, Row{{kId, rows::text(original->value(kId))}});
}

RuleResult TaxpayerRules::post(Row &taxpayer, const std::optional<Row> &original, const QString &registration)
{
    // The checks run on a copy, so a refusal leaves the caller's row as it was typed.
    Row work = taxpayer;
    if (RuleResult r = normaliseValues(kTable, work))
        return r;
    // inserting is true exactly when there is no original row, which is the only case that runs
    // the duplicate search of step 2.
    if (RuleResult r = beforePost(work, !original, registration))
        return r;
    if (RuleResult r = runInStep(m_ctx.db, [&] { return store(work, original); }))
        return r;
    taxpayer = work;
    return std::nullopt;
}

} // namespace zul
