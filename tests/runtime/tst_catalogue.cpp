// The message catalogue delivered in data/mensagem.tsv: every number a screen, rule or run asks
// for must have a text, and each text must hold exactly as many "%s" as its callers pass
// arguments, or the composed message loses an argument or shows a bare placeholder.

#include "common/testinstall.h"

#include "runtime/dialogs.h"
#include "runtime/mensagem.h"
#include "runtime/scripteddialogs.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using zul::Dialogs;
using zul::MessageCatalogue;
using zul::ScriptedDialogs;

namespace {

// One area of the suite and the catalogue numbers it shows, kept as text so the tables stay
// readable and get parsed once.
struct Usage {
    const char *area;
    const char *numbers; // "E: 15, 30–35; Q: 86": dialog kinds, numbers and ranges
};

// The numbers each area of the suite shows, by dialog kind (E error, I information, Q yes/no,
// OC ok/cancel, T composed text only: status-bar hint or validation report line).
const Usage kUsages[] = {
    {"record template",
     "Q: 86, 440; T: 91"},
    {"taxpayer register",
     "E: 15, 19, 22, 23, 30–35, 37, 38, 52–75, 306, 476, 495–497, 579, 581, 582, 593, 612–616, "
     "618–621, 623–631, 633–635, 676, 1105, 1255, 1407, 1408, 1420–1422; I: 1410; Q: 622, 1103, "
     "1419; T: 15, 18–20, 34–36, 38, 40–51, 67, 581–590, 592–596, 598"},
    {"accountant, representative, municipality and sender registers",
     "E: 15, 17, 19, 21–35, 37, 53–56, 60, 61, 63–66, 68, 69, 76–83, 117–119, 133, 495–497, "
     "606–611, 634, 1342, 1408, 1650; I: 87, 88; Q: 622, 1419; T: 15–20, 34–37, 40–45, 47, 51, 66, "
     "67, 71, 78, 80, 89, 90, 172, 173, 576–578, 604–606"},
    {"register listings",
     "Q: 86"},
    {"shell menu",
     "I: 85"},
    {"backup and restore",
     "E: 8, 10, 11, 14, 523, 1312, 1417; I: 9, 13, 486, 525, 1428; Q: 12, 86, 462; OC: 7"},
    {"database repair",
     "E: 11; I: 1424–1426; Q: 86"},
    {"proxy settings",
     "E: 1724; Q: 86, 440"},
    {"delivery",
     "E: 170, 505, 513, 515–517, 520, 521, 1556; I: 506, 509–511, 1542, 1543; Q: 86, 508; T: 519, "
     "1340, 1555, 1568"},
    {"processing results",
     "E: 1567"},
    {"live update",
     "E: 1729"},
    {"declaration header and CFOP lines",
     "E: 33, 537–548, 550, 637, 638, 660–671, 678–681, 683, 689, 690, 696–698, 1112, 1263, 1752; "
     "I: 699, 1079; Q: 672–677, 694, 695, 751, 1103"},
    {"ICMS assessment",
     "E: 33, 551, 553–567, 642–648, 653–659, 663, 664, 752, 754–764, 768–780, 876, 881, 956, 1246, "
     "1263, 1566; Q: 639–641, 751"},
    {"statements",
     "E: 33, 551, 572, 575, 718–749, 781–783, 1110, 1111; Q: 649–652, 751"},
    {"invoice lists",
     "E: 33, 53, 101–103, 663, 664, 700–717, 1639; Q: 751"},
    {"declaration list",
     "I: 1076, 1268; Q: 86, 1092–1096, 1267, 1269, 1270"},
    {"declaration entry screen",
     "E: 34, 53, 54, 1105; I: 533, 535, 1102; Q: 98, 1415; T: 18–20, 34, 35, 37, 47, 50, 67, "
     "101–103, 537, 545, 582, 583, 585–590, 592–596, 598, 638, 661, 663, 665–667, 709, 1115–1240, "
     "1246–1249"},
    {"validation run",
     "E: 1101; Q: 86; T: 1743"},
    {"validation: identification and taxpayer",
     "T: 17, 24–26, 35, 53–55, 538, 544, 628, 630, 633, 635, 786, 788, 790, 791, 806–809, 813–828, "
     "869, 1047–1051, 1054–1073, 1102, 1105, 1108, 1277–1283, 1285, 1686, 1750, 1751"},
    {"validation: CFOP lines",
     "T: 830–842, 844–854, 863–868, 870, 873, 1263, 1274, 1569, 1663"},
    {"validation: assessment",
     "T: 874–877, 879–882, 884–894, 910–913, 936, 937, 941–946, 955–965, 1104, 1341, 1418"},
    {"validation: statements and invoices",
     "E: 1639; T: 572, 718, 719, 721–725, 928, 930–932, 970, 971, 973, 975, 977, 979, 981, 983, "
     "985, 987–1027, 1029–1044, 1046, 1110, 1111, 1640"},
    {"generation",
     "E: 504, 1414; I: 485; Q: 86"},
    {"amendment",
     "E: 544, 546–548, 550, 1081–1089; I: 1090"},
    {"declaration file import",
     "E: 33, 53, 54, 537, 538, 544, 545, 550, 663, 700, 786–789, 792–804, 806–810, 1074, 1075; Q: "
     "86"},
    {"text file import",
     "E: 33, 538, 550, 663, 700, 786–805, 1074, 1114; Q: 86"},
    {"declaration print",
     "Q: 86"},
    {"declaration export",
     "E: 8, 10, 11, 523, 1260, 1261, 1271; I: 9; Q: 86, 462; OC: 7"},
    {"register deletes",
     "Q: 92; E: 84"},
    {"CFOP line and assessment rules",
     "E: 682, 684–688, 691–693, 765–767, 784, 785"},
};

// Numbers called with arguments; every other number takes none.
const char kOneArgument[] =
    "462, 506, 508–511, 515, 517, 519, 831–842, 844–851, 853, 854, 865–870, 1010, 1013, 1014, "
    "1016–1027, 1031–1044, 1114, 1146–1153, 1204–1207, 1263, 1274, 1312, 1340, 1428, 1555, 1568, "
    "1569, 1640, 1663, 1686, 1724";
// Numbers taking two and three arguments. Any number not listed in these tables is expected to
// have no "%s".
const char kTwoArguments[] = "1407";
const char kThreeArguments[] = "505";

// Splits on both ',' and ';', so a dialog-kind prefix such as "Q:" begins the item that follows a
// ';'. The regex drops it. A range must use the en dash: "T: 15–17" gives 15, 16, 17. Any item
// that does not match logs a warning and makes the whole result empty, and callers treat that as a
// failure.
QList<int> parseNumbers(const char *text)
{
    QList<int> out;
    const QStringList items = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("[,;]")));
    static const QRegularExpression item(QStringLiteral(R"(^\s*(?:[A-Z]+:\s*)?(\d+)(?:\s*–\s*(\d+))?\s*$)"));
    for (const QString &s : items) {
        const QRegularExpressionMatch m = item.match(s);
        if (!m.hasMatch()) {
            qWarning("unreadable number list item: %s", qPrintable(s));
            return {};
        }
        const int first = m.captured(1).toInt();
        // When the first number is larger than the last, the loop below adds nothing for that
        // item.
        const int last = m.hasCaptured(2) ? m.captured(2).toInt() : first;
        for (int n = first; n <= last; ++n)
            out << n;
    }
    return out;
}

} // namespace

class TstCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usedNumber_data();
    void usedNumber();
    void composition();
    void scriptedAnswers();

private:
    // Held for the whole test case so the installed database that the catalogue was loaded from
    // stays in place.
    std::unique_ptr<zultest::TestInstall> m_install;
    MessageCatalogue m_catalogue;
};

// Loads the catalogue once. Every later test reads the same m_catalogue, so a load failure stops
// the run here.
void TstCatalogue::initTestCase()
{
    m_install = std::make_unique<zultest::TestInstall>();
    QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
    QString error;
    QVERIFY2(m_catalogue.load(m_install->db(), &error), qPrintable(error));
}

// Emits one row per distinct number across all areas, in the order first met. Each row carries its
// expected argument count, which defaults to 0.
void TstCatalogue::usedNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("arguments");

    QHash<int, int> arguments;
    // QHash::insert replaces an existing key, so a number listed in two tables would keep the
    // count of the later one.
    const std::pair<const char *, int> argTables[] = {{kOneArgument, 1}, {kTwoArguments, 2}, {kThreeArguments, 3}};
    for (const auto &[list, count] : argTables) {
        const QList<int> numbers = parseNumbers(list);
        QVERIFY(!numbers.isEmpty());
        for (int n : numbers)
            arguments.insert(n, count);
    }

    QSet<int> seen;
    for (const Usage &u : kUsages) {
        const QList<int> numbers = parseNumbers(u.numbers);
        QVERIFY2(!numbers.isEmpty(), u.area);
        for (int n : numbers) {
            // Many numbers, such as 86, appear in several areas, and each must become only one
            // data row.
            if (seen.contains(n))
                continue;
            seen.insert(n);
            QTest::addRow("%d", n) << n << arguments.value(n, 0);
        }
    }
    // A number that takes arguments but that no area shows would be a slip in these tables.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        QVERIFY2(seen.contains(it.key()), qPrintable(QString::number(it.key())));
}

