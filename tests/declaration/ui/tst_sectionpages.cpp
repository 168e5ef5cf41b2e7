// The section tabs driven as a user drives them, offscreen, against a small data folder through
// an edit visit: CFOP lines typed with the keyboard alone (Enter moving on, skipped columns,
// pickers taking a typed character), a refused line kept as typed with the cursor on the refused
// column, the rate picker of another state, the issued-invoice grid's identification columns,
// the stock's justification opened by a zero amount, and leaving a tab with a row in edit.

#include "common/rulesfixture.h"
#include "declaration/rules/estoqueeditor.h"
#include "declaration/rules/gridnavigation.h"
#include "declaration/store/editvisit.h"
#include "declaration/store/sectionrows.h"
#include "declaration/ui/sections/cad_apuraicms_item.h"
#include "declaration/ui/sections/cfopgridpage.h"
#include "declaration/ui/sections/notagridpages.h"
#include "declaration/ui/sections/sectionbuttonsbar.h"
#include "declaration/ui/sections/sectionformpage.h"
#include "declaration/ui/sections/sectionforms.h"
#include "declaration/ui/sections/sectionpage.h"
#include "declaration/ui/sections/sectionpicker.h"
#include "declaration/ui/sections/fieldedit.h"
#include "declaration/ui/sections/sel_aliquota.h"
#include "declaration/ui/sections/sel_uf.h"
#include "runtime/folders.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace zul;
using zultest::RulesWorld;

class TestSectionPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<RulesWorld> w;
    std::unique_ptr<EditVisit> visit;
    const DeclarationKey key = RulesWorld::key2004();

    void openVisit()
    {
        w = std::make_unique<RulesWorld>();
        QVERIFY2(w->ok(), qPrintable(w->error()));
        QVERIFY2(w->addTaxpayer(), qPrintable(w->error()));
        QVERIFY2(w->addHeader(key), qPrintable(w->error()));
        QSqlQuery q(w->db());
        for (const char *uf : {"EX", "QV", "SP"})
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Uf (UF_Codigo, UF_Descricao) VALUES ('%1', 'Estado %1')")
                               .arg(QLatin1String(uf))));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TipoPessoa VALUES ('CI', 'COMÉRCIO/INDÚSTRIA'), "
                                      "('PF', 'PESSOA FÍSICA'), ('PS', 'PRESTAÇÃO DE SERVIÇOS')")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Just_Estoque VALUES (1, 'SEM ESTOQUE'), (2, 'OUTRAS')")));
        visit = std::make_unique<EditVisit>();
        QVERIFY2(visit->begin(DirDados, key), qPrintable(visit->errorString()));
    }

    // The rules run on the visit's connection, as the screen's do.
    RuleContext ctx() { return {visit->db(), &w->dialogs, &w->clock}; }

    template <class Page>
    std::unique_ptr<Page> show(std::unique_ptr<Page> page)
    {
        page->resize(1100, 500);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("window not active");
        return page;
    }

    std::unique_ptr<CfopGridPage> cfopPage(CfopEditor::Kind kind)
    {
        return show(std::make_unique<CfopGridPage>(kind, ctx(), *visit, w->dialogs, key));
    }

    // Types into whatever has the focus, one key at a time, as a user does.
    // The widget with the focus: the application's, or the one `window` keeps (a modal window
    // the offscreen platform did not activate).
    static QWidget *focused(QWidget *window = nullptr)
    {
        if (window)
            return window->focusWidget() ? window->focusWidget() : window;
        // A picker that just closed hands the activation back through the event loop.
        if (!QApplication::focusWidget())
            (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        QWidget *w = QApplication::focusWidget();
        if (!w)
            qFatal("no widget has the focus");
        return w;
    }
    static void type(const QString &text, QWidget *window = nullptr)
    {
        for (QChar c : text)
            QTest::keyClick(focused(window), c.toLatin1());
    }
    static void enter(QWidget *window = nullptr) { QTest::keyClick(focused(window), Qt::Key_Return); }
    static void typeEnter(const QString &text, QWidget *window = nullptr)
    {
        type(text, window);
        enter(window);
    }
    static void alt(char letter) { QTest::keyClick(focused(), letter, Qt::AltModifier); }

    QList<Row> storedLines()
    {
        return rows::select(visit->db(), QStringLiteral("Ziv_CFOP"), key, 1, QString(), {},
                            QStringLiteral("Cfop_Codigo, CargaTribLiquida"));
    }

    // Closes the next picker shown by `page` with a typed character, after looking at it.
    template <class Page>
    void answerPicker(Page *page, std::function<void(SectionPicker *)> look, int row = 0)
    {
        auto conn = std::make_shared<QMetaObject::Connection>();
        *conn = connect(page, &SectionGridPage::pickerShown, this, [conn, look, row](SectionPicker *picker) {
            QObject::disconnect(*conn);
            look(picker);
            QTimer::singleShot(0, picker, [picker, row] {
                picker->setCurrentRow(row);
                QTest::keyClick(picker->grid(), 'x');
            });
        });
    }

private Q_SLOTS:
    void init()
    {
        openVisit();
        w->dialogs.setDefaultAnswer(Dialogs::mrYes);
    }
    void cleanup()
    {
        if (visit)
            visit->rollback();
        visit.reset();
        w.reset();
    }

    // Three entry lines typed with the keyboard only: the state of a local code and the columns
    // a code has no use for are skipped, the code picker takes a typed character, Enter past the
    // substitution columns saves the line and opens the next, and the header's totals follow.
    void typesThreeEntryLinesWithTheKeyboard()
    {
        auto page = cfopPage(CfopEditor::Kind::Entry);
        page->grid()->setFocus();
        alt('I');
        QCOMPARE(page->mode(), SectionMode::Insert);
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::CfopCodigo));

        // 1102: the state QV comes with the code and is skipped.
        typeEnter(QStringLiteral("1102"));
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::CfopValorContabil));
        for (const char *v : {"1000,00", "1000,00", "17", "170,00", "0", "0"})
            typeEnter(QString::fromLatin1(v));
        // No substitution for 1102: the line is saved and a new one opens on its code.
        QCOMPARE(page->model()->rowCount(), 2);
        QCOMPARE(page->grid()->currentIndex(), page->model()->index(1, grid::CfopCodigo));
        QCOMPARE(page->mode(), SectionMode::Insert);

        // An empty code opens the catalogue of the year's entry codes; a typed character picks.
        QList<int> listed;
        answerPicker(page.get(), [&](SectionPicker *p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Seleção de CFOP"));
            QCOMPARE(p->mode(), QStringLiteral("Entrada"));
            for (int r = 0; r < p->rowCount(); ++r)
                listed << p->grid()->model()->index(r, 0).data().toInt();
        }, 1); // the second code listed, 1102
        enter();
        QVERIFY(!listed.isEmpty());
        for (int code : listed)
            QVERIFY2(code > 999 && code < 4000, qPrintable(QString::number(code)));
        QCOMPARE(page->model()->row(1).value(QStringLiteral("Cfop_Codigo")).toLongLong(), qint64(listed.at(1)));
        // A line of the same code, state and rate would be a duplicate: take another rate.
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::CfopValorContabil));
        for (const char *v : {"200,00", "200,00", "12", "24,00", "0", "0"})
            typeEnter(QString::fromLatin1(v));
        QCOMPARE(page->model()->rowCount(), 3);

        // 1556: no base, rate or tax; entering the base jumps to the exempt amount.
        typeEnter(QStringLiteral("1556"));
        typeEnter(QStringLiteral("300,00"));
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::CfopIsenta));
        typeEnter(QStringLiteral("0"));
        typeEnter(QStringLiteral("300,00"));
        QCOMPARE(page->model()->rowCount(), 4);
        alt('C'); // the empty fourth line goes
        QCOMPARE(page->mode(), SectionMode::Browse);
        QCOMPARE(page->model()->rowCount(), 3);

        const QList<Row> lines = storedLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).value(QStringLiteral("CargaTribLiquida")).toLongLong(), 1200);
        QCOMPARE(lines.at(1).value(QStringLiteral("ValorContabil")).toLongLong(), 100000);
        QCOMPARE(lines.at(2).value(QStringLiteral("Cfop_Codigo")).toLongLong(), 1556);
        QCOMPARE(lines.at(2).value(QStringLiteral("Outras")).toLongLong(), 30000);
        const std::optional<Row> header = rows::header(visit->db(), key);
        QVERIFY(header);
        QCOMPARE(header->value(QStringLiteral("Ziv_E_ValorContabil")).toLongLong(), 150000);
        QCOMPARE(header->value(QStringLiteral("Ziv_TotalImpostoEntr")).toLongLong(), 19400);
    }

    // A refused line keeps every typed value, stays in insert, and the cursor goes to the column
    // the refusal names.
    void refusedLineKeepsTypedRowAndFocus()
    {
        auto page = cfopPage(CfopEditor::Kind::Entry);
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("1102"));
        enter(); // the accounting value left blank
        for (const char *v : {"100,00", "17", "17,00", "0", "0"})
            typeEnter(QString::fromLatin1(v));
        // Leaving the line saves it: refused with 665, the accounting value.
        QVERIFY(w->dialogs.numbers().contains(665));
        QCOMPARE(page->mode(), SectionMode::Insert);
        QCOMPARE(page->model()->rowCount(), 1);
        QCOMPARE(page->grid()->currentIndex(), page->model()->index(0, grid::CfopValorContabil));
        const Row typed = page->model()->row(0);
        QCOMPARE(typed.value(QStringLiteral("Cfop_Codigo")).toLongLong(), 1102);
        QCOMPARE(typed.value(QStringLiteral("BaseCalcIntegral")).toLongLong(), 10000);
        QCOMPARE(typed.value(QStringLiteral("Imposto")).toLongLong(), 1700);
        QVERIFY(storedLines().isEmpty());

        // Typing the missing value and "Gravar" keep the line.
        typeEnter(QStringLiteral("100,00"));
        alt('G');
        QCOMPARE(page->mode(), SectionMode::Browse);
        QCOMPARE(storedLines().size(), 1);
    }

    // Leaving an empty rate of a line from another state opens the entry rates of place "OU".
    void ratePickerOfAnotherState()
    {
        auto page = cfopPage(CfopEditor::Kind::Entry);
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("2102"));
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::CfopUF)); // not skipped: no state yet
        typeEnter(QStringLiteral("SP"));
        typeEnter(QStringLiteral("500,00"));
        typeEnter(QStringLiteral("500,00"));
        QStringList rates;
        QString place, operation;
        answerPicker(page.get(), [&](SectionPicker *p) {
            auto *sel = qobject_cast<TSel_Aliquota *>(p);
            QVERIFY(sel);
            place = sel->place();
            operation = sel->operation();
            for (int r = 0; r < p->rowCount(); ++r)
                rates << p->grid()->model()->index(r, 0).data().toString();
        }, 1);
        enter(); // the rate left empty
        QCOMPARE(place, QStringLiteral("OU"));
        QCOMPARE(operation, QStringLiteral("E"));
        QCOMPARE(rates, (QStringList{QStringLiteral("7,00"), QStringLiteral("12,00")}));
        QCOMPARE(page->model()->row(0).value(QStringLiteral("CargaTribLiquida")).toLongLong(), 1200);
    }

    // Exit line without substitution on the last line: entering the substitution base appends.
    void exitLineWithoutSubstitutionAppends()
    {
        auto page = cfopPage(CfopEditor::Kind::Exit);
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("5102"));
        for (const char *v : {"100,00", "100,00", "17", "17,00", "0", "0"})
            typeEnter(QString::fromLatin1(v));
        QCOMPARE(page->model()->rowCount(), 2);
        QCOMPARE(page->grid()->currentIndex(), page->model()->index(1, grid::CfopCodigo));
        QCOMPARE(storedLines().size(), 1);
        // A stored line keeps its code, state and rate.
        const Qt::ItemFlags stored = page->model()->flags(page->model()->index(0, grid::CfopCodigo));
        QVERIFY(!(stored & Qt::ItemIsEditable));
        QVERIFY(page->model()->flags(page->model()->index(1, grid::CfopCodigo)) & Qt::ItemIsEditable);
    }

    // The last column's text reaches the line before Enter past it saves the line.
    void lastColumnTypedIsSaved()
    {
        auto page = cfopPage(CfopEditor::Kind::Exit);
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("5405"));
        for (const char *v : {"100,00", "100,00", "17", "17,00", "0", "0", "80,00", "13,60"})
            typeEnter(QString::fromLatin1(v));
        QCOMPARE(page->model()->rowCount(), 2);
        const QList<Row> lines = storedLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(QStringLiteral("ImpostoRetidoSubstTrib")).toLongLong(), 1360);
    }

    // Issued invoices: a private person as receiver closes registration and CNPJ; entering the
    // registration lands on the total.
    void issuedInvoiceToPrivatePerson()
    {
        auto page = show(std::make_unique<NfsGridPage>(ctx(), *visit, w->dialogs, key));
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("123"));
        typeEnter(QStringLiteral("1"));
        typeEnter(QStringLiteral("10/03/2004"));
        typeEnter(QStringLiteral("PF"));
        QCOMPARE(page->model()->index(0, grid::NfsTipoPessoa).data().toString(), QStringLiteral("PESSOA FÍSICA"));
        typeEnter(QStringLiteral("QV"));
        QCOMPARE(page->grid()->currentIndex().column(), int(grid::NfsTotal));
        QVERIFY(!(page->model()->flags(page->model()->index(0, grid::NfsInsc)) & Qt::ItemIsEditable));
        QVERIFY(!(page->model()->flags(page->model()->index(0, grid::NfsCNPJ)) & Qt::ItemIsEditable));
    }

    // The stock's justification stays closed until an amount left at zero opens it.
    void stockZeroOpensJustification()
    {
        auto page = show(std::make_unique<SectionFormPage>(
            ZivSection::Estoque, std::make_unique<EstoqueEditor>(ctx(), key), *visit, w->dialogs, key,
            sectionFormFields(ZivSection::Estoque, visit->db())));
        page->reload();
        QVERIFY(!page->fieldWidget(QStringLiteral("Estoque_Inic_Trib"))->isEnabled());
        page->press(SectionButton::Incluir);
        QCOMPARE(page->mode(), SectionMode::Insert);
        QVERIFY(page->fieldWidget(QStringLiteral("Estoque_Inic_Trib"))->hasFocus());
        QVERIFY(!page->fieldWidget(QStringLiteral("Justif_Estoq_Inic_Trib"))->isEnabled());
        typeEnter(QStringLiteral("0"));
        QVERIFY(page->fieldWidget(QStringLiteral("Justif_Estoq_Inic_Trib"))->isEnabled());
        QVERIFY(page->fieldWidget(QStringLiteral("Desc_Justif_Inic_Trib"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), page->fieldWidget(QStringLiteral("Justif_Estoq_Inic_Trib")));
        // A non-zero amount leaves its justification closed.
        auto *intEdit = qobject_cast<QLineEdit *>(page->fieldWidget(QStringLiteral("Estoque_Inic_Int")));
        intEdit->setFocus();
        typeEnter(QStringLiteral("150,00"));
        QVERIFY(!page->fieldWidget(QStringLiteral("Justif_Estoq_Inic_Int"))->isEnabled());
    }

    // Leaving a tab with a row in edit asks; "Não" drops the row, "Cancelar" keeps the user there.
    void leavingWhileEditingAsks()
    {
        auto page = cfopPage(CfopEditor::Kind::Entry);
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("1102"));
        w->dialogs.script({Dialogs::mrCancel});
        QVERIFY(!page->mayLeave());
        QCOMPARE(page->mode(), SectionMode::Insert);
        w->dialogs.script({Dialogs::mrNo});
        QVERIFY(page->mayLeave());
        QCOMPARE(page->mode(), SectionMode::Browse);
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(storedLines().isEmpty());
    }

    // A picker takes its row on a typed character, Enter, a double click or "&Retornar"; the
    // arrow keys only move; Escape takes nothing.
    void pickerKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("chosen");
        QTest::newRow("character") << "char" << 1;
        QTest::newRow("enter") << "enter" << 1;
        QTest::newRow("double click") << "double" << 1;
        QTest::newRow("Retornar") << "retornar" << 1;
        QTest::newRow("escape") << "escape" << -1;
    }
    void pickerKeys()
    {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        TSel_UF picker({{{QStringLiteral("UF_Codigo"), QStringLiteral("EX")}},
                        {{QStringLiteral("UF_Codigo"), QStringLiteral("QV")}},
                        {{QStringLiteral("UF_Codigo"), QStringLiteral("SP")}}});
        bool stillOpenAfterArrow = false;
        QTimer::singleShot(0, &picker, [&] {
            QTest::keyClick(picker.grid(), Qt::Key_Down);
            stillOpenAfterArrow = picker.isVisible();
            if (how == QLatin1String("char"))
                QTest::keyClick(picker.grid(), 'q');
            else if (how == QLatin1String("enter"))
                QTest::keyClick(picker.grid(), Qt::Key_Return);
            else if (how == QLatin1String("double"))
                Q_EMIT picker.grid()->doubleClicked(picker.grid()->currentIndex());
            else if (how == QLatin1String("retornar"))
                picker.retornar()->click();
            else
                QTest::keyClick(picker.grid(), Qt::Key_Escape);
        });
        picker.setMode(QStringLiteral("NFEntrada"));
        QCOMPARE(picker.choose(), chosen);
        QVERIFY(stillOpenAfterArrow);
        QVERIFY(picker.mode().isEmpty());
        if (chosen >= 0)
            QCOMPARE(picker.state(chosen), QStringLiteral("QV"));
    }

    // A character Windows-1252 cannot carry is not taken, and the user is told why.
    void textsOutsideWindows1252AreRefused()
    {
        QLineEdit edit;
        QString told;
        prepareFieldEdit(&edit, GridColumn::Kind::Upper, 30, [&](const QString &text) { told = text; });
        edit.show();
        for (const QChar c : QStringLiteral("aç\u03a9b")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&edit, &press);
        }
        QCOMPARE(edit.text(), QStringLiteral("AÇB"));
        QVERIFY2(told.contains(QStringLiteral("\u03a9")), qPrintable(told));
    }

    // Every section gets its own page, browsing, with its five buttons.
    void factoryMakesEveryPage()
    {
        for (ZivSection section : kZivSections) {
            std::unique_ptr<SectionPage> page(makeSectionPage(section, *visit, w->dialogs, key));
            QVERIFY(page);
            QCOMPARE(page->section(), section);
            QVERIFY(!page->isEditing());
            QVERIFY(page->mayLeave());
            const QList<SectionButtonsBar *> bars = page->findChildren<SectionButtonsBar *>();
            QCOMPARE(bars.size(), 1);
            QCOMPARE(bars.first()->findChildren<QPushButton *>().size(), 5);
        }
    }

    // The estimate tells 535 before a row is started; the hint of a field entered names it.
    void estimateNoticeAndHints()
    {
        std::unique_ptr<SectionPage> page(makeSectionPage(ZivSection::ApuraSaldoEstimativa, *visit, w->dialogs, key));
        auto *form = qobject_cast<SectionFormPage *>(page.get());
        QVERIFY(form);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QStringList hints;
        connect(page.get(), &SectionPage::hintChanged, this, [&](const QString &h) { hints << h; });
        form->press(SectionButton::Incluir);
        QCOMPARE(w->dialogs.numbers().value(0), 535);
        QCOMPARE(form->mode(), SectionMode::Insert);
        QTRY_VERIFY(form->fieldWidget(QStringLiteral("EstimativaAnoRef"))->hasFocus());
        QVERIFY(!hints.isEmpty());
        QCOMPARE(hints.last(), QStringLiteral("Ano de referência")); // no catalogue here: the label
    }

    // A refused save of a form keeps what was typed and focuses the refused field.
    void refusedFormKeepsTypedValues()
    {
        auto page = show(std::make_unique<SectionFormPage>(
            ZivSection::Estoque, std::make_unique<EstoqueEditor>(ctx(), key), *visit, w->dialogs, key,
            sectionFormFields(ZivSection::Estoque, visit->db())));
        page->reload();
        page->press(SectionButton::Incluir);
        typeEnter(QStringLiteral("100,00"));
        page->press(SectionButton::Gravar); // the other amounts are blank
        QCOMPARE(page->mode(), SectionMode::Insert);
        QCOMPARE(w->dialogs.shown().size(), 1);
        QWidget *refused = QApplication::focusWidget();
        QVERIFY(refused);
        QCOMPARE(refused->objectName(), QStringLiteral("Estoque_Inic_Int"));
        QCOMPARE(qobject_cast<QLineEdit *>(page->fieldWidget(QStringLiteral("Estoque_Inic_Trib")))->text(),
                 QStringLiteral("100,00"));
        QVERIFY(rows::select(visit->db(), QStringLiteral("Ziv_Estoque"), key, 5).isEmpty());
    }

    // The assessment's other credits are typed as items on their own screen: the screen will
    // not close on Escape while an item is being typed (1566), "&Retornar" drops the pending
    // one, and back on the tab the row carries their sum, saved and still in edit. Only the
    // five typed fields of the assessment take input.
    void assessmentCreditItems()
    {
        std::unique_ptr<SectionPage> page(makeSectionPage(ZivSection::ApuraIcms, *visit, w->dialogs, key));
        auto *form = qobject_cast<SectionFormPage *>(page.get());
        QVERIFY(form);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        form->press(SectionButton::Incluir);
        QCOMPARE(form->mode(), SectionMode::Insert);
        QVERIFY(form->fieldWidget(QStringLiteral("OutrosDeb"))->isEnabled());
        QVERIFY(!form->fieldWidget(QStringLiteral("TotalDeb"))->isEnabled());
        QVERIFY(!form->fieldWidget(QStringLiteral("OutrosCred"))->isEnabled());

        QPushButton *informar = nullptr;
        for (QPushButton *b : page->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Informar")) {
                informar = b;
                break;
            }
        QVERIFY(informar && informar->isEnabled());
        bool refusedEscape = false;
        QTimer::singleShot(0, this, [&] {
            auto *screen = qobject_cast<TCad_ApuraICMS_Item *>(QApplication::activeModalWidget());
            QVERIFY(screen);
            QCOMPARE(screen->windowTitle(), QStringLiteral("Créditos - Quadro de Apuração de ICMS"));
            screen->page()->press(SectionButton::Incluir);
            typeEnter(QStringLiteral("1"), screen);
            typeEnter(QStringLiteral("50,00"), screen); // past the last column: saved, a new item opens
            QCOMPARE(screen->page()->model()->rowCount(), 2);
            w->dialogs.clear();
            QTest::keyClick(screen, Qt::Key_Escape);
            refusedEscape = screen->isVisible() && w->dialogs.numbers() == QList<int>{1566};
            screen->retornar();
        });
        informar->click();
        QVERIFY(refusedEscape);
        QCOMPARE(form->mode(), SectionMode::Edit);
        QCOMPARE(qobject_cast<QLineEdit *>(form->fieldWidget(QStringLiteral("OutrosCred")))->text(),
                 QStringLiteral("50,00"));
        const QList<Row> stored = rows::select(visit->db(), QStringLiteral("Ziv_ApuraICMS"), key, 2);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(QStringLiteral("OutrosCred")).toLongLong(), 5000);
        QCOMPARE(rows::select(visit->db(), QStringLiteral("Ziv_ApuraICMS_Cred"), key, 2).size(), 1);
    }

    // A grid column entered shows its hint.
    void gridColumnHint()
    {
        auto page = cfopPage(CfopEditor::Kind::Exit);
        QStringList hints;
        connect(page.get(), &SectionPage::hintChanged, this, [&](const QString &h) { hints << h; });
        page->grid()->setFocus();
        alt('I');
        typeEnter(QStringLiteral("5102"));
        QCOMPARE(hints.last(), QStringLiteral("Valor Contábil"));
    }

    // A legend pressed with the mouse presses its button only when the button is enabled.
    void legendsPressTheirButtons()
    {
        auto page = cfopPage(CfopEditor::Kind::Entry);
        QList<QLabel *> legends = page->buttons()->findChildren<QLabel *>();
        QLabel *gravarKey = nullptr, *incluirLegend = nullptr;
        for (QLabel *l : legends) {
            if (l->text() == QStringLiteral("[ ALT + G ]"))
                gravarKey = l;
            if (l->text() == QStringLiteral("Incluir -"))
                incluirLegend = l;
        }
        QVERIFY(gravarKey && incluirLegend);
        QTest::mouseClick(gravarKey, Qt::LeftButton);
        QCOMPARE(page->mode(), SectionMode::Browse);
        QTest::mouseClick(incluirLegend, Qt::LeftButton);
        QCOMPARE(page->mode(), SectionMode::Insert);
        QVERIFY(!page->buttons()->button(SectionButton::Incluir)->isEnabled());
        QVERIFY(page->buttons()->button(SectionButton::Gravar)->isEnabled());
    }
};

QTEST_MAIN(TestSectionPages)
#include "tst_sectionpages.moc"
