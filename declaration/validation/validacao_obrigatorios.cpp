// The validation groups every declaration goes through whatever it holds: the key, the period
// and its justification, the retifying declaration's data (CamposObrigatorios, first), and the
// taxpayer with its accountant (CamposContribuinte with CamposResponsavel, last).
//
// Every check runs and adds its own finding; a check that needs a value that is empty or not a
// number is passed over (its sibling check already reported the empty value), so no declaration
// can end the run. Texts are trimmed before they are tested. Two writes happen while checking,
// inside the declaration's own transaction: the substitution fields of a retifying declaration
// are completed, and the head-office registration of a taxpayer whose books are not kept at the
// head office is cleared.

#include "declaration/validation/validacao.h"
#include "runtime/rule.h"
#include "declaration/store/zivstore.h"
#include "runtime/validators.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

namespace {

constexpr int kFirstYear = 1990;

// A text field of a row, trimmed; NULL reads as empty.
QString field(const StoredRow &r, const char *name)
{
    return r.value(QString::fromLatin1(name)).toString().trimmed();
}

bool isMonth(const QString &t)
{
    bool ok = false;
    const int m = intOf(t, &ok);
    return ok && m >= 1 && m <= 12;
}

// "1" to "9": a month typed without its leading zero.
bool isSingleDigitMonth(const QString &t)
{
    return t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9');
}

bool isYearInWindow(const QString &t, const QDate &today)
{
    bool ok = false;
    const int y = intOf(t, &ok);
    return ok && y >= kFirstYear && y <= today.year();
}

// One integer field equal to a value; empty or not a number is never equal.
bool intIs(const QString &t, int value)
{
    bool ok = false;
    const int n = intOf(t, &ok);
    return ok && n == value;
}

// Whether a row with `value` in `column` exists in a reference table. A failed read is a failure
// of the run for this declaration, not a finding.
bool referenceExists(ValidationContext &c, const char *table, const char *column, const QString &value)
{
    bool ok = false;
    QSqlQuery &q = c.run(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = ? LIMIT 1")
                             .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                         {value}, &ok);
    if (!ok) {
        c.setFailure(q.lastError().text());
        return true;
    }
    const bool found = q.next();
    q.finish();
    return found;
}

// ---------------------------------------------------------------------------------------------
// The key, the period, the type.

void checkPeriod(ValidationContext &c, bool forma2)
{
    const DeclarationKey &k = c.key();
    const QString ano = k.ano.trimmed();
    const QString mesI = k.mesI.trimmed();
    const QString mesF = k.mesF.trimmed();
    const QDate today = c.clock().today();

    if (k.inscricao.trimmed().isEmpty())
        c.error(806);

    if (ano.isEmpty()) {
        c.error(813);
    } else {
        bool okAno = false;
        const int year = intOf(ano, &okAno);
        if (!isYearInWindow(ano, today))
            c.error(538);
        if (okAno && year > today.year())
            c.error(814);
        bool okMesF = false;
        const int monthF = intOf(mesF, &okMesF);
        if (okAno && year == today.year() && okMesF && monthF > today.month())
            c.error(815);
    }

    if (mesI.size() == 1)
        c.error(807);
    if (mesI.isEmpty())
        c.error(786);
    if (isSingleDigitMonth(mesI))
        c.error(816);

    if (mesF.size() == 1)
        c.error(808);
    if (mesF.isEmpty()) {
        c.error(788);
    } else {
        if (isSingleDigitMonth(mesF))
            c.error(817);
        if (forma2 && !isMonth(mesI))
            c.error(816);
        bool okI = false, okF = false;
        const int monthI = intOf(mesI, &okI);
        const int monthF = intOf(mesF, &okF);
        if (!forma2 && okI && okF && monthI == monthF)
            c.error(809);
        if (!forma2 && mesI != QLatin1String("00"))
            c.error(818);
        if (!isMonth(mesF))
            c.error(817);
        if (okI && okF && monthF < monthI)
            c.error(544);
    }
}

void checkType(ValidationContext &c, const QVariant &tipo)
{
    const QString t = tipo.toString().trimmed();
    if (t.isEmpty()) {
        c.error(790);
        return;
    }
    bool ok = false;
    const int n = intOf(t, &ok);
    if (!ok || n < 1 || n > 5)
        c.error(791);
}

// The justification of a period that does not cover the whole year, for a taxpayer that files
// by periods of months.
void checkJustification(ValidationContext &c)
{
    const StoredRow &h = c.header();
    const QString justif = field(h, "Justif_Codigo");
    if (justif.isEmpty()) {
        c.error(819);
        return;
    }
    bool ok = false;
    const int code = intOf(justif, &ok);
    if (!ok || code < 1 || code > 3)
        c.error(820);
    if (!ok || code != 3)
        return;
    // A change of regime or periodicity: when it happened.
    const QString anoMudanca = field(h, "Ziv_AnoMudanca");
    const QString mesMudanca = field(h, "Ziv_MesMudanca");
    if (anoMudanca.isEmpty())
        c.error(821);
    else if (!isYearInWindow(anoMudanca, c.clock().today()))
        c.error(822);
    if (mesMudanca.size() == 1)
        c.error(823);
    if (mesMudanca.isEmpty())
        c.error(824);
    else if (!isMonth(mesMudanca))
        c.error(825);
}

// A retifying declaration: what it replaces, and the payment slip of the difference. It
// replaces the declaration of its own period, so the substitution fields are completed from its
// own key and the header re-read.
void checkRetifying(ValidationContext &c)
{
    const StoredRow &h = c.header();
    const QString substituta = field(h, "Ziv_TipoZivSubstituta");
    if (!intIs(substituta, ZivNormal) && !intIs(substituta, ZivEncerramento) && !intIs(substituta, ZivSemMovimento))
        c.error(826);
    if (!field(h, "DAEQV").isEmpty())
        c.warning(1751);
    else
        c.warning(1750);

    const DeclarationKey &k = c.key();
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("UPDATE Ziv SET Ziv_AnoSubstituida = ?, Ziv_MesISubstituida = ?, "
                             "Ziv_MesFSubstituida = ?, Ziv_TipoZivSubstituida = 0, Ziv_FormaEntrSubstituida = 0 WHERE ")
              + keyCondition());
    q.addBindValue(k.ano);
    q.addBindValue(k.mesI);
    q.addBindValue(k.mesF);
    for (const QVariant &v : k.values())
        q.addBindValue(v);
    if (!q.exec()) {
        c.setFailure(q.lastError().text());
        return;
    }
    c.written(QStringLiteral("Ziv"), {{QStringLiteral("Ziv_AnoSubstituida"), k.ano},
                                      {QStringLiteral("Ziv_MesISubstituida"), k.mesI},
                                      {QStringLiteral("Ziv_MesFSubstituida"), k.mesF},
                                      {QStringLiteral("Ziv_TipoZivSubstituida"), QVariant(qint64(0))},
                                      {QStringLiteral("Ziv_FormaEntrSubstituida"), QVariant(qint64(0))}});
}