void TstCatalogue::usedNumber()
{
    QFETCH(int, number);
    QFETCH(int, arguments);
    QVERIFY2(m_catalogue.contains(number), "no text for this number");
    const QString text = m_catalogue.text(number);
    QVERIFY(!text.trimmed().isEmpty());
    // Both a missing and an extra "%s" fail here, because the count must match exactly.
    QCOMPARE(MessageCatalogue::placeholderCount(text), arguments);
    // Every "%" opens a "%s": a literal percent sign or another conversion would be taken for a
    // placeholder by the formatter.
    QCOMPARE(text.count(QLatin1Char('%')), text.count(QLatin1String("%s")));
}

// GetErrorMessage prefixes the text with "N - ". Its argument list replaces each "%s" in turn,
// shown here with one argument for 462.
void TstCatalogue::composition()
{
    const QString text504 = m_catalogue.text(504);
    QVERIFY(!text504.isEmpty());
    QCOMPARE(m_catalogue.GetErrorMessage(504), QStringLiteral("504 - ") + text504);

    const QString path = QStringLiteral("/backup/Backup_20040315.zip");
    QString expected = m_catalogue.text(462);
    expected.replace(QLatin1String("%s"), path);
    const QString composed = m_catalogue.GetErrorMessage(462, {path});
    QCOMPARE(composed, QStringLiteral("462 - ") + expected);
    QVERIFY(composed.contains(path));
    QVERIFY(!composed.contains(QLatin1Char('%')));

    // For a number without text, neither the number nor a text appears: only the bare separator "
    // - " comes back.
    QVERIFY(!m_catalogue.contains(1));
    QCOMPARE(m_catalogue.GetErrorMessage(1), QStringLiteral(" - "));
}

// Confirmation dialogs take the scripted answers first in, first out, while error dialogs take
// none. numbers() and shown() record every dialog in the order shown, errors included.
void TstCatalogue::scriptedAnswers()
{
    ScriptedDialogs dialogs(&m_catalogue);
    dialogs.script({Dialogs::mrYes, Dialogs::mrNo, Dialogs::mrCancel, Dialogs::mrNo});

    QCOMPARE(dialogs.MsgSimNaoCancelaBD(1103), int(Dialogs::mrYes));
    // An error dialog has only OK and must not consume a scripted answer.
    dialogs.MsgErroBD(551);
    QCOMPARE(dialogs.MsgSimNaoCancelaBD(1103), int(Dialogs::mrNo));
    QCOMPARE(dialogs.MsgSimNaoCancelaBD(1103), int(Dialogs::mrCancel));
    QCOMPARE(dialogs.MsgSimNaoBD(86), int(Dialogs::mrNo));
    // Four answers for four confirmations leave none pending.
    QCOMPARE(dialogs.pendingAnswers(), 0);

    QCOMPARE(dialogs.numbers(), (QList<int>{1103, 551, 1103, 1103, 86}));
    const QList<ScriptedDialogs::Shown> &shown = dialogs.shown();
    QCOMPARE(shown[0].kind, Dialogs::Kind::Confirmation);
    QCOMPARE(shown[0].buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(shown[0].text, m_catalogue.GetErrorMessage(1103));
    QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
    QCOMPARE(shown[1].buttons, Dialogs::Buttons::Ok);
    QCOMPARE(shown[4].kind, Dialogs::Kind::Confirmation);
    QCOMPARE(shown[4].buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(shown[4].text, QStringLiteral("86 - ") + m_catalogue.text(86));
}

QTEST_GUILESS_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
