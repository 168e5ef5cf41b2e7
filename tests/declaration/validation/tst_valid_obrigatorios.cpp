// The identification and taxpayer groups of the validation: a clean declaration of a sound
// taxpayer and accountant, then one change per case and the complete list of findings the two
// groups make, in order. Kinds are written as a letter in front of the number: E error,
// W warning, U error line that does not keep the declaration from passing.

#include "common/catalogfixture.h"
#include "common/testinstall.h"
#include "common/validationfixture.h"
#include "runtime/rule.h"
#include "declaration/store/sectionrows.h"
#include "declaration/validation/validacao.h"

#include <QSqlQuery>
#include <QtTest>

using zul::DeclarationKey;
using zul::Finding;
using zul::Row;

namespace {

// The registration that keys the header and that store copies into the taxpayer's own registration
// column. The baseline expects no findings with it, while "283456788", the same digits with the
// last one changed, expects E54.
const QString kIE = QStringLiteral("283456787");
// The same CPF sits in the taxpayer's accountant reference and in the accountant row, so the
// accountant can be found. Pointing only the taxpayer's Resp_CPF at "98765432100" expects E1058
// alone.
const QString kCPF = QStringLiteral("12345678909");

// Today, for every case: June 2024.
const QDateTime kNow(QDate(2024, 6, 15), QTime(9, 30, 0));

// Every column is filled so the baseline case yields an empty list, and each "Contribuinte.*"
// change overwrites just one column. Con_IECNPJCPF is always replaced in store by the header's
// registration, so changing it here has no effect.
Row baselineTaxpayer()
{
    // Con_FormaEntrega 1 is the periodicity the cases call monthly. F2 switches it to 2, which
    // brings W1102 into every such row.
    return {{QStringLiteral("Con_IECNPJCPF"), kIE},
            {QStringLiteral("Con_Nome"), QStringLiteral("COMERCIO DE TESTE LTDA")},
            {QStringLiteral("Con_Tipo"), QStringLiteral("IE")},
            {QStringLiteral("Con_NIRE"), QStringLiteral("54200001234")},
            {QStringLiteral("End_CPF"), QStringLiteral("11222333000181")},
            {QStringLiteral("Con_FormaEntrega"), 1},
            {QStringLiteral("Con_RegICMS"), 1},
            {QStringLiteral("Con_EmailEstab"), QStringLiteral("loja@teste.com.br")},
            {QStringLiteral("Resp_CPF"), kCPF},
            {QStringLiteral("TipLog_CodigoEstab"), QStringLiteral("R")},
            {QStringLiteral("Con_LogradouroEstab"), QStringLiteral("DAS FLORES")},
            {QStringLiteral("Tip_Bai_CodigoEstab"), QStringLiteral("BR")},
            {QStringLiteral("Con_BairroEstab"), QStringLiteral("JARDIM")},
            {QStringLiteral("Mun_Propriedade"), 500010},
            {QStringLiteral("Con_CEPEstab"), QStringLiteral("79150100")},
            {QStringLiteral("Con_Fone"), QStringLiteral("33221100")},
            {QStringLiteral("Con_Fone2"), QStringLiteral("33221101")},
            {QStringLiteral("Con_FAX"), QStringLiteral("33221102")},
            {QStringLiteral("Con_EscritaFiscal"), QStringLiteral("S")},
            {QStringLiteral("Con_OutraEmpresa"), QStringLiteral("N")}};
}

// Resp_Bairro is absent while TipBai_Codigo is "CTO", and the baseline still passes. Setting the
// district type to "BR" with no district expects E1281.
Row baselineAccountant()
{
    // The accountant's CPF must equal the taxpayer's Resp_CPF for the accountant to be found.
    return {{QStringLiteral("Resp_CPF"), kCPF},
            {QStringLiteral("Resp_CRC"), QStringLiteral("QV123456O4")},
            {QStringLiteral("Resp_Nome"), QStringLiteral("JOSE DA SILVA")},
            {QStringLiteral("Resp_Email"), QStringLiteral("jose@contab.com.br")},
            {QStringLiteral("TipLog_Codigo"), QStringLiteral("AV")},
            {QStringLiteral("Resp_Logradouro"), QStringLiteral("BRASIL")},
            {QStringLiteral("TipBai_Codigo"), QStringLiteral("CTO")},
            {QStringLiteral("Mun_Endereco"), 500010},
            {QStringLiteral("Resp_CEP"), QStringLiteral("79150200")}};
}

// The March 2024 monthly declaration; its justification is only read for periodicity 2.
Row baselineHeader()
{
    // Under periodicity 1 the first month must read "00": this baseline of 2024, "00" to "03",
    // passes, while "03" to "03" expects E809 and E818. Justif_Codigo and Ziv_TipoZivSubstituta
    // take effect only in the periodicity-2 and retifying cases.
    return {{QStringLiteral("Contrib_InscEstad"), kIE},
            {QStringLiteral("Ziv_AnoRef"), QStringLiteral("2024")},
            {QStringLiteral("Ziv_MesIRef"), QStringLiteral("00")},
            {QStringLiteral("Ziv_MesFRef"), QStringLiteral("03")},
            {QStringLiteral("TipoZiv_Codigo"), 1},
            {QStringLiteral("Ziv_Gerada"), QStringLiteral("?")},
            {QStringLiteral("Justif_Codigo"), 1},
            {QStringLiteral("Ziv_TipoZivSubstituta"), 1}};
}

// A change is "Table.Column" -> value; "Ziv.*" changes the header, including its key fields
// (the taxpayer's registration follows "Ziv.Contrib_InscEstad").
using Changes = QVariantMap;

} // namespace

