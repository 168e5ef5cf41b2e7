// The validation selection screen and the run window, driven as a user drives them: nothing
// ticked, a run over the ticked declarations on the window's own thread, the report in the box,
// the statuses written, which buttons the outcome enables, the list read again afterwards, the
// search, the report as a PDF, and the check of one declaration from its entry screen.

#include "common/testinstall.h"
#include "common/ticklisthelpers.h"
#include "common/validationscenario.h"
#include "declaration/store/sectionrows.h"
#include "declaration/ui/reportprinter.h"
#include "declaration/ui/sel_validaziv.h"
#include "declaration/ui/sel_ziv_gera.h"
#include "declaration/ui/validarziv.h"
#include "declaration/ui/zivticklist.h"
#include "declaration/store/zivstore.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/scripteddialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace zul;
using zul::Row;

namespace {

using zultest::scenario::company;
using zultest::scenario::header;
using zultest::scenario::kClean;
using zultest::scenario::kFaulty;
using zultest::scenario::kNoEmail;
using zultest::scenario::kRetifying;

// Joins each key's chave() with single spaces, so two key lists compare as one string in which
// order counts; an empty list gives an empty string.
QString chaves(const QList<DeclarationKey> &keys)
{
    QStringList out;
    for (const DeclarationKey &k : keys)
        out << k.chave();
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each test gets a fresh install from init(), with the message catalogue loaded from it and the
// validation scenario inserted, and loses it in cleanup(); the helpers below all work on that
// install.
class TestValidarZiv : public QObject
{
    Q_OBJECT

    std::unique_ptr<zultest::TestInstall> m_install;
    // The catalogue is reloaded from each new install in init(). It is handed to ScriptedDialogs
    // so message numbers resolve to text, and findingsReachTheBox builds its expected report lines
    // from it.
    MessageCatalogue m_catalogue;

    // Valid only between init() and cleanup(), while m_install holds an install.
    QSqlDatabase db() const { return m_install->db(); }

    // Both delegate to the scenario helpers on the current install; populate() inserts the
    // declarations kClean, kFaulty, kNoEmail and kRetifying that the tests name.
    bool insert(const QString &table, const Row &row) { return zultest::scenario::insert(db(), table, row); }
    bool populate() { return zultest::scenario::populate(db()); }

    // Read through ZivStore on each call, so it reflects what a run has just written, not a cached
    // value.
    QString status(const DeclarationKey &key) { return ZivStore(db()).status(key); }

    // Runs `open`, waits on the run window it shows modally until its run has ended, hands it
    // to `look`, and closes it with "&Retornar" unless `look` closed it.
    static void onRunWindow(const std::function<void()> &open, const std::function<void(TValidarZIV *)> &look)
    {
        // Stays false unless the timer found a TValidarZIV as the active modal widget; a failed
        // QVERIFY inside the lambda only leaves the lambda, so the final QVERIFY(seen) is what
        // fails the test.
        bool seen = false;
        // Queued before open() because open() blocks in the window's modal loop; the zero timer
        // fires inside that loop, once the window is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<TValidarZIV *>(QApplication::activeModalWidget());
            QVERIFY(window);
            seen = true;
            QCOMPARE(window->windowTitle(), QStringLiteral("Validar ZIV"));
            // The run is on the window's own thread; QTRY keeps processing events so its results
            // reach the window, and it waits up to 60 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(window->isFinished(), 60000);
            look(window);
            // A look that ended the window itself, as with "&Sair", leaves it hidden, so
            // "&Retornar" is only clicked on a window still shown.
            if (window->isVisible()) {
                QVERIFY(window->button(QStringLiteral("&Retornar"))->isEnabled());
                window->button(QStringLiteral("&Retornar"))->click();
            }
        });
        // Returns only after the modal window has closed, whether by "&Retornar" or by look.
        open();
        QVERIFY(seen);
    }

private Q_SLOTS:
    void init()
    {
        // Dropping the old install before the new one is made means two installs never exist at
        // once.
        m_install.reset();
        m_install = std::make_unique<zultest::TestInstall>();
        QVERIFY2(m_install->ok(), qPrintable(m_install->error()));
        // The catalogue is loaded before populate(), from the same new database.
        QVERIFY(m_catalogue.load(db()));
        QVERIFY(populate());
    }

    void cleanup() { m_install.reset(); }

