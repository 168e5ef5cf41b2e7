// The reference tables delivered with every new data folder: they load, they fit their
// columns, and the rows the record and validation rules look up by number are there.

#include "common/testinstall.h"
#include "registers/datafolder.h"
#include "registers/schema.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace zul;

namespace {

// "1601-1605,2603" -> 1601, 1602, 1603, 1604, 1605, 2603
QList<int> expandCodes(const QString &text)
{
    // Each comma-separated part is split at '-' and read from its first and last pieces, so a lone
    // code like "176" gives first == last and yields itself, while "152-154" yields 152, 153 and
    // 154. A reversed part like "5-3" yields nothing, and a piece that is not a number reads as 0.
    QList<int> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        const int first = ends.first().toInt();
        const int last = ends.last().toInt();
        for (int c = first; c <= last; ++c)
            out << c;
    }
    return out;
}

// Three-digit codes take the hundreds digit and four-digit codes take the thousands digit, so 571
// -> 5 and 5102 -> 5, and both land in the same place and order group.
int firstDigit(int code) { return code < 1000 ? code / 100 : code / 1000; }

} // namespace

// Every slot reads the database of a single install built in initTestCase, so the checks see only
// what a freshly created data folder receives.
class TstReferenceData : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;

    // Runs a query and returns it positioned before its first row.
    QSqlQuery select(const QString &sql, const QVariantList &values = {})
    {
        // Failures are only logged here; a query that did not prepare or run has no rows, so the
        // caller's first q.next() returns false and the test fails with its own message.
        QSqlQuery q(m_install->db());
        if (!q.prepare(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q;
    }

private slots:
    void initTestCase()
    {
        // The install is built once for all slots; if it fails, QtTest runs none of the remaining
        // tests instead of failing each query on its own.
        m_install = std::make_unique<zultest::TestInstall>(true);
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    }

    // A file whose name matches no table would be skipped without a word by the seeding.
    void everyFileSeedsItsTable()
    {
        // chopped(4) strips ".tsv", so "CFOP.tsv" must match a schema table called exactly "CFOP".
        // The name comparison also rejects a lookup that returns a table under a differently
        // written name.
        const QDir dir(DataFolder::referenceDataDir());
        const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const QString name = file.chopped(4);
            const schema::Table *table = schema::findTable(name);
            QVERIFY2(table && QLatin1String(table->name) == name, qPrintable(file + " names no table"));
            // One row is enough to show that the file reached its table; the name is quoted
            // because it is pasted into the SQL text.
            QSqlQuery q = select(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(name));
            QVERIFY2(q.next(), qPrintable(name + " was not seeded"));
        }
    }

    // Texts longer than their column would be cut in the fixed-width files and on screen.
    void textsFitTheirColumns()
    {
        for (const schema::Table *t : schema::allTables()) {
            for (const schema::Column &c : t->columns) {
                // Only Text and Char columns with a declared size are measured; size 0 means no
                // limit, so those columns are skipped.
                if ((c.type != schema::ColType::Text && c.type != schema::ColType::Char) || c.size == 0)
                    continue;
                // The column's size is bound as the limit, and the first value longer than it is
                // returned so the failure message can show it.
                QSqlQuery q = select(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE length(\"%1\") > ? LIMIT 1")
                                         .arg(QLatin1String(c.name), QLatin1String(t->name)),
                                     {c.size});
                if (q.next())
                    QFAIL(qPrintable(QStringLiteral("%1.%2 too long: %3")
                                         .arg(QLatin1String(t->name), QLatin1String(c.name), q.value(0).toString())));
            }
        }
    }

    // Entry and exit views, listings and the line rules all split the catalogue by code range;
    // a row whose type or place contradicts its range would land in the wrong view.
    void cfopRowsAgreeWithTheirRange()
    {
        // Every catalogue row is checked, not just the rows the rules mention, because each row is
        // shown in one of the range-split views.
        QSqlQuery q = select(QStringLiteral("SELECT Cfop_Codigo, Cfop_Tipo, Cfop_Local, Cfop_Ordem, Cfop_Descricao FROM CFOP"));
        while (q.next()) {
            const int code = q.value(0).toInt();
            // Entry codes are 100-399 or 1000-3999 and exit codes are 501-799 or 5000-7999, so
            // 1102 is an entry and 5102 is an exit. Codes in 400-500, 800-999 or 4000-4999 fall in
            // neither range and fail.
            const bool entry = (code >= 100 && code < 400) || (code > 999 && code < 4000);
            const bool exit = (code > 500 && code < 800) || (code > 4999 && code < 8000);
            QVERIFY2(entry || exit, qPrintable(QStringLiteral("CFOP %1 outside every range").arg(code)));
            // Because the range check above passed, the group is 1-3 for entries or 5-7 for exits,
            // so the place[] index below stays within its eight entries.
            const int group = firstDigit(code);
            // Indexes 0 and 4 are never reached. For example, 2603 gives group 2 and must hold
            // place "OU" and order "2", and 7358 gives group 7 and must hold place "EX".
            static const char *const place[] = {"", "QV", "OU", "EX", "", "QV", "OU", "EX"};
            const QString what = QStringLiteral("CFOP %1").arg(code);
            QCOMPARE(q.value(1).toString(), entry ? QStringLiteral("E") : QStringLiteral("S"));
            QVERIFY2(q.value(2).toString() == QLatin1String(place[group]), qPrintable(what));
            QVERIFY2(q.value(3).toString() == QString::number(group), qPrintable(what));
            // A description of nothing but spaces counts as missing.
            QVERIFY2(!q.value(4).toString().trimmed().isEmpty(), qPrintable(what));
        }
    }

    // Every code the line rules name must be in the catalogue with the right type, or a
    // declaration using it would be refused as unknown.
    void cfopCodesOfTheRules_data()
    {
        // Each row holds a code list in the expandCodes notation plus the type every listed code
        // must carry. A code may appear in several rows (1603 does), and each row checks it again.
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("credit transfer, entries") << "1601-1605,2603" << "E";
        QTest::newRow("credit transfer, exits") << "5601-5603,5605,5606,5929,6603,6929" << "S";
        QTest::newRow("entries not carried") << "143,152-154,172-174,176,179,191,192,197,198,272-274,276,278,279,"
                                                "281-289,291,292,297,298,397,1253,1302-1304,1403,1406,1407,1551,"
                                                "1552,1556,1557,1602,1603,1605,2403,2406,2407,2409,2411,2501,2551,"
                                                "2552,2556,2557,2603,3551,3556"
                                             << "E";
        QTest::newRow("substitution returns") << "177-179,196,277-279,296,1410,1411,1414,1415,1603,1918,2410,2411,"
                                                 "2414,2415,2603,2918"
                                              << "E";
        QTest::newRow("internal substitution exits") << "571-576,599,5401-5403,5408,5409,5414,5415,5910,5917,5949"
                                                     << "S";
        QTest::newRow("entries with substitution")
            << "171-179,271-279,196,199,296,1401,1403,1406-1411,1414,1415,1603,1605,1651-1653,1658-1664,1918,"
               "1931-1933,1949,2401,2403,2406-2411,2414,2415,2603,2651-2653,2658-2664,2918,2931-2933,3651-3653"
            << "E";
        QTest::newRow("exits with substitution")
            << "561-563,571-576,597,599,661-663,697,761,5351-5357,5359,5401-5403,5405,5408,5409,5414,5415,5605,"
               "5651-5666,5910,5917,5933,5949,6351-6357,6359,6414,6415,6651-6666,6933,7358,7651,7654"
            << "S";
        QTest::newRow("entries without base, values or with notes")
            << "143,152-154,179,191,192,197,198,291,292,297,298,397,1253,1302-1304,1551,1552,1556,1557,1603,"
               "2551,2552,2556,2557,3551,3556,1604"
            << "E";
        QTest::newRow("entries by year") << "1651-1653,1658-1664,2651-2653,2658-2664,3651-3653,1605,1931-1933,"
                                            "2931-2933,1505,1506,2505,2506"
                                         << "E";
        QTest::newRow("exits by year") << "5651-5667,6651-6666,7651,7654,5359,5605,5933,6359,6933,5504,5505,5606,"
                                          "6504,6505"
                                       << "S";
    }

    void cfopCodesOfTheRules()
    {
        QFETCH(QString, codes);
        QFETCH(QString, tipo);
        // Codes are looked up one at a time so the failure names the first missing or mistyped
        // code rather than only a count.
        for (int code : expandCodes(codes)) {
            QSqlQuery q = select(QStringLiteral("SELECT Cfop_Tipo FROM CFOP WHERE Cfop_Codigo = ?"), {code});
            QVERIFY2(q.next(), qPrintable(QStringLiteral("CFOP %1 missing").arg(code)));
            QVERIFY2(q.value(0).toString() == tipo, qPrintable(QStringLiteral("CFOP %1 type").arg(code)));
        }
    }

    // The descriptions that the information texts and the users rely on say what the code is.
    void cfopDescriptions_data()
    {
        // The expected words are a case-sensitive fragment, not the whole description, so wording
        // around them may change without failing.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("179") << 179 << "Ressarcimento";
        QTest::newRow("279") << 279 << "Ressarcimento";
        QTest::newRow("1603") << 1603 << "Ressarcimento de ICMS retido por substituição tributária";
        QTest::newRow("2603") << 2603 << "Ressarcimento de ICMS retido por substituição tributária";
        QTest::newRow("1604") << 1604 << "crédito relativo à compra de bem para o ativo imobilizado";
        QTest::newRow("191") << 191 << "ativo imobilizado";
        QTest::newRow("1551") << 1551 << "Compra de bem para o ativo imobilizado";
        QTest::newRow("197") << 197 << "uso ou consumo";
        QTest::newRow("1102") << 1102 << "Compra para comercialização";
        QTest::newRow("5102") << 5102 << "Venda de mercadoria adquirida ou recebida de terceiros";
        QTest::newRow("5667") << 5667 << "outra unidade da Federação";
        QTest::newRow("5929") << 5929 << "Cupom Fiscal";
        QTest::newRow("6504") << 6504 << "lote de exportação";
    }

    void cfopDescriptions()
    {
        QFETCH(int, code);
        QFETCH(QString, words);
        QSqlQuery q = select(QStringLiteral("SELECT Cfop_Descricao FROM CFOP WHERE Cfop_Codigo = ?"), {code});
        QVERIFY(q.next());
        // The whole stored description is printed on failure so the mismatch can be seen without
        // opening the table.
        QVERIFY2(q.value(0).toString().contains(words), qPrintable(q.value(0).toString()));
    }

    // Rows looked up by code (or by the text the screens recognise) with their exact descriptions
    // where the programs compare them.
    void codeListRows_data()
    {
        // An empty description column means the row is only checked for presence; a named one also
        // has its text compared exactly.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("descColumn");
        QTest::addColumn<QString>("desc");
        const QString tz = QStringLiteral("TipoZiv_Descricao");
        QTest::newRow("TipoZiv 1") << "TipoZiv" << "TipoZiv_Codigo" << "1" << tz << "Normal";
        QTest::newRow("TipoZiv 2") << "TipoZiv" << "TipoZiv_Codigo" << "2" << tz << "Encerramento";
        QTest::newRow("TipoZiv 3") << "TipoZiv" << "TipoZiv_Codigo" << "3" << tz << "Retificadora";
        QTest::newRow("TipoZiv 4") << "TipoZiv" << "TipoZiv_Codigo" << "4" << tz << "Sem Movimento";
        QTest::newRow("FormaEntr 1") << "FormaEntr" << "FormaEntr_Codigo" << "1" << "" << "";
        QTest::newRow("FormaEntr 2") << "FormaEntr" << "FormaEntr_Codigo" << "2" << "" << "";
        for (int r = 1; r <= 5; ++r)
            QTest::addRow("RegICMS %d", r) << "RegICMS" << "RegICMS_Codigo" << QString::number(r) << "" << "";
        QTest::newRow("TipoResp 2") << "TipoResp" << "TipoResp_Codigo" << "2" << "" << "";
        QTest::newRow("TipoResp 3") << "TipoResp" << "TipoResp_Codigo" << "3" << "" << "";
        for (int j = 1; j <= 3; ++j)
            QTest::addRow("Justif %d", j) << "Justif" << "Justif_Codigo" << QString::number(j) << "" << "";
        // This table is keyed here by its description column, which is the text the screens look
        // for.
        QTest::newRow("Just_Estoque OUTRAS") << "Just_Estoque" << "JustifEstoque_Descricao" << "OUTRAS" << "" << "";
        QTest::newRow("Debito 53") << "Debito" << "Debito_Codigo" << "53" << "Debito_Descricao"
                                   << "Programa de Incentivo à Cultura";
        QTest::newRow("Debito 54") << "Debito" << "Debito_Codigo" << "54" << "Debito_Descricao"
                                   << "Programa de Incentivo ao Desporto";
        const QString tp = QStringLiteral("TipoPessoa_Descricao");
        QTest::newRow("TipoPessoa CI") << "TipoPessoa" << "TipoPessoa_Codigo" << "CI" << tp << "COMÉRCIO/INDÚSTRIA";
        QTest::newRow("TipoPessoa PF") << "TipoPessoa" << "TipoPessoa_Codigo" << "PF" << tp << "PESSOA FÍSICA";
        QTest::newRow("TipoPessoa PS") << "TipoPessoa" << "TipoPessoa_Codigo" << "PS" << tp << "PRESTAÇÃO DE SERVIÇOS";
        QTest::newRow("TipoMov E") << "TipoMov" << "TipoMov_Codigo" << "E" << "" << "";
        QTest::newRow("TipoMov S") << "TipoMov" << "TipoMov_Codigo" << "S" << "" << "";
        QTest::newRow("Bairro CTO") << "Bairro" << "TipBai_Codigo" << "CTO" << "" << "";
        QTest::newRow("Uf EX") << "Uf" << "UF_Codigo" << "EX" << "" << "";
        QTest::newRow("Logradouro R") << "Logradouro" << "TipLog_Codigo" << "R" << "TipLog_Descricao" << "Rua";
    }

    void codeListRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, descColumn);
        QFETCH(QString, desc);
        // With no description column, the key column itself is selected, so the query just proves
        // a matching row exists.
        const QString shown = descColumn.isEmpty() ? keyColumn : descColumn;
        // The table and column names are pasted into the SQL in quotes, while the key is bound as
        // a string.
        QSqlQuery q = select(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(shown, table, keyColumn), {key});
        QVERIFY2(q.next(), qPrintable(table + " " + key + " missing"));
        // An exact comparison, unlike cfopDescriptions, because these texts are compared by the
        // programs.
        if (!desc.isEmpty())
            QCOMPARE(q.value(0).toString(), desc);
    }

    // The states table offers exactly the 27 valid state codes, the home state among them in the
    // place of the one it stands for, plus abroad.
    void statesTable()
    {
        // These are 28 codes, the 27 state codes plus EX. Comparing whole lists means a missing
        // code, an extra code or a duplicate row all fail.
        const QStringList expected = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MT PA PB PE PI PR QV RJ RN RO "
                                                    "RR RS SC SE SP TO EX")
                                         .split(QLatin1Char(' '));
        QStringList stored;
        QSqlQuery q = select(QStringLiteral("SELECT UF_Codigo FROM Uf ORDER BY UF_Codigo"));
        while (q.next())
            stored << q.value(0).toString();
        // Both sides are sorted the same way, by byte order, before comparing, so the order
        // written in the expected list does not matter.
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(stored, sorted);
    }

    // The admissible-rate rule queries by operation and place, then by CFOP; rates are stored
    // as integer hundredths, so 17.00 in the file is 1700 in the table.
    void admissibleRates_data()
    {
        // A CFOP of 0 selects the query by operation and place in Aliquota; any other CFOP queries
        // Aliquota_CFOP, and the operation and place columns are left empty.
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("cfop");
        QTest::addColumn<qint64>("rate");
        QTest::newRow("entry QV 17") << "E" << "QV" << 0 << qint64(1700);
        QTest::newRow("entry QV 0") << "E" << "QV" << 0 << qint64(0);
        QTest::newRow("exit QV 25") << "S" << "QV" << 0 << qint64(2500);
        QTest::newRow("entry OU 12") << "E" << "OU" << 0 << qint64(1200);
        QTest::newRow("entry OU 7") << "E" << "OU" << 0 << qint64(700);
        QTest::newRow("exit OU 4") << "S" << "OU" << 0 << qint64(400);
        QTest::newRow("entry EX 18") << "E" << "EX" << 0 << qint64(1800);
        QTest::newRow("exit EX 0") << "S" << "EX" << 0 << qint64(0);
        QTest::newRow("6108 17") << "" << "" << 6108 << qint64(1700);
        QTest::newRow("5307 27") << "" << "" << 5307 << qint64(2700);
    }

    void admissibleRates()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, local);
        QFETCH(int, cfop);
        QFETCH(qint64, rate);
        // SQLite treats 1700 and 1700.0 as equal, so a rate stored as a real would still be found;
        // typeof() then returns "real" and the check below rejects it.
        QSqlQuery q = cfop ? select(QStringLiteral("SELECT typeof(Aliquota_Percentual) FROM Aliquota_CFOP "
                                                   "WHERE CFOP_Codigo = ? AND Aliquota_Percentual = ?"),
                                    {cfop, rate})
                           : select(QStringLiteral("SELECT typeof(Aliquota_Percentual) FROM Aliquota "
                                                   "WHERE Aliquota_Operacao = ? AND Aliquota_Local = ? "
                                                   "AND Aliquota_Percentual = ?"),
                                    {operacao, local, rate});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("integer"));
    }

    void municipalities()
    {
        // The home-state view used for properties and establishments must offer something.
        QSqlQuery home = select(QStringLiteral("SELECT 1 FROM Municipio WHERE Mun_UF = 'QV'"));
        // One home-state row is enough; its contents are checked in the loop below.
        QVERIFY(home.next());

        // The LEFT JOINs keep municipalities whose office or state has no match. Those show up as
        // nulls in columns 5 and 6 instead of disappearing from the result.
        QSqlQuery q = select(QStringLiteral("SELECT m.Mun_Codigo, m.Mun_UF, m.Mun_CEPInicial, m.Mun_CEPFinal, "
                                            "m.Age_Codigo, a.Age_Codigo, u.UF_Codigo FROM Municipio m "
                                            "LEFT JOIN Agenfa a ON a.Age_Codigo = m.Age_Codigo "
                                            "LEFT JOIN Uf u ON u.UF_Codigo = m.Mun_UF"));
        // Both ends of the range must be exactly eight digits, so the string comparison from <= to
        // orders them as numbers would (79200000 <= 79200999).
        static const QRegularExpression cep(QStringLiteral("^[0-9]{8}$"));
        while (q.next()) {
            const QString what = QStringLiteral("municipality %1").arg(q.value(0).toInt());
            // Users' own municipalities are numbered from 999002 on.
            QVERIFY2(q.value(0).toInt() < 999000, qPrintable(what));
            // A null joined state means Mun_UF names no row of Uf.
            QVERIFY2(!q.value(6).isNull(), qPrintable(what + ": state"));
            // Abroad rows are exempt from the postal range and tax office checks that follow.
            if (q.value(1).toString() == QLatin1String("EX"))
                continue;
            const QString from = q.value(2).toString();
            const QString to = q.value(3).toString();
            QVERIFY2(cep.match(from).hasMatch() && cep.match(to).hasMatch() && from <= to, qPrintable(what + ": CEP"));
            // Home-state rows must point to an existing Agenfa row. Any other state's rows must
            // have no office code at all, not merely one that fails to resolve.
            if (q.value(1).toString() == QLatin1String("QV"))
                QVERIFY2(!q.value(5).isNull(), qPrintable(what + ": tax office"));
            else
                QVERIFY2(q.value(4).isNull(), qPrintable(what + ": tax office outside the state"));
        }
    }

    // Entry codes 1-12 and exit codes 51-62 in pairs; the entry and exit views split at 50,
    // so a code 50 would be in neither.
    void naturesOfOperation()
    {
        QSqlQuery q = select(QStringLiteral("SELECT NatOpe_Codigo, NatOpe_Status FROM NaturezaOperacao"));
        QSet<int> codes;
        while (q.next()) {
            const int c = q.value(0).toInt();
            // Only 1-12 and 51-62 are allowed; together with the pairing loop below, the distinct
            // codes are exactly those 24. Duplicate rows collapse in the set.
            QVERIFY2((c >= 1 && c <= 12) || (c >= 51 && c <= 62), qPrintable(QString::number(c)));
            QCOMPARE(q.value(1).toString(), QStringLiteral("A"));
            codes.insert(c);
        }
        // Each entry code needs its exit partner 50 higher: 1 with 51, 12 with 62.
        for (int c = 1; c <= 12; ++c)
            QVERIFY2(codes.contains(c) && codes.contains(c + 50), qPrintable(QString::number(c)));
    }

    // A field that a program's rules make mandatory must be visible in that program, or the
    // refusal could never be put right.
    void fieldVisibility_data()
    {
        // The program name is also the name of a Parametros column, and the fields are
        // Contribuinte columns separated by commas.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("fields");
        QTest::newRow("ZIV") << "ZIV"
                             << "Con_IECNPJCPF,Con_Nome,End_CPF,Con_DDDFone,Con_Fone,Con_DDD2,Con_Fone2,Con_DDDFax,"
                                "Con_FAX,TipLog_CodigoEstab,Con_LogradouroEstab,Con_NumeroEstab,Con_ComplementoEstab,"
                                "Tip_Bai_CodigoEstab,Con_BairroEstab,Mun_Propriedade,Con_UFEstab,Con_CEPEstab,"
                                "Con_EmailEstab,Con_FormaEntrega,Con_RegICMS,Con_EscritaFiscal,Con_IEMatriz,"
                                "Con_OutraEmpresa,Con_InscOutra,Resp_CPF,ResEmp_CPF,Con_NIRE";
        QTest::newRow("ZUL_Mod") << "ZUL_MOD"
                                 << "Con_IECNPJCPF,Con_Nome,Con_Tipo,End_CPF,Con_TipoCPFCNPJ,Con_NIRE,Con_Fone,"
                                    "Con_Fone2,Con_FAX,Con_Logradouro,Con_Bairro,Mun_Endereco,Con_CEP,Con_Email,"
                                    "Con_LogradouroEstab,Con_BairroEstab,Mun_Propriedade,Con_CEPEstab,"
                                    "Con_EmailEstab,Con_FormaEntrega,Con_OutraEmpresa,Con_InscOutra,Age_Codigo";
        QTest::newRow("DUQ") << "DUQ"
                             << "Con_NomePropr,End_CPF,Con_DDDFone,Con_Fone,TipLog_Codigo,Con_Logradouro,Con_Numero,"
                                "TipBai_Codigo,Con_Bairro,Mun_Propriedade,Con_UF,Con_CEP,Con_Email,Age_Codigo";
    }

    void fieldVisibility()
    {
        QFETCH(QString, program);
        QFETCH(QString, fields);
        const schema::Table *parametros = schema::findTable(QStringLiteral("Parametros"));
        // The program must be a real Parametros column before it is pasted into the SQL, so a
        // misspelt program fails here rather than as an SQL error.
        QVERIFY(parametros && schema::findColumn(*parametros, program));
        for (const QString &field : fields.split(QLatin1Char(','))) {
            QSqlQuery q = select(QStringLiteral("SELECT \"%1\" FROM Parametros WHERE Campo = ? AND Tabelas = 'Contribuinte'")
                                     .arg(program),
                                 {field});
            // A missing row and any value other than 1 in the program's column both fail, naming
            // the field.
            QVERIFY2(q.next() && q.value(0).toInt() == 1, qPrintable(field));
        }
    }

    // A row naming a column that does not exist would silently govern nothing.
    void visibilityRowsNameRealColumns()
    {
        // Rows for every table are checked, not only the Contribuinte rows that fieldVisibility
        // reads.
        QSqlQuery q = select(QStringLiteral("SELECT Campo, Tabelas FROM Parametros"));
        while (q.next()) {
            const schema::Table *t = schema::findTable(q.value(1).toString());
            // Tabelas must name a schema table and Campo must name a column of that table.
            QVERIFY2(t && schema::findColumn(*t, q.value(0).toString()),
                     qPrintable(q.value(1).toString() + "." + q.value(0).toString()));
        }
    }
};

// The test object lives in this .cpp, so the moc output is included here for its Q_OBJECT code,
// and the main runs without a GUI application.
QTEST_GUILESS_MAIN(TstReferenceData)
#include "tst_referencedata.moc"