// Each test empties the three tables, stores one declaration built from the baselines plus a
// case's changes, and runs two validation groups on it. It then compares the ordered finding tags,
// or the stored values the validation rewrote.
class TstValidObrigatorios : public QObject
{
    Q_OBJECT

    zultest::TestInstall m_install;
    // The same catalogue is handed to every ValidationContext. Findings are compared by kind,
    // number and first argument, never by message text.
    zul::MessageCatalogue m_catalogue = zultest::argumentCatalogue();
    // A fixed clock keeps the year-window cases from depending on the real date. With June 2024 as
    // today, last month "06" of 2024 passes and "07" expects E815.
    zul::FixedClock m_clock{kNow};

    // Every insert, update and read in the test goes through the install's database.
    QSqlDatabase db() const { return m_install.db(); }

    // Builds the three rows from the baselines, applies the changes, inserts taxpayer, accountant
    // and header in that order, patches blank key fields, and fills key. It returns false when an
    // insert or an update fails.
    bool store(const Changes &changes, DeclarationKey *key)
    {
        // Fresh copies are made on each call, so one case's changes never reach another.
        Row taxpayer = baselineTaxpayer(), accountant = baselineAccountant(), header = baselineHeader();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // For "Contribuinte.Con_Nome" this gives "Contribuinte"; section 1 onward gives
            // "Con_Nome", everything after the first dot.
            const QString table = it.key().section(QLatin1Char('.'), 0, 0);
            const QString column = it.key().section(QLatin1Char('.'), 1);
            // Any prefix other than the two table names, "Ziv" included, lands in the header row.
            Row &row = table == QLatin1String("Contribuinte") ? taxpayer
                       : table == QLatin1String("Responsavel") ? accountant
                                                               : header;
            // insert replaces the baseline value, and a null QVariant stays in the row as null.
            // That is how the cases blank a column.
            row.insert(column, it.value());
        }
        // Keeps the taxpayer's registration equal to the header's, so a "Ziv.Contrib_InscEstad"
        // change moves both. An empty value is copied too and later patched to empty text.
        taxpayer.insert(QStringLiteral("Con_IECNPJCPF"), header.value(QStringLiteral("Contrib_InscEstad")));
        QString error;
        // The && chain stops at the first failed insert, so error holds that failure and the later
        // tables are not written.
        const bool ok = zul::rows::insert(db(), QStringLiteral("Contribuinte"), taxpayer, &error)
                        && zul::rows::insert(db(), QStringLiteral("Responsavel"), accountant, &error)
                        && zul::rows::insert(db(), QStringLiteral("Ziv"), header, &error);
        // A failed insert only warns here. The key fix-ups still run and ok is returned, so
        // findings' QVERIFY fails the row.
        if (!ok)
            qWarning() << error;
        // The row writer stores blank texts as NULL; an empty key field is stored as the empty
        // text the declaration's key then holds.
        for (const char *column : {"Contrib_InscEstad", "Ziv_AnoRef", "Ziv_MesIRef", "Ziv_MesFRef"}) {
            // Only key fields the case left null or empty are patched. A changed value such as
            // year "1989" is left as stored.
            if (!header.value(QLatin1String(column)).toString().isEmpty())
                continue;
            QSqlQuery q(db());
            const QString c = QLatin1String(column);
            // The column name is formatted into the statement because SQL cannot bind identifiers,
            // and the loop list holds only fixed names.
            if (!q.exec(QStringLiteral("UPDATE Ziv SET %1 = '' WHERE %1 IS NULL").arg(c)))
                return false;
            // The taxpayer's registration mirrors the header's, so it must become empty text too,
            // or the two would no longer match.
            if (c == QLatin1String("Contrib_InscEstad")
                && !q.exec(QStringLiteral("UPDATE Contribuinte SET Con_IECNPJCPF = '' WHERE Con_IECNPJCPF IS NULL")))
                return false;
        }
        *key = zul::rows::keyOf(header);
        // A key read back from the store holds empty texts, never null ones (null binds as NULL).
        for (QString *f : {&key->inscricao, &key->ano, &key->mesI, &key->mesF})
            if (f->isNull())
                *f = QStringLiteral("");
        // Update failures have already returned false, so this reports whether the three inserts
        // succeeded.
        return ok;
    }

    // Runs the first and the last group on the stored declaration, as the run does.
    QStringList validate(const DeclarationKey &key)
    {
        // A new context per call keeps findings from carrying over between cases. It holds the
        // database, the catalogue and the fixed clock.
        zul::ValidationContext c(db(), m_catalogue, m_clock);
        // The declaration must be chosen before the groups run, since they validate the current
        // one.
        c.setCurrent(key);
        // The list keeps the order in which findings were added, so calling the groups the other
        // way round would reorder the expected lists.
        zul::CamposObrigatorios(c);
        zul::CamposContribuinte(c);
        QStringList found;
        for (const Finding &f : c.findings()) {
            // kindTag supplies the letters before the number, as in "W1102" or "UF1285".
            QString s = zultest::kindTag(f.kind) + QString::number(f.message);
            // Only the first argument is appended, after a space. No expected string in the table
            // has a space, so every finding expected here carries no arguments.
            if (!f.args.isEmpty())
                s += QLatin1Char(' ') + f.args.first().toString();
            found << s;
        }
        // A failure reported by the context becomes the last entry, so the comparison fails
        // instead of passing silently.
        if (!c.errorString().isEmpty())
            found << QStringLiteral("failure: ") + c.errorString();
        return found;
    }

    // Returns the first column of the first row. When the query fails or finds nothing it returns
    // the text "<no row>", which is not null and so differs from a NULL column.
    QVariant stored(const QString &sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }

private slots:
    // Without a working database install every test would fail for the same reason, so the whole
    // run stops here with the install's message.
    void initTestCase() { QVERIFY2(m_install.ok(), qPrintable(m_install.error())); }

    // Runs before each test function and each data row, so the queries in stored() and the
    // validation see only that case's declaration.
    void init()
    {
        QSqlQuery q(db());
        // The table names are quoted as SQL identifiers.
        for (const char *t : {"Contribuinte", "Responsavel", "Ziv"})
            QVERIFY(q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t))));
    }

    // Each row pairs the changes over the baseline with the exact, ordered list of tags expected
    // from the two groups.
    void findings_data()
    {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<QStringList>("expected");
        // An invalid QVariant is used to blank codes and numbers. It stays null through store.
        const QVariant null;
        // c is taken by value so each row gets its own copy. Year "2023" and first month "01" are
        // filled only when the case does not set them, and the last month stays "03". F2({})
        // therefore means 2023, "01" to "03", and expects only W1102.
        auto F2 = [](Changes c) {
            // Periodicity 2 over January to March of last year with a justification: clean in itself.
            c.insert(QStringLiteral("Contribuinte.Con_FormaEntrega"), 2);
            if (!c.contains(QStringLiteral("Ziv.Ziv_AnoRef")))
                c.insert(QStringLiteral("Ziv.Ziv_AnoRef"), QStringLiteral("2023"));
            if (!c.contains(QStringLiteral("Ziv.Ziv_MesIRef")))
                c.insert(QStringLiteral("Ziv.Ziv_MesIRef"), QStringLiteral("01"));
            return c;
        };

        // With nothing changed the list must be empty, so every other row's findings come from its
        // own change.
        QTest::newRow("baseline") << Changes{} << QStringList{};

        // Registration and year of the key; the year window of today (June 2024).
        QTest::newRow("no registration") << Changes{{"Ziv.Contrib_InscEstad", QString()}}
                                         << QStringList{"E806", "E1048"};
        QTest::newRow("no year") << Changes{{"Ziv.Ziv_AnoRef", QString()}} << QStringList{"E813"};
        // "1989" expects E538 and "1990" passes.
        QTest::newRow("1989") << Changes{{"Ziv.Ziv_AnoRef", "1989"}} << QStringList{"E538"};
        QTest::newRow("1990") << Changes{{"Ziv.Ziv_AnoRef", "1990"}} << QStringList{};
        QTest::newRow("this year, past month") << Changes{{"Ziv.Ziv_MesFRef", "06"}} << QStringList{};
        QTest::newRow("this year, next month") << Changes{{"Ziv.Ziv_MesFRef", "07"}} << QStringList{"E815"};
        // 2025 lies past today's year, so the year check and the future check both fire.
        QTest::newRow("next year") << Changes{{"Ziv.Ziv_AnoRef", "2025"}} << QStringList{"E538", "E814"};
        QTest::newRow("year not a number") << Changes{{"Ziv.Ziv_AnoRef", "20X4"}} << QStringList{"E538"};

        // Months: "1" against "01", under both periodicities.
        QTest::newRow("monthly 00 to 05") << Changes{{"Ziv.Ziv_MesFRef", "05"}} << QStringList{};
        // Under periodicity 1 any first month but "00" expects E818, including "03", "0" and an
        // empty one.
        QTest::newRow("monthly 03 to 05") << Changes{{"Ziv.Ziv_MesIRef", "03"}, {"Ziv.Ziv_MesFRef", "05"}}
                                          << QStringList{"E818"};
        QTest::newRow("monthly 03 to 03") << Changes{{"Ziv.Ziv_MesIRef", "03"}} << QStringList{"E809", "E818"};
        QTest::newRow("monthly first month 0") << Changes{{"Ziv.Ziv_MesIRef", "0"}} << QStringList{"E807", "E818"};
        // "3" instead of "03" expects E808 and E817, so the two-digit form matters.
        QTest::newRow("monthly last month 3") << Changes{{"Ziv.Ziv_MesFRef", "3"}} << QStringList{"E808", "E817"};
        QTest::newRow("no last month") << Changes{{"Ziv.Ziv_MesFRef", QString()}} << QStringList{"E788"};
        QTest::newRow("no first month") << Changes{{"Ziv.Ziv_MesIRef", QString()}} << QStringList{"E786", "E818"};
        // Month 13 of 2024 is also past June and adds E815. The same month in 2023 expects only
        // E817.
        QTest::newRow("last month 13") << Changes{{"Ziv.Ziv_MesFRef", "13"}} << QStringList{"E815", "E817"};
        QTest::newRow("last month 13 of last year") << Changes{{"Ziv.Ziv_AnoRef", "2023"}, {"Ziv.Ziv_MesFRef", "13"}}
                                                    << QStringList{"E817"};
        QTest::newRow("periods 01 to 03") << F2({}) << QStringList{"W1102"};
        // Under periodicity 2 a span inside the year, such as "07" to "08", passes apart from
        // W1102.
        QTest::newRow("periods 07 to 08") << F2({{"Ziv.Ziv_MesIRef", "07"}, {"Ziv.Ziv_MesFRef", "08"}})
                                          << QStringList{"W1102"};
        // A one-digit first month "7" expects E807 and E816.
        QTest::newRow("periods 7 to 08") << F2({{"Ziv.Ziv_MesIRef", "7"}, {"Ziv.Ziv_MesFRef", "08"}})
                                         << QStringList{"E807", "E816", "W1102"};
        // "00", which periodicity 1 requires, is rejected under periodicity 2 with E816.
        QTest::newRow("periods 00 to 03") << F2({{"Ziv.Ziv_MesIRef", "00"}}) << QStringList{"E816", "W1102"};
        // A first month after the last one, "05" to "03", expects E544. "03" to "03" passes.
        QTest::newRow("periods 05 to 03") << F2({{"Ziv.Ziv_MesIRef", "05"}}) << QStringList{"E544", "W1102"};
        QTest::newRow("periods 03 to 03") << F2({{"Ziv.Ziv_MesIRef", "03"}}) << QStringList{"W1102"};

        // The type.
        QTest::newRow("type 0") << Changes{{"Ziv.TipoZiv_Codigo", 0}} << QStringList{"E791"};
        // Types 0 and 6 expect E791, while 4 passes.
        QTest::newRow("type 6") << Changes{{"Ziv.TipoZiv_Codigo", 6}} << QStringList{"E791"};
        QTest::newRow("type 4") << Changes{{"Ziv.TipoZiv_Codigo", 4}} << QStringList{};

        // Justification of a period short of the whole year (periodicity 2).
        QTest::newRow("whole year needs none")
            << F2({{"Ziv.Ziv_MesFRef", "12"}, {"Ziv.Ziv_AnoRef", "2023"}, {"Ziv.Justif_Codigo", null}})
            << QStringList{"W1102"};
        // The whole year 2023 ("01" to "12") and type 2 each pass without a justification.
        QTest::newRow("closing needs none") << F2({{"Ziv.TipoZiv_Codigo", 2}, {"Ziv.Justif_Codigo", null}})
                                            << QStringList{"W1102"};
        // A period short of the whole year needs a justification: a missing one expects E819, and
        // codes 0 and 4 expect E820.
        QTest::newRow("no justification") << F2({{"Ziv.Justif_Codigo", null}}) << QStringList{"E819", "W1102"};
        QTest::newRow("justification 0") << F2({{"Ziv.Justif_Codigo", 0}}) << QStringList{"E820", "W1102"};
        QTest::newRow("justification 4") << F2({{"Ziv.Justif_Codigo", 4}}) << QStringList{"E820", "W1102"};
        // Justification 3 requires a change year and month. Without them the result is E821 and
        // E824, "1989"/"7" gives E822 and E823, "2025"/"13" gives E822 and E825, and "2024"/"02"
        // passes.
        QTest::newRow("change without date") << F2({{"Ziv.Justif_Codigo", 3}}) << QStringList{"E821", "E824", "W1102"};
        QTest::newRow("change 1989/7")
            << F2({{"Ziv.Justif_Codigo", 3}, {"Ziv.Ziv_AnoMudanca", "1989"}, {"Ziv.Ziv_MesMudanca", "7"}})
            << QStringList{"E822", "E823", "W1102"};
        QTest::newRow("change 2025/13")
            << F2({{"Ziv.Justif_Codigo", 3}, {"Ziv.Ziv_AnoMudanca", "2025"}, {"Ziv.Ziv_MesMudanca", "13"}})
            << QStringList{"E822", "E825", "W1102"};
        QTest::newRow("change 2024/02")
            << F2({{"Ziv.Justif_Codigo", 3}, {"Ziv.Ziv_AnoMudanca", "2024"}, {"Ziv.Ziv_MesMudanca", "02"}})
            << QStringList{"W1102"};

        // Retifying declarations.
        QTest::newRow("retifying") << Changes{{"Ziv.TipoZiv_Codigo", 3}} << QStringList{"W1750"};
        // Type 3 alone expects W1750, while adding a DAEQV value gives W1751 instead.
        QTest::newRow("retifying with DAEQV") << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Ziv.DAEQV", "123456"}}
                                              << QStringList{"W1751"};
        QTest::newRow("retifying a closing") << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Ziv.Ziv_TipoZivSubstituta", 2}}
                                             << QStringList{"W1750"};
        // A substituted type of 3, or a missing one, adds E826 before W1750. A substituted type of
        // 2 passes.
        QTest::newRow("retifying a retifying")
            << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Ziv.Ziv_TipoZivSubstituta", 3}} << QStringList{"E826", "W1750"};
        QTest::newRow("retifying what")
            << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Ziv.Ziv_TipoZivSubstituta", null}} << QStringList{"E826", "W1750"};
        // E-mails are checked only for type 3: the establishment without one adds W1285, and the
        // accountant without one as well adds UF1285.
        QTest::newRow("retifying, establishment without e-mail")
            << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Contribuinte.Con_EmailEstab", null}}
            << QStringList{"W1750", "W1285"};
        QTest::newRow("retifying, nobody with e-mail")
            << Changes{{"Ziv.TipoZiv_Codigo", 3}, {"Contribuinte.Con_EmailEstab", null}, {"Responsavel.Resp_Email", null}}
            << QStringList{"W1750", "W1285", "UF1285"};
        // The same missing e-mails under the baseline type yield nothing.
        QTest::newRow("normal, nobody with e-mail")
            << Changes{{"Contribuinte.Con_EmailEstab", null}, {"Responsavel.Resp_Email", null}} << QStringList{};

        // The taxpayer's registration, name and company registry number.
        QTest::newRow("registration check digit") << Changes{{"Ziv.Contrib_InscEstad", "283456788"}}
                                                  << QStringList{"E54"};
        // An 8-digit registration expects E1047 as well as E54, while a 9-digit one with another
        // leading pair expects E53.
        QTest::newRow("registration of 8 digits") << Changes{{"Ziv.Contrib_InscEstad", "28345678"}}
                                                  << QStringList{"E1047", "E54"};
        QTest::newRow("registration of another state") << Changes{{"Ziv.Contrib_InscEstad", "293456787"}}
                                                       << QStringList{"E53"};
        // A name of spaces only counts as missing.
        QTest::newRow("no name") << Changes{{"Contribuinte.Con_Nome", "  "}} << QStringList{"E1049"};
        QTest::newRow("NIRE of no board") << Changes{{"Contribuinte.Con_NIRE", "12200001234"}} << QStringList{"E633"};
        QTest::newRow("NIRE check digit") << Changes{{"Contribuinte.Con_NIRE", "54200001235"}} << QStringList{"E633"};
        // The baseline NIRE passes, and so does "00" followed by the registration itself. "00"
        // followed by a different registration expects E633.
        QTest::newRow("NIRE 00 with registration") << Changes{{"Contribuinte.Con_NIRE", "00283456787"}} << QStringList{};
        QTest::newRow("NIRE 00 of another") << Changes{{"Contribuinte.Con_NIRE", "00281234566"}} << QStringList{"E633"};

        // The holder's CNPJ: required of companies, checked when given by producers.
        QTest::newRow("company without CNPJ") << Changes{{"Contribuinte.End_CPF", null}} << QStringList{"E35"};
        // Under the baseline registration the holder's CNPJ is required (null expects E35). A
        // wrong last digit expects E55, yet a 13-digit value passes.
        QTest::newRow("company, CNPJ check digit") << Changes{{"Contribuinte.End_CPF", "11222333000182"}}
                                                   << QStringList{"E55"};
        QTest::newRow("company, CNPJ of 13 digits") << Changes{{"Contribuinte.End_CPF", "1122233300018"}}
                                                    << QStringList{};
        // With registration "285123459" a missing CNPJ passes, but a CPF or a bad CNPJ expects
        // E55.
        QTest::newRow("producer without CNPJ")
            << Changes{{"Ziv.Contrib_InscEstad", "285123459"}, {"Contribuinte.End_CPF", null}} << QStringList{};
        QTest::newRow("producer with a CPF")
            << Changes{{"Ziv.Contrib_InscEstad", "285123459"}, {"Contribuinte.End_CPF", kCPF}} << QStringList{"E55"};
        QTest::newRow("producer with a bad CNPJ")
            << Changes{{"Ziv.Contrib_InscEstad", "285123459"}, {"Contribuinte.End_CPF", "11222333000182"}}
            << QStringList{"E55"};
        // The baseline registration with Resp_CPF "123" expects E1056 and E1058, but this one
        // expects nothing.
        QTest::newRow("producer's accountant is not checked")
            << Changes{{"Ziv.Contrib_InscEstad", "285123459"}, {"Contribuinte.Resp_CPF", "123"}} << QStringList{};

        // Periodicity and regime.
        QTest::newRow("no periodicity") << Changes{{"Contribuinte.Con_FormaEntrega", null}} << QStringList{"E1050"};
        // A missing periodicity expects E1050, and 3 expects E1051.
        QTest::newRow("periodicity 3") << Changes{{"Contribuinte.Con_FormaEntrega", 3}} << QStringList{"E1051"};
        // Under periodicity 2, a positive tax of one cent on either side adds E1108 after W1102,
        // while zero and negative values add nothing.
        QTest::newRow("periods with exit tax of a cent") << F2({{"Ziv.Ziv_S_ValorImposto", qint64(1)}})
                                                         << QStringList{"W1102", "E1108"};
        QTest::newRow("periods with entry tax of a cent") << F2({{"Ziv.Ziv_E_ValorImposto", qint64(1)}})
                                                          << QStringList{"W1102", "E1108"};
        QTest::newRow("periods with zero and negative tax")
            << F2({{"Ziv.Ziv_E_ValorImposto", qint64(0)}, {"Ziv.Ziv_S_ValorImposto", qint64(-1)}})
            << QStringList{"W1102"};
        // A missing regime expects E827, 6 expects E828, and 5 passes.
        QTest::newRow("no regime") << Changes{{"Contribuinte.Con_RegICMS", null}} << QStringList{"E827"};
        QTest::newRow("regime 6") << Changes{{"Contribuinte.Con_RegICMS", 6}} << QStringList{"E828"};
        QTest::newRow("regime 5") << Changes{{"Contribuinte.Con_RegICMS", 5}} << QStringList{};
        // Regime 2 under periodicity 2 adds E628.
        QTest::newRow("periods under estimate") << F2({{"Contribuinte.Con_RegICMS", 2}})
                                                << QStringList{"W1102", "E628"};

        // The accountant.
        QTest::newRow("no accountant") << Changes{{"Contribuinte.Resp_CPF", null}} << QStringList{};
        // A null Resp_CPF passes. Each malformed CPF adds its own error plus E1058, since no
        // accountant row matches it.
        QTest::newRow("accountant CPF of zeros") << Changes{{"Contribuinte.Resp_CPF", "00000000000"}}
                                                 << QStringList{"E1054", "E1058"};
        QTest::newRow("accountant CPF short") << Changes{{"Contribuinte.Resp_CPF", "123"}}
                                              << QStringList{"E1056", "E1058"};
        QTest::newRow("accountant CPF check digit") << Changes{{"Contribuinte.Resp_CPF", "12345678900"}}
                                                    << QStringList{"E1057", "E1058"};
        QTest::newRow("accountant unknown") << Changes{{"Contribuinte.Resp_CPF", "98765432100"}}
                                            << QStringList{"E1058"};
        // Under regimes 3 and 4 even a CPF of "123" yields nothing.
        QTest::newRow("regime 3 skips the accountant")
            << Changes{{"Contribuinte.Con_RegICMS", 3}, {"Contribuinte.Resp_CPF", "123"}} << QStringList{};
        QTest::newRow("regime 4 skips the accountant")
            << Changes{{"Contribuinte.Con_RegICMS", 4}, {"Contribuinte.Resp_CPF", "123"}} << QStringList{};
        // A missing or short CRC is an error, while a mismatched last character is only W26.
        QTest::newRow("no CRC") << Changes{{"Responsavel.Resp_CRC", null}} << QStringList{"E24"};
        QTest::newRow("CRC short") << Changes{{"Responsavel.Resp_CRC", "QV12345"}} << QStringList{"E25"};
        QTest::newRow("CRC check digit") << Changes{{"Responsavel.Resp_CRC", "QV123456O5"}} << QStringList{"W26"};
        QTest::newRow("no accountant name") << Changes{{"Responsavel.Resp_Nome", null}} << QStringList{"E17"};
        // "JO SILVA" passes, while a one-letter first name or a single word expects E1277.
        QTest::newRow("one-letter first name") << Changes{{"Responsavel.Resp_Nome", "J SILVA"}}
                                               << QStringList{"E1277"};
        QTest::newRow("two-letter first name") << Changes{{"Responsavel.Resp_Nome", "JO SILVA"}} << QStringList{};
        QTest::newRow("first name only") << Changes{{"Responsavel.Resp_Nome", "JOSE"}} << QStringList{"E1277"};
        // Street and district must come with their types and the other way round. A missing
        // municipality with a postal code present expects E1282.
        QTest::newRow("street without type") << Changes{{"Responsavel.TipLog_Codigo", null}} << QStringList{"E1278"};
        QTest::newRow("street type without street") << Changes{{"Responsavel.Resp_Logradouro", null}}
                                                    << QStringList{"E1279"};
        QTest::newRow("district without type") << Changes{{"Responsavel.Resp_Bairro", "JARDIM"},
                                                          {"Responsavel.TipBai_Codigo", null}}
                                               << QStringList{"E1280"};
        QTest::newRow("district type without district") << Changes{{"Responsavel.TipBai_Codigo", "BR"}}
                                                        << QStringList{"E1281"};
        QTest::newRow("postal code without municipality") << Changes{{"Responsavel.Mun_Endereco", null}}
                                                          << QStringList{"E1282"};
        QTest::newRow("accountant postal code short") << Changes{{"Responsavel.Resp_CEP", "7915020"}}
                                                      << QStringList{"E1283"};

        // The establishment.
        QTest::newRow("no street type") << Changes{{"Contribuinte.TipLog_CodigoEstab", null}} << QStringList{"E1059"};
        // A missing street type expects E1059, and an unknown one "XX" expects E1060. The district
        // type follows the same pattern with E1062 and E1063.
        QTest::newRow("unknown street type") << Changes{{"Contribuinte.TipLog_CodigoEstab", "XX"}}
                                             << QStringList{"E1060"};
        QTest::newRow("no street") << Changes{{"Contribuinte.Con_LogradouroEstab", " "}} << QStringList{"E1061"};
        QTest::newRow("no district type") << Changes{{"Contribuinte.Tip_Bai_CodigoEstab", null}}
                                          << QStringList{"E1062"};
        QTest::newRow("unknown district type") << Changes{{"Contribuinte.Tip_Bai_CodigoEstab", "ZZZ"}}
                                               << QStringList{"E1063"};
        QTest::newRow("no district") << Changes{{"Contribuinte.Con_BairroEstab", null}} << QStringList{"E1064"};
        // Type "CTO" lets the establishment's district be empty, as the accountant's baseline
        // already shows.
        QTest::newRow("downtown has no district")
            << Changes{{"Contribuinte.Tip_Bai_CodigoEstab", "CTO"}, {"Contribuinte.Con_BairroEstab", null}}
            << QStringList{};
        QTest::newRow("no municipality") << Changes{{"Contribuinte.Mun_Propriedade", null}} << QStringList{"E1065"};
        QTest::newRow("unknown municipality") << Changes{{"Contribuinte.Mun_Propriedade", 999999}}
                                              << QStringList{"E1066"};
        QTest::newRow("postal code short") << Changes{{"Contribuinte.Con_CEPEstab", "7915010"}} << QStringList{"E1067"};
        // Six digits expect E1068 and seven pass. The second telephone shares that code, while the
        // fax uses E1069.
        QTest::newRow("telephone short") << Changes{{"Contribuinte.Con_Fone", "332211"}} << QStringList{"E1068"};
        QTest::newRow("telephone of 7") << Changes{{"Contribuinte.Con_Fone", "3322110"}} << QStringList{};
        QTest::newRow("second telephone short") << Changes{{"Contribuinte.Con_Fone2", "123"}} << QStringList{"E1068"};
        QTest::newRow("fax short") << Changes{{"Contribuinte.Con_FAX", "1"}} << QStringList{"E1069"};

        // Books and other establishments.
        QTest::newRow("no bookkeeping") << Changes{{"Contribuinte.Con_EscritaFiscal", null}} << QStringList{"E635"};
        // "D" requires a head office registration: a missing one expects E1105, and a wrong one
        // E53. A sound one passes.
        QTest::newRow("head office missing") << Changes{{"Contribuinte.Con_EscritaFiscal", "D"}}
                                             << QStringList{"E1105"};
        // The 8-digit head office registration lists E54 before E53.
        QTest::newRow("head office of 8 digits")
            << Changes{{"Contribuinte.Con_EscritaFiscal", "D"}, {"Contribuinte.Con_IEMatriz", "28123456"}}
            << QStringList{"E54", "E53"};
        QTest::newRow("head office of another state")
            << Changes{{"Contribuinte.Con_EscritaFiscal", "D"}, {"Contribuinte.Con_IEMatriz", "291234566"}}
            << QStringList{"E53"};
        QTest::newRow("head office check digit")
            << Changes{{"Contribuinte.Con_EscritaFiscal", "D"}, {"Contribuinte.Con_IEMatriz", "281234567"}}
            << QStringList{"E53"};
        QTest::newRow("head office sound")
            << Changes{{"Contribuinte.Con_EscritaFiscal", "D"}, {"Contribuinte.Con_IEMatriz", "281234566"}}
            << QStringList{};
        // The answer must be "S" or "N", with null or "X" expecting E1070. "S" then requires a
        // centralising registration, or E630.
        QTest::newRow("no compensation answer") << Changes{{"Contribuinte.Con_OutraEmpresa", null}}
                                                << QStringList{"E1070"};
        QTest::newRow("compensation answer X") << Changes{{"Contribuinte.Con_OutraEmpresa", "X"}}
                                               << QStringList{"E1070"};
        QTest::newRow("centralising missing") << Changes{{"Contribuinte.Con_OutraEmpresa", "S"}}
                                              << QStringList{"E630"};
        // Seven digits expect E1071 and E1073, another state E1072, and a wrong last digit E1073.
        QTest::newRow("centralising of 7 digits")
            << Changes{{"Contribuinte.Con_OutraEmpresa", "S"}, {"Contribuinte.Con_InscOutra", "2812345"}}
            << QStringList{"E1071", "E1073"};
        QTest::newRow("centralising of another state")
            << Changes{{"Contribuinte.Con_OutraEmpresa", "S"}, {"Contribuinte.Con_InscOutra", "291234566"}}
            << QStringList{"E1072"};
        QTest::newRow("centralising check digit")
            << Changes{{"Contribuinte.Con_OutraEmpresa", "S"}, {"Contribuinte.Con_InscOutra", "281234567"}}
            << QStringList{"E1073"};
        QTest::newRow("centralising sound")
            << Changes{{"Contribuinte.Con_OutraEmpresa", "S"}, {"Contribuinte.Con_InscOutra", "281234566"}}
            << QStringList{};
    }

    void findings()
    {
        QFETCH(Changes, changes);
        QFETCH(QStringList, expected);
        // key is filled by store and then handed to validate.
        DeclarationKey key;
        // A failed store fails the row before any validation runs.
        QVERIFY(store(changes, &key));
        QCOMPARE(validate(key), expected);
    }

    // A retifying declaration replaces the one of its own period: after validation the
    // substitution fields hold its own year and months, and type and delivery form 0.
    void retifyingCompletesSubstitution()
    {
        // Under type 3 the substitution fields start with other values, "1999" and 2.
        DeclarationKey key;
        QVERIFY(store({{"Ziv.TipoZiv_Codigo", 3},
                       {"Ziv.Ziv_AnoSubstituida", "1999"},
                       {"Ziv.Ziv_TipoZivSubstituida", 2},
                       {"Ziv.Ziv_FormaEntrSubstituida", 2}},
                      &key));
        // Only W1750 is expected, since the baseline keeps the e-mails and a substituted type of
        // 1.
        QCOMPARE(validate(key), QStringList{"W1750"});
        // The header is read back by key after validation, so these values are the ones validation
        // wrote.
        const std::optional<Row> h = zul::rows::header(db(), key);
        QVERIFY(h.has_value());
        // The substitution year and months become the key's 2024, "00" and "03".
        QCOMPARE(h->value(QStringLiteral("Ziv_AnoSubstituida")).toString(), QStringLiteral("2024"));
        QCOMPARE(h->value(QStringLiteral("Ziv_MesISubstituida")).toString(), QStringLiteral("00"));
        QCOMPARE(h->value(QStringLiteral("Ziv_MesFSubstituida")).toString(), QStringLiteral("03"));
        // The substituted type and delivery form are both written as 0.
        QCOMPARE(h->value(QStringLiteral("Ziv_TipoZivSubstituida")).toLongLong(), 0);
        QCOMPARE(h->value(QStringLiteral("Ziv_FormaEntrSubstituida")).toLongLong(), 0);
    }

    void normalLeavesSubstitutionAlone()
    {
        DeclarationKey key;
        // Only the substitution year is set. The other substitution fields stay NULL as inserted.
        QVERIFY(store({{"Ziv.Ziv_AnoSubstituida", "1999"}}, &key));
        QCOMPARE(validate(key), QStringList{});
        // Under the baseline type validation rewrites nothing, so "1999" survives.
        QCOMPARE(stored(QStringLiteral("SELECT Ziv_AnoSubstituida FROM Ziv")).toString(), QStringLiteral("1999"));
        QVERIFY(stored(QStringLiteral("SELECT Ziv_TipoZivSubstituida FROM Ziv")).isNull());
    }

    // The head office's registration survives only for books kept at the head office.
    void headOfficeRegistration_data()
    {
        // escrita is a QVariant so that "not answered" can store a null. An empty matriz means the
        // column is expected to be NULL.
        QTest::addColumn<QVariant>("escrita");
        QTest::addColumn<QString>("matriz");
        QTest::newRow("own books") << QVariant(QStringLiteral("S")) << QString();
        QTest::newRow("no books") << QVariant(QStringLiteral("N")) << QString();
        QTest::newRow("not answered") << QVariant() << QString();
        // Only "D" expects the head office registration to remain.
        QTest::newRow("head office") << QVariant(QStringLiteral("D")) << QStringLiteral("281234566");
    }

    void headOfficeRegistration()
    {
        QFETCH(QVariant, escrita);
        QFETCH(QString, matriz);
        DeclarationKey key;
        // Every row stores the same head office registration, so the only thing that differs is
        // the bookkeeping answer.
        QVERIFY(store({{"Contribuinte.Con_EscritaFiscal", escrita}, {"Contribuinte.Con_IEMatriz", "281234566"}}, &key));
        // The findings are ignored here; only what validation leaves in the column is checked.
        validate(key);
        const QVariant stored = this->stored(QStringLiteral("SELECT Con_IEMatriz FROM Contribuinte"));
        // Null must match an empty expectation, and the text must match too, so "281234566"
        // survives only under "D".
        QCOMPARE(stored.isNull(), matriz.isEmpty());
        QCOMPARE(stored.toString(), matriz);
    }
};

// The test needs only QtSql and QtTest, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TstValidObrigatorios)
#include "tst_valid_obrigatorios.moc"