// ---------------------------------------------------------------------------------------------
// Registrations of the home state: nine digits, "28" in front, a check digit over the other seven.

struct RegistrationMessages {
    int empty;
    int length;
    int prefix;
    int digit;
};

// The taxpayer's own registration, the head office's and the centralising establishment's.
constexpr RegistrationMessages kTaxpayerRegistration{1048, 1047, 53, 54};
constexpr RegistrationMessages kHeadOfficeRegistration{1105, 54, 53, 53};
constexpr RegistrationMessages kCentralisingRegistration{630, 1071, 1072, 1073};

void checkRegistration(ValidationContext &c, const QString &ie, const RegistrationMessages &m)
{
    if (ie.isEmpty()) {
        c.error(m.empty);
        return;
    }
    if (ie.size() != 9)
        c.error(m.length);
    if (!intIs(ie.left(2), 28))
        c.error(m.prefix);
    if (!ChkINSC(ie.mid(2, 7)))
        c.error(m.digit);
}

// ---------------------------------------------------------------------------------------------
// The establishment's address and telephones: one row per check, in the order they run.

enum class AddressTest {
    Empty,              // the field is empty
    NotFound,           // the field is filled and no row of the reference table has it
    EmptyOutsideCentro, // the district is empty while its type is not "CTO" (downtown has none)
    Short,              // the field is filled and shorter than `minLength`
};

struct AddressCheck {
    AddressTest test;
    const char *field;
    int message;
    const char *table = nullptr;  // NotFound: reference table and column
    const char *column = nullptr;
    int minLength = 0;            // Short
};

const AddressCheck kEstablishmentChecks[] = {
    {AddressTest::Empty, "TipLog_CodigoEstab", 1059},
    {AddressTest::NotFound, "TipLog_CodigoEstab", 1060, "Logradouro", "TipLog_Codigo"},
    {AddressTest::Empty, "Con_LogradouroEstab", 1061},
    {AddressTest::Empty, "Tip_Bai_CodigoEstab", 1062},
    {AddressTest::NotFound, "Tip_Bai_CodigoEstab", 1063, "Bairro", "TipBai_Codigo"},
    {AddressTest::EmptyOutsideCentro, "Con_BairroEstab", 1064},
    {AddressTest::Empty, "Mun_Propriedade", 1065},
    {AddressTest::NotFound, "Mun_Propriedade", 1066, "Municipio", "Mun_Codigo"},
    {AddressTest::Short, "Con_CEPEstab", 1067, nullptr, nullptr, 8},
    {AddressTest::Short, "Con_Fone", 1068, nullptr, nullptr, 7},
    {AddressTest::Short, "Con_Fone2", 1068, nullptr, nullptr, 7},
    {AddressTest::Short, "Con_FAX", 1069, nullptr, nullptr, 7},
};