    void nothingTickedSays1101()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ValidaZIV screen(db(), dialogs, DirDados, DirArquivos);
        screen.show();
        QCOMPARE(zultest::listedKeys(screen.list()), (QList<DeclarationKey>{kFaulty, kNoEmail, kClean, kRetifying}));
        screen.button(QStringLiteral("&Validar ZIV"))->click();
        QCOMPARE(dialogs.numbers(), QList<int>{1101});
        // No run window opened: the only modal widget allowed is the screen itself, or none.
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &screen);
        QCOMPARE(status(kClean), QStringLiteral("?"));

        // Ticking all and clearing again leaves nothing to run.
        screen.button(QStringLiteral("Selecionar &Todas"))->click();
        // "Selecionar &Todas" ticks every one of the four listed declarations.
        QCOMPARE(screen.list()->tickedKeys().size(), 4);
        screen.button(QStringLiteral("&Limpar Seleção"))->click();
        // Clearing first makes the next check count only the second click's message.
        dialogs.clear();
        screen.button(QStringLiteral("&Validar ZIV"))->click();
        QCOMPARE(dialogs.numbers(), QList<int>{1101});
    }

    void runOverTicked_data()
    {
        // Each row gives the ticked keys, their statuses after the run, whether "&Imprimir" and
        // "&Gerar ZIV" end enabled, and the last three report lines. In these rows "&Imprimir" is
        // enabled exactly when TOTAL DE ERROS is above zero, and "&Gerar ZIV" when at least one
        // ticked declaration ends "N".
        QTest::addColumn<QList<DeclarationKey>>("ticked"); // in list order
        QTest::addColumn<QStringList>("statuses"); // of the ticked declarations, after the run
        QTest::addColumn<bool>("imprimir");
        QTest::addColumn<bool>("gerar");
        QTest::addColumn<QStringList>("footer");

        // Shared by the clean row and the warnings-only row: alerts are not counted as errors, so
        // both footers read 1, 0, 0.
        const QStringList one = {QStringLiteral("  ZIVs VERIFICADAS: 1"), QStringLiteral("  ZIVs COM ERROS:   0"),
                                 QStringLiteral("  TOTAL DE ERROS:   0")};
        QTest::newRow("clean") << QList<DeclarationKey>{kClean} << QStringList{QStringLiteral("N")} << false << true
                               << one;
        QTest::newRow("only warnings") << QList<DeclarationKey>{kRetifying} << QStringList{QStringLiteral("N")}
                                       << false << true << one;
        QTest::newRow("all with errors")
            << QList<DeclarationKey>{kFaulty} << QStringList{QStringLiteral("?")} << true << false
            << QStringList{QStringLiteral("  ZIVs VERIFICADAS: 1"), QStringLiteral("  ZIVs COM ERROS:   1"),
                           QStringLiteral("  TOTAL DE ERROS:   3")};
        QTest::newRow("one passes, one fails")
            << QList<DeclarationKey>{kFaulty, kClean} << QStringList{QStringLiteral("?"), QStringLiteral("N")} << true
            << true
            << QStringList{QStringLiteral("  ZIVs VERIFICADAS: 2"), QStringLiteral("  ZIVs COM ERROS:   1"),
                           QStringLiteral("  TOTAL DE ERROS:   3")};
        // kNoEmail's finding adds 1 to TOTAL DE ERROS, yet ZIVs COM ERROS stays 0 and the status
        // becomes "N", so both buttons are enabled.
        QTest::newRow("counted error that does not hold back")
            << QList<DeclarationKey>{kNoEmail} << QStringList{QStringLiteral("N")} << true << true
            << QStringList{QStringLiteral("  ZIVs VERIFICADAS: 1"), QStringLiteral("  ZIVs COM ERROS:   0"),
                           QStringLiteral("  TOTAL DE ERROS:   1")};
    }

    void runOverTicked()
    {
        QFETCH(QList<DeclarationKey>, ticked);
        QFETCH(QStringList, statuses);
        QFETCH(bool, imprimir);
        QFETCH(bool, gerar);
        QFETCH(QStringList, footer);

        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ValidaZIV screen(db(), dialogs, DirDados, DirArquivos);
        screen.show();
        // Ticked last row first: the run still goes in list order.
        QVERIFY(zultest::tickKeys(screen.list(), QList<DeclarationKey>(ticked.rbegin(), ticked.rend())));

        // Filled inside look, because the window is closed before the checks below read it.
        QStringList report;
        onRunWindow([&] { screen.button(QStringLiteral("&Validar ZIV"))->click(); }, [&](TValidarZIV *w) {
            QVERIFY(!w->isSingleMode());
            report = w->reportLines();
            // The box shows the report line for line.
            QCOMPARE(w->reportBox()->toPlainText(), report.join(QLatin1Char('\n')));
            QVERIFY(w->reportBox()->isReadOnly());
            QCOMPARE(w->button(QStringLiteral("&Imprimir"))->isEnabled(), imprimir);
            // Printing follows the errors found; the PDF keeps any report, a clean one too.
            QVERIFY(w->button(QStringLiteral("Salvar &PDF"))->isEnabled());
            QCOMPARE(w->button(QStringLiteral("&Gerar ZIV"))->isEnabled(), gerar);
            QCOMPARE(w->verificandoLabel()->text(), QStringLiteral("Processo concluído"));
            // "%4d" right-aligns in four columns: two ticked declarations give "   2".
            QCOMPARE(w->verificadasLabel()->text(), QString::asprintf("%4d", int(ticked.size())));
            QCOMPARE(w->errosLabel()->text(), QString::asprintf("%4d", w->result().totalErrors));
        });
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().value(0).text));

        // At least three header lines, one "  IE: " line per ticked declaration, then a separator
        // and the three footer lines.
        QVERIFY(report.size() >= 3 + int(ticked.size()) + 4);
        QVERIFY(report[0].startsWith(QStringLiteral("  QUENTADORIA GERAL DE TRIBUTACAO                                DATA: ")));
        QVERIFY(report[1].startsWith(
            QStringLiteral("  RELATÓRIO PARA SIMPLES CONFERÊNCIA                                                HORA: ")));
        // The separator is 91 '=' signs; it closes the header and opens the footer.
        QCOMPARE(report[2], QString(91, QLatin1Char('=')));
        QCOMPARE(report.mid(report.size() - 4), QStringList{QString(91, QLatin1Char('='))} + footer);
        QStringList ids;
        for (const QString &l : std::as_const(report))
            if (l.startsWith(QLatin1String("  IE: ")))
                ids << l.mid(6, 12);
        QStringList expectedIds;
        // Masks the nine digits as 2.3.3-1: "283456787" becomes "28.345.678-7"; the order is the
        // list order, since ticked is given that way.
        for (const DeclarationKey &k : ticked)
            expectedIds << k.inscricao.left(2) + QLatin1Char('.') + k.inscricao.mid(2, 3) + QLatin1Char('.')
                               + k.inscricao.mid(5, 3) + QLatin1Char('-') + k.inscricao.mid(8, 1);
        QCOMPARE(ids, expectedIds);

        for (qsizetype i = 0; i < ticked.size(); ++i)
            QCOMPARE(status(ticked[i]), statuses[i]);
        // The list is read again: the validated declarations have left it, the others stay.
        for (qsizetype i = 0; i < ticked.size(); ++i)
            QCOMPARE(screen.list()->model()->find(ticked[i]) >= 0, statuses[i] != QLatin1String("N"));
        // Reading the list again also drops every tick.
        QVERIFY(screen.list()->tickedKeys().isEmpty());
    }

    void findingsReachTheBox()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        // Built directly with two keys, without a selection screen; the run ends on its own while
        // events are processed.
        TValidarZIV window(db(), dialogs, DirDados, DirArquivos, {kFaulty, kRetifying});
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.isFinished(), 60000);
        const QString erro = QStringLiteral("    => Erro : ");
        const QString alerta = QStringLiteral("    => Alerta: ");
        // For example line(erro, 818) is "    => Erro : 818 - " followed by the catalogue's text
        // for 818.
        auto line = [&](const QString &prefix, int n) {
            return prefix + QString::number(n) + QStringLiteral(" - ") + m_catalogue.text(n);
        };
        const QStringList expected = {
            QStringLiteral("  IE: 28.123.456-6  ABC                -    Período de Referência: 2020 - 03 / 05 Tipo: Normal"),
            line(erro, 818),
            line(erro, 1068),
            line(erro, 635),
            QStringLiteral("  IE: 28.345.678-7  COMERCIO DE TESTE  -    Período de Referência: 2020 - 00 / 03 Tipo: Retificadora"),
            line(alerta, 1750),
        };
        // Index 3 skips the two title lines and the separator; the box must hold the same lines as
        // reportLines().
        QCOMPARE(window.reportLines().mid(3, expected.size()), expected);
        QCOMPARE(window.reportBox()->toPlainText().split(QLatin1Char('\n')).mid(3, expected.size()), expected);

        // The report as a PDF file.
        const QString pdf = QDir(DirArquivos).filePath(QStringLiteral("validacao.pdf"));
        // salvarPdf reports success with its return value, and the file must begin with the
        // "%PDF-" signature.
        QVERIFY(window.salvarPdf(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // A folder that does not exist is told, not a crash.
        QVERIFY(!window.salvarPdf(QDir(DirArquivos).filePath(QStringLiteral("nao/existe/validacao.pdf"))));
        // The failed save shows exactly one dialog, of the Error kind; the successful one showed
        // none.
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, Dialogs::Kind::Error);
    }

    // A question a rule group asks while the run is on its worker thread reaches the window's
    // dialogs (1639: an issued invoice to an unknown kind of receiver).
    void dialogFromTheWorkerReachesTheDialogs()
    {
        const DeclarationKey key{QStringLiteral("286666669"), QStringLiteral("2020"), QStringLiteral("00"),
                                 QStringLiteral("03"), ZivNormal};
        // A taxpayer with Con_RegICMS 3, given a header and one Nfs row, so the run reaches the
        // rule group that asks 1639.
        Row micro = company(key.inscricao, QStringLiteral("MICROEMPRESA TESTE"));
        micro.insert(QStringLiteral("Con_RegICMS"), 3);
        QVERIFY(insert(QStringLiteral("Contribuinte"), micro));
        QVERIFY(insert(QStringLiteral("Ziv"), header(key)));
        // keyRow starts the row with the declaration's key columns; the other columns are added
        // one by one below.
        Row nfs = zul::rows::keyRow(key);
        nfs.insert(QStringLiteral("Ziv_TipoNumero"), 22);
        nfs.insert(QStringLiteral("NFS_Numero"), QStringLiteral("000202"));
        nfs.insert(QStringLiteral("NFS_Serie"), QStringLiteral("1"));
        nfs.insert(QStringLiteral("NFS_Data"), QDate(2020, 2, 10));
        nfs.insert(QStringLiteral("UF_Codigo"), QStringLiteral("QV"));
        nfs.insert(QStringLiteral("TipoPessoa_Codigo"), QStringLiteral("XX"));
        nfs.insert(QStringLiteral("NFS_Total"), qint64(1000));
        QVERIFY(insert(QStringLiteral("Nfs"), nfs));

        ScriptedDialogs dialogs(&m_catalogue);
        TValidarZIV window(db(), dialogs, DirDados, DirArquivos, {key});
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.isFinished(), 60000);
        // contains() rather than an exact list, since the run may show other messages besides
        // 1639; the declaration is still left at "?".
        QVERIFY(dialogs.numbers().contains(1639));
        QCOMPARE(status(key), QStringLiteral("?"));
    }

    void gerarZivLeadsToGeneration()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        {
            // While a declaration's entry screen is open, generation is never offered.
            TValidarZIV window(db(), dialogs, DirDados, DirArquivos, {kRetifying}, true);
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(window.isFinished(), 60000);
            QCOMPARE(window.result().withErrors, 0);
            QVERIFY(!window.button(QStringLiteral("&Gerar ZIV"))->isEnabled());
        }
        TValidarZIV window(db(), dialogs, DirDados, DirArquivos, {kClean});
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.isFinished(), 60000);
        QVERIFY(window.button(QStringLiteral("&Gerar ZIV"))->isEnabled());
        bool seen = false;
        // The generation screen opens modally from "&Gerar ZIV", so the same zero-timer pattern is
        // needed to reach it inside its loop.
        QTimer::singleShot(0, [&] {
            auto *screen = qobject_cast<TSel_ZIV_Gera *>(QApplication::activeModalWidget());
            QVERIFY(screen);
            seen = true;
            // The declarations just validated are there to be generated.
            QVERIFY(screen->list()->model()->find(kClean) >= 0);
            // After this test's two runs both kClean and kRetifying are listed for generation.
            QVERIFY(screen->list()->model()->find(kRetifying) >= 0);
            screen->button(QStringLiteral("&Retornar"))->click();
        });
        window.button(QStringLiteral("&Gerar ZIV"))->click();
        QVERIFY(seen);
        // "&Retornar" on the generation screen returns to the run window, which stays open, and no
        // dialog was shown along the way.
        QVERIFY(window.isVisible());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void checkFromTheEntryScreen()
    {
        // The entry screen's check: one declaration, status "?" even when it is clean, and no way
        // on to generation.
        ScriptedDialogs dialogs(&m_catalogue);
        // verErros opens the run window modally for the one key and returns once it closes.
        onRunWindow([&] { TValidarZIV::verErros(db(), dialogs, kClean); }, [](TValidarZIV *window) {
            QVERIFY(window->isSingleMode());
            QVERIFY(window->button(QStringLiteral("&Gerar ZIV"))->isHidden());
            QVERIFY(!window->button(QStringLiteral("&Gerar ZIV"))->isEnabled());
            QCOMPARE(window->result().verified, 1);
            // left(18) is "  IE: " plus the twelve-character masked registration of kClean.
            QCOMPARE(window->reportLines().at(3).left(18), QStringLiteral("  IE: 28.345.678-7"));
        });
        QCOMPARE(status(kClean), QStringLiteral("?"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void sairEndsTheModule()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ValidaZIV screen(db(), dialogs, DirDados, DirArquivos);
        // Answers are consumed in order: No to the first "&Sair", Yes to the second, each asked
        // with message 86.
        dialogs.script({Dialogs::mrNo, Dialogs::mrYes});
        screen.button(QStringLiteral("&Sair"))->click();
        // Answering No leaves the result at 0 and the screen open.
        QCOMPARE(screen.result(), 0);
        screen.button(QStringLiteral("&Sair"))->click();
        QCOMPARE(screen.result(), int(TSel_ValidaZIV::kSairDoSistema));
        QCOMPARE(dialogs.numbers(), (QList<int>{86, 86}));

        // From the run window the answer travels up: the selection screen ends too.
        TSel_ValidaZIV again(db(), dialogs, DirDados, DirArquivos);
        again.show();
        QVERIFY(zultest::tickKeys(again.list(), {kClean}));
        dialogs.clear();
        dialogs.script({Dialogs::mrYes});
        // The Yes ends the run window with "&Sair"; look has closed it, so onRunWindow clicks no
        // "&Retornar", and the answer ends the selection screen too.
        onRunWindow([&] { again.button(QStringLiteral("&Validar ZIV"))->click(); },
                    [](TValidarZIV *window) { window->button(QStringLiteral("&Sair"))->click(); });
        QCOMPARE(again.result(), int(TSel_ValidaZIV::kSairDoSistema));
        // Only one 86 is asked: the selection screen ends without asking again.
        QCOMPARE(dialogs.numbers(), QList<int>{86});
    }

    void search_data()
    {
        QTest::addColumn<bool>("byInscricao");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<DeclarationKey>>("shown");
        // current is the row the grid stands on after the search; an empty DeclarationKey stands
        // for no row when nothing is shown.
        QTest::addColumn<DeclarationKey>("current");

        const QList<DeclarationKey> all{kFaulty, kNoEmail, kClean, kRetifying};
        // Only kNoEmail's registration begins with "2822".
        QTest::newRow("registration prefix") << true << QStringLiteral("2822") << QList<DeclarationKey>{kNoEmail} << kNoEmail;
        // The dotted form finds the same one declaration as the plain digits "2822".
        QTest::newRow("registration as the list shows it")
            << true << QStringLiteral("28.22") << QList<DeclarationKey>{kNoEmail} << kNoEmail;
        // Both COMERCIO declarations match, and the grid moves to the first of them, kClean,
        // rather than staying on kNoEmail.
        QTest::newRow("name prefix, typed in lower case")
            << false << QStringLiteral("comercio") << QList<DeclarationKey>{kClean, kRetifying} << kClean;
        // A wildcard typed by the user is only a character: nothing begins with it. A search that
        // finds nothing shows nothing, and says so.
        QTest::newRow("wildcards are text") << false << QStringLiteral("%") << QList<DeclarationKey>{} << DeclarationKey();
        QTest::newRow("nothing matches") << true << QStringLiteral("29") << QList<DeclarationKey>{} << DeclarationKey();
        // "TESTE" appears inside "COMERCIO DE TESTE" but not at its start, and only prefixes
        // match.
        QTest::newRow("name not at the start")
            << false << QStringLiteral("TESTE") << QList<DeclarationKey>{} << DeclarationKey();
    }

    void search()
    {
        QFETCH(bool, byInscricao);
        QFETCH(QString, typed);
        QFETCH(QList<DeclarationKey>, shown);
        QFETCH(DeclarationKey, current);

        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ValidaZIV screen(db(), dialogs, DirDados, DirArquivos);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ZivTickList *list = screen.list();
        list->proximo(); // the grid stands on the second row before the search
        QCOMPARE(list->currentKey(), kNoEmail);
        (byInscricao ? list->byInscricao() : list->byNome())->setChecked(true);
        list->searchBox()->setFocus();
        QTest::keyClicks(list->searchBox(), typed);
        // The box upper-cases every typed letter; digits, dots and "%" are unchanged.
        QCOMPARE(list->searchBox()->text(), typed.toUpper());
        QTest::keyClick(list->searchBox(), Qt::Key_Return);
        QCOMPARE(zultest::listedKeys(list), shown);
        QCOMPARE(list->currentKey(), current);
        // The count label starts with "Nenhuma ZIV encontrada" exactly when the search shows
        // nothing.
        QCOMPARE(list->countLabel()->text().startsWith(QStringLiteral("Nenhuma ZIV encontrada")), shown.isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(screen.isVisible());
    }

    void ticksSurviveASearch()
    {
        ScriptedDialogs dialogs(&m_catalogue);
        TSel_ValidaZIV screen(db(), dialogs, DirDados, DirArquivos);
        ZivTickList *list = screen.list();
        // Ticked before the search, which then hides both of these declarations.
        QVERIFY(zultest::tickKeys(list, {kRetifying, kFaulty}));
        list->byInscricao()->setChecked(true);
        list->searchBox()->setText(QStringLiteral("2822"));
        list->buscar();
        QCOMPARE(zultest::listedKeys(list), QList<DeclarationKey>{kNoEmail});
        QVERIFY(zultest::tickKeys(list, {kNoEmail}));
        // Every ticked declaration, in list order, whether the search shows it or not.
        QCOMPARE(chaves(list->tickedKeys()), chaves({kFaulty, kNoEmail, kRetifying}));
        // Clearing removes the ticks the search hides as well as the one it shows.
        list->limparSelecao();
        QVERIFY(list->tickedKeys().isEmpty());
    }

    void reportPages()
    {
        // Every line gets one band, in order; no band runs past the bottom of its page; a line
        // wider than the page wraps into a taller band instead of being cut.
        QStringList lines;
        for (int i = 0; i < 150; ++i)
            lines << QStringLiteral("  linha %1").arg(i);
        lines[70] = QString(400, QLatin1Char('X'));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 300 dpi a band width in millimetres is pixels × 25.4 / 300, so 190 mm is about 2244
        // pixels.
        writer.setResolution(300);
        QVERIFY(writer.setPageLayout(ReportPrinter::pageLayout()));
        const QList<ReportPrinter::Band> bands = ReportPrinter::paginate(lines, writer);
        QCOMPARE(bands.size(), lines.size());
        for (qsizetype i = 0; i < bands.size(); ++i) {
            QCOMPARE(bands[i].line, int(i));
            QVERIFY(bands[i].box.bottom() <= writer.height());
            // Consecutive bands either stack on the same page, the top of one at the bottom of the
            // last, or the next starts at the top of the following page.
            if (i > 0) {
                const ReportPrinter::Band &prev = bands[i - 1];
                QVERIFY(bands[i].page == prev.page ? bands[i].box.top() == prev.box.bottom()
                                                   : bands[i].page == prev.page + 1 && bands[i].box.top() == 0);
            }
        }
        // The last band is past page 0, so the 150 lines really were split across pages.
        QVERIFY(bands.last().page > 0);
        // The wrapped line takes more than twice the height of its neighbour, so it spans at least
        // three text lines.
        QVERIFY(bands[70].box.height() > 2 * bands[69].box.height());
        // 10 mm margins on A4: the printable width is 190 mm.
        QCOMPARE(qRound(bands[0].box.width() * 25.4 / 300), 190);
    }
};

// QTEST_MAIN makes the application object and runs each private slot in turn, with init() before
// it and cleanup() after it.
QTEST_MAIN(TestValidarZiv)
#include "tst_validarziv.moc"