void checkEstablishment(ValidationContext &c, const StoredRow &t)
{
    for (const AddressCheck &a : kEstablishmentChecks) {
        const QString v = field(t, a.field);
        bool fails = false;
        switch (a.test) {
        case AddressTest::Empty:
            fails = v.isEmpty();
            break;
        case AddressTest::NotFound:
            fails = !v.isEmpty() && !referenceExists(c, a.table, a.column, v);
            break;
        case AddressTest::EmptyOutsideCentro:
            fails = v.isEmpty() && field(t, "Tip_Bai_CodigoEstab") != QLatin1String("CTO");
            break;
        case AddressTest::Short:
            fails = !v.isEmpty() && v.size() < a.minLength;
            break;
        }
        if (fails)
            c.error(a.message);
    }
}

// ---------------------------------------------------------------------------------------------
// The accountant.

void CamposResponsavel(ValidationContext &c, const StoredRow &r)
{
    const QString crc = field(r, "Resp_CRC");
    if (crc.isEmpty())
        c.error(24);
    else if (crc.size() != 10)
        c.error(25);
    else if (!ChkCRC(crc, QStringLiteral("1")))
        c.warning(26);

    // A full name: the first name is at least two letters, and a surname follows.
    const QString nome = field(r, "Resp_Nome");
    if (nome.isEmpty())
        c.error(17);
    else if (nome.indexOf(QLatin1Char(' ')) < 2)
        c.error(1277);

    const QString logradouro = field(r, "Resp_Logradouro");
    const QString tipoLogradouro = field(r, "TipLog_Codigo");
    if (!logradouro.isEmpty() && tipoLogradouro.isEmpty())
        c.error(1278);
    if (logradouro.isEmpty() && !tipoLogradouro.isEmpty())
        c.error(1279);

    const QString bairro = field(r, "Resp_Bairro");
    const QString tipoBairro = field(r, "TipBai_Codigo");
    if (!bairro.isEmpty() && tipoBairro.isEmpty())
        c.error(1280);
    if (bairro.isEmpty() && !tipoBairro.isEmpty() && tipoBairro != QLatin1String("CTO"))
        c.error(1281);

    const QString cep = field(r, "Resp_CEP");
    if (field(r, "Mun_Endereco").isEmpty() && !cep.isEmpty())
        c.error(1282);
    if (!cep.isEmpty() && cep.size() < 8)
        c.error(1283);

    // A retifying declaration needs an e-mail to reach someone about it. The line reads as an
    // error and adds to the run's total, yet it does not keep the declaration from generation.
    if (c.key().tipo == ZivRetificadora && field(r, "Resp_Email").isEmpty()
        && field(c.taxpayer(), "Con_EmailEstab").isEmpty())
        c.unflaggedError(1285);
}

void checkAccountant(ValidationContext &c, const QString &cpf)
{
    if (cpf == QLatin1String("00000000000"))
        c.error(1054);
    if (cpf.size() != 11)
        c.error(1056);
    else if (!ChkCPF(cpf))
        c.error(1057);

    QSqlQuery &q = c.prepared(QStringLiteral("SELECT * FROM Responsavel WHERE Resp_CPF = ?"));
    q.bindValue(0, cpf);
    if (!q.exec()) {
        c.setFailure(q.lastError().text());
        return;
    }
    if (!q.next()) {
        q.finish();
        c.error(1058);
        return;
    }
    const StoredRow responsavel = StoredRow::fromQuery(q, StoredRow::columnNames(q));
    q.finish();
    CamposResponsavel(c, responsavel);
}

// ---------------------------------------------------------------------------------------------
// Books kept at the head office, and compensation with a centralising establishment.

void checkBooks(ValidationContext &c, const StoredRow &t)
{
    const QString escrita = field(t, "Con_EscritaFiscal");
    if (escrita.isEmpty())
        c.error(635);
    if (escrita != QLatin1String("D")) {
        // Only books kept at the head office name it: a registration left over from an earlier
        // choice is erased, so it cannot reach the delivery file.
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral("UPDATE Contribuinte SET Con_IEMatriz = NULL "
                                 "WHERE Con_IECNPJCPF = ? AND Con_IEMatriz IS NOT NULL"));
        q.addBindValue(t.value(QStringLiteral("Con_IECNPJCPF")));
        if (!q.exec())
            c.setFailure(q.lastError().text());
        else
            c.written(QStringLiteral("Contribuinte"), {{QStringLiteral("Con_IEMatriz"), QVariant()}});
    } else {
        checkRegistration(c, field(t, "Con_IEMatriz"), kHeadOfficeRegistration);
    }

    const QString outra = field(t, "Con_OutraEmpresa");
    if (outra != QLatin1String("S") && outra != QLatin1String("N"))
        c.error(1070);
    if (outra == QLatin1String("S"))
        checkRegistration(c, field(t, "Con_InscOutra"), kCentralisingRegistration);
}

} // namespace

void CamposObrigatorios(ValidationContext &c)
{
    c.setSection(QStringLiteral("ZIV..."));
    const StoredRow &t = c.taxpayer();
    const bool forma2 = intIs(field(t, "Con_FormaEntrega"), 2);

    checkPeriod(c, forma2);
    // The type is part of the key; the stored header's value is the one tested when there is one.
    const StoredRow &h = c.header();
    const QVariant tipo = h.contains(QStringLiteral("TipoZiv_Codigo")) ? h.value(QStringLiteral("TipoZiv_Codigo"))
                                                                        : QVariant(c.key().tipo);
    checkType(c, tipo);

    const DeclarationKey &k = c.key();
    if (k.tipo != ZivEncerramento && forma2
        && (k.mesI.trimmed() != QLatin1String("01") || k.mesF.trimmed() != QLatin1String("12")))
        checkJustification(c);

    if (k.tipo == ZivRetificadora)
        checkRetifying(c);
}

void CamposContribuinte(ValidationContext &c)
{
    c.setSection(QStringLiteral("Contribuinte..."));
    c.reloadRows();
    const StoredRow &t = c.taxpayer();
    const QString ie = field(t, "Con_IECNPJCPF");

    checkRegistration(c, ie, kTaxpayerRegistration);
    if (field(t, "Con_Nome").isEmpty())
        c.error(1049);

    // The company registry number: state board "54" with its check digit, or "00" followed by
    // the registration itself.
    const QString nire = field(t, "Con_NIRE");
    const bool nire54 = nire.startsWith(QLatin1String("54"));
    const bool nire00 = nire.startsWith(QLatin1String("00"));
    if (!nire.isEmpty() && !nire54 && !nire00)
        c.error(633);
    if (nire54 && !ChkNIRE(nire))
        c.error(633);
    if (nire00 && nire.mid(2, 9) != ie)
        c.error(633);

    // Companies (registrations below 285000000) name the holder's CNPJ; rural producers may
    // leave it out, but a CNPJ they give must be sound.
    const bool company = ie < QLatin1String("285000000");
    const QString holder = field(t, "End_CPF");
    if (company && holder.isEmpty())
        c.error(35);
    if (company && holder.size() == 14 && !ChkCNPJ(holder))
        c.error(55);
    if (!company && !holder.isEmpty() && (holder.size() != 14 || !ChkCNPJ(holder)))
        c.error(55);

    const QString forma = field(t, "Con_FormaEntrega");
    const bool forma2 = intIs(forma, 2);
    if (forma.isEmpty()) {
        c.error(1050);
    } else {
        if (!intIs(forma, 1) && !forma2)
            c.error(1051);
        if (forma2)
            c.warning(1102);
    }
    const StoredRow &h = c.header();
    if (forma2
        && (centsOf(h.value(QStringLiteral("Ziv_E_ValorImposto"))) > 0
            || centsOf(h.value(QStringLiteral("Ziv_S_ValorImposto"))) > 0))
        c.error(1108);

    const QString regime = field(t, "Con_RegICMS");
    bool okRegime = false;
    const int r = intOf(regime, &okRegime);
    if (regime.isEmpty()) {
        c.error(827);
    } else {
        if (!okRegime || r < 1 || r > 5)
            c.error(828);
        if (forma2 && okRegime && r == 2)
            c.error(628);
    }
    if (c.key().tipo == ZivRetificadora && field(t, "Con_EmailEstab").isEmpty())
        c.warning(1285);

    // The accountant of a company, unless its regime keeps no books of its own.
    const QString cpf = field(t, "Resp_CPF");
    if (company && !cpf.isEmpty() && !(okRegime && (r == 3 || r == 4)))
        checkAccountant(c, cpf);

    checkEstablishment(c, t);
    checkBooks(c, t);
}

} // namespace zul
