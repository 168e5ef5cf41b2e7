// The record-editing template as a user works it: which buttons can be pressed in each state,
// what a refused save keeps, and that a screen being typed into cannot be closed. The register
// behind it is a small table of items with two rules, over a real SQLite database.

#include "runtime/recordeditor.h"
#include "runtime/recordset.h"
#include "runtime/scripteddialogs.h"
#include "runtime/ui/recordtablemodel.h"
#include "runtime/ui/upesquisa.h"
#include "runtime/ui/uselecao.h"
#include "runtime/ui/utemplate.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zul;

namespace {

// Items (code, name): a name is required (message 37, focus on the name); a code already stored
// is refused on insert (22); an item named "EM USO" cannot be deleted (52).
class ItemEditor : public RecordEditor
{
public:
    explicit ItemEditor(QSqlDatabase db) : m_db(db) {}
    QString table() const override { return QStringLiteral("Item"); }
    QStringList keyFields() const override { return {QStringLiteral("Codigo")}; }
    // Reads every item ordered by code into rows of Codigo and Nome; if the query fails, it puts
    // the driver's message in error and returns nullopt.
    std::optional<QList<Row>> rows(QString *error) override
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT Codigo, Nome FROM Item ORDER BY Codigo"))) {
            *error = q.lastError().text();
            return std::nullopt;
        }
        QList<Row> out;
        while (q.next())
            out << Row{{QStringLiteral("Codigo"), q.value(0)}, {QStringLiteral("Nome"), q.value(1)}};
        return out;
    }
    // A new record has an empty Nome and no Codigo, so saving it untouched pads the code to "000"
    // and then fails the name rule with 37.
    Row newRecord() override { return Row{{QStringLiteral("Nome"), QStringLiteral("")}}; }
    // An empty original means an insert, otherwise an update. row is a reference and is padded
    // before any check, so even a refused save hands the padded code back: a typed "7" comes back
    // as "007".
    RuleResult post(Row &row, const std::optional<Row> &original) override
    {
        // The code is padded before the checks, as the registers pad their numbers.
        row[QStringLiteral("Codigo")] = row.value(QStringLiteral("Codigo")).toString().rightJustified(3, QLatin1Char('0'));
        if (row.value(QStringLiteral("Nome")).toString().trimmed().isEmpty())
            return Refusal::of(37, QStringLiteral("Nome"));
        QSqlQuery q(m_db);
        if (!original) {
            q.prepare(QStringLiteral("SELECT 1 FROM Item WHERE Codigo = ?"));
            q.addBindValue(row.value(QStringLiteral("Codigo")));
            // The duplicate check runs only on insert; an update never changes the code, because
            // it matches on the original Codigo and sets only Nome.
            if (q.exec() && q.next())
                return Refusal::of(22, QStringLiteral("Codigo"));
            q.prepare(QStringLiteral("INSERT INTO Item (Codigo, Nome) VALUES (?, ?)"));
            q.addBindValue(row.value(QStringLiteral("Codigo")));
            q.addBindValue(row.value(QStringLiteral("Nome")));
        } else {
            q.prepare(QStringLiteral("UPDATE Item SET Nome = ? WHERE Codigo = ?"));
            q.addBindValue(row.value(QStringLiteral("Nome")));
            q.addBindValue(original->value(QStringLiteral("Codigo")));
        }
        // A failed write is refusal 33; returning nullopt accepts the save.
        if (!q.exec())
            return Refusal::of(33);
        return std::nullopt;
    }
    RuleResult remove(const Row &row) override
    {
        // An exact comparison: only the name "EM USO" as stored, same case and spacing, is
        // refused.
        if (row.value(QStringLiteral("Nome")).toString() == QLatin1String("EM USO"))
            return Refusal::of(52);
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM Item WHERE Codigo = ?"));
        q.addBindValue(row.value(QStringLiteral("Codigo")));
        // RuleResult() is the empty, accepting result, like nullopt in post.
        return q.exec() ? RuleResult() : RuleResult(Refusal::of(33));
    }

private:
    QSqlDatabase m_db;
};

class ItemScreen : public TFtemplate
{
public:
    // Lays out the detail page with the code edit and the name edit, the name with its "&Nome"
    // label as buddy, binds both to their fields, and adds two grid columns over the same fields;
    // setDataSet is called last, once the bindings and the columns exist.
    ItemScreen(RecordSet *records, Dialogs &dialogs) : TFtemplate(dialogs)
    {
        auto *layout = new QVBoxLayout(pagina1);
        codigo = new QLineEdit(pagina1);
        nome = new QLineEdit(pagina1);
        auto *label = new QLabel(QStringLiteral("&Nome:"), pagina1);
        label->setBuddy(nome);
        layout->addWidget(codigo);
        layout->addWidget(label);
        layout->addWidget(nome);
        bind(codigo, QStringLiteral("Codigo"));
        bind(nome, QStringLiteral("Nome"));
        gridModel()->addColumn(QStringLiteral("Código"), QStringLiteral("Codigo"));
        gridModel()->addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"));
        setDataSet(records);
    }
    QLineEdit *codigo;
    QLineEdit *nome;
};

// Object names of the template's tool buttons, in the order that states() and the expected strings
// in the data rows use.
const QStringList kButtons = {"btPrimeiro", "btAnterior", "btProximo", "btUltimo", "btConsultaSimples",
                              "btConsultaGrid", "btIncluir", "btAlterar", "btExcluir", "btGravar",
                              "btCancelar", "BtSairGeral", "btSair"};

// One letter per button, in kButtons' order: E enabled, d disabled, - hidden.
QString states(const TFtemplate &screen)
{
    // For example, "ddEE" at the start means Primeiro and Anterior are disabled while Proximo and
    // Ultimo are enabled.
    QString out;
    for (const QString &name : kButtons) {
        auto *b = screen.findChild<QToolButton *>(name);
        out += b->isHidden() ? QLatin1Char('-') : b->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
    }
    return out;
}

// Shown and active, as a screen the user works in: shortcuts and focus need an active window.
bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

class TstTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before each test function and each of its data rows, and cleanup after, so
    // every case gets a freshly opened connection.
    void init();
    void cleanup();
    void buttonStates_data();
    void buttonStates();
    void refusedSaveKeepsTheInput();
    void closeWhileEditingIsRefused();
    void characterTheFileCannotCarryIsRefused();
    void leavingAsksByPendingEdits_data();
    void leavingAsksByPendingEdits();
    void deleteAsksAndRefusalKeepsTheRow();
    void legendActsOnlyAsEnabledButtons();
    void pickerClosesOnChoice();
    void searchPromptCopiesText();

private:
    void fill(const QStringList &names);
    // Lives as long as the test object; each init opens t.db inside it.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    // Message texts by number for ScriptedDialogs; the tests check the numbers asked and, for 91,
    // the text shown in the status bar.
    MessageCatalogue m_catalogue{QHash<int, QString>{{91, QStringLiteral("Use os botões.")},
                                                     {92, QStringLiteral("Excluir?")},
                                                     {37, QStringLiteral("Nome?")},
                                                     {52, QStringLiteral("Em uso.")},
                                                     {86, QStringLiteral("Sair?")},
                                                     {440, QStringLiteral("Sair sem gravar?")}}};
};

void TstTemplate::init()
{
    // The named connection "template" lets cleanup remove it; t.db outlives each case, so the Item
    // table is dropped and recreated to start every case empty.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("template"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("t.db")));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS Item")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Item (Codigo TEXT PRIMARY KEY, Nome TEXT)")));
}

void TstTemplate::cleanup()
{
    m_db.close();
    // The handle is released before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("template"));
}

void TstTemplate::fill(const QStringList &names)
{
    QSqlQuery q(m_db);
    int n = 1;
    for (const QString &name : names) {
        q.prepare(QStringLiteral("INSERT INTO Item VALUES (?, ?)"));
        // Codes are given in list order as 001, 002, ..., padded the same way ItemEditor::post
        // pads them.
        q.addBindValue(QString::number(n++).rightJustified(3, QLatin1Char('0')));
        q.addBindValue(name);
        QVERIFY(q.exec());
    }
}

void TstTemplate::buttonStates_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("detailShown");
    //                                                          primeiro..ultimo, det, cons, inc, alt, exc, grav, canc, sairg, ret
    QTest::newRow("empty register on show") << QStringList{} << "" << "dddd" "d-" "Edd" "dd" "EE" << false;
    // While inserting, only Gravar, Cancelar and the general exit are enabled, btSair is disabled,
    // and the detail page replaces the grid.
    QTest::newRow("empty: Incluir edits in detail") << QStringList{} << "I" << "dddd" "-d" "ddd" "EE" "Ed" << true;
    // After cancelling on an empty register, the detail page stays shown, with Consultar visible
    // but disabled.
    QTest::newRow("empty: Incluir then Cancelar") << QStringList{} << "IC" << "dddd" "-d" "Edd" "dd" "EE" << true;
    QTest::newRow("browsing") << QStringList{"A", "B"} << "" << "EEEE" "E-" "EEE" "dd" "EE" << false;
    QTest::newRow("Detalhes") << QStringList{"A", "B"} << "T" << "EEEE" "-E" "EEE" "dd" "EE" << true;
    QTest::newRow("Detalhes then Consultar") << QStringList{"A", "B"} << "TT" << "EEEE" "E-" "EEE" "dd" "EE" << false;
    QTest::newRow("Alterar") << QStringList{"A", "B"} << "A" << "dddd" "-d" "ddd" "EE" "Ed" << true;
    // After a save the screen stays on the detail page, with Consultar enabled and the browsing
    // buttons back.
    QTest::newRow("Alterar then Gravar") << QStringList{"A"} << "AG" << "EEEE" "-E" "EEE" "dd" "EE" << true;
    // Primeiro disables the first two navigation buttons and Ultimo the last two.
    QTest::newRow("Primeiro") << QStringList{"A", "B"} << "F" << "ddEE" "E-" "EEE" "dd" "EE" << false;
    QTest::newRow("Ultimo") << QStringList{"A", "B"} << "L" << "EEdd" "E-" "EEE" "dd" "EE" << false;
    // Deleting the only row, confirmed by the default Yes, gives the same states as an empty
    // register on show.
    QTest::newRow("Excluir the only row") << QStringList{"A"} << "X" << "dddd" "d-" "Edd" "dd" "EE" << false;
    QTest::newRow("Excluir one of two") << QStringList{"A", "B"} << "X" << "EEEE" "E-" "EEE" "dd" "EE" << false;
    // Return in an empty grid leaves every state as it was on show.
    QTest::newRow("Enter in an empty grid does nothing") << QStringList{} << "D" << "dddd" "d-" "Edd" "dd" "EE" << false;
}

void TstTemplate::buttonStates()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, actions);
    QFETCH(QString, expected);
    QFETCH(bool, detailShown);
    fill(rows);
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    // Every question is answered Yes unless a script says otherwise, so Excluir goes ahead.
    dialogs.setDefaultAnswer(Dialogs::mrYes);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    for (const QChar a : actions) {
        switch (a.unicode()) {
        case 'I': screen.btIncluir->click(); break;
        case 'A': screen.btAlterar->click(); break;
        case 'G': screen.btGravar->click(); break;
        case 'C': screen.btCancelar->click(); break;
        case 'X': screen.btExcluir->click(); break;
        case 'F': screen.btPrimeiro->click(); break;
        case 'L': screen.btUltimo->click(); break;
        case 'T': // "De&talhes" and "Consul&tar" share one place and one letter
            (screen.btConsultaSimples->isHidden() ? screen.btConsultaGrid : screen.btConsultaSimples)->click();
            break;
        case 'D':
            screen.DBGrid->setFocus();
            QTest::keyClick(screen.DBGrid, Qt::Key_Return);
            break;
        }
    }
    QCOMPARE(states(screen), expected);
    // In every row, exactly one of the detail page and the grid is visible.
    QCOMPARE(!screen.pagina1->isHidden(), detailShown);
    QCOMPARE(screen.DBGrid->isHidden(), detailShown);
}

void TstTemplate::refusedSaveKeepsTheInput()
{
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    QTest::keyClicks(screen.codigo, QStringLiteral("7"));
    screen.btGravar->click();
    // Refused with the rule's message; still editing, the typed code kept (padded by the rule),
    // the focus on the field the rule named.
    QCOMPARE(dialogs.numbers(), QList<int>{37});
    QCOMPARE(records.state(), RecordSet::State::Insert);
    QCOMPARE(screen.codigo->text(), QStringLiteral("007"));
    QVERIFY(screen.btGravar->isEnabled());
    QVERIFY(!screen.btSair->isEnabled());
    // Focus goes to the field named by refusal 37.
    QCOMPARE(QApplication::focusWidget(), screen.nome);
    // The refused insert added nothing to the record set.
    QCOMPARE(records.recordCount(), 0);

    QTest::keyClicks(screen.nome, QStringLiteral("Parafuso"));
    screen.btGravar->click();
    QCOMPARE(records.state(), RecordSet::State::Browse);
    QCOMPARE(records.recordCount(), 1);
    QCOMPARE(records.value(QStringLiteral("Nome")).toString(), QStringLiteral("Parafuso"));
    // After an accepted save, the status bar shows the text of message 91.
    QCOMPARE(screen.msgStatus->currentMessage(), QStringLiteral("Use os botões."));
    // A second item with the same code is refused, and nothing is written.
    screen.btIncluir->click();
    QTest::keyClicks(screen.codigo, QStringLiteral("7"));
    QTest::keyClicks(screen.nome, QStringLiteral("Porca"));
    screen.btGravar->click();
    // Refusal 22 comes from the duplicate check: "7" padded to "007" matches the stored code.
    QCOMPARE(dialogs.numbers().last(), 22);
    QCOMPARE(records.state(), RecordSet::State::Insert);
    QCOMPARE(screen.nome->text(), QStringLiteral("Porca"));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Item")) && q.next());
    // A direct query confirms the table still holds only the first item.
    QCOMPARE(q.value(0).toInt(), 1);
}

void TstTemplate::closeWhileEditingIsRefused()
{
    fill({"A"});
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    screen.btAlterar->click();
    QTest::keyClicks(screen.nome, QStringLiteral("X"));
    // Closing while editing is refused: the screen stays visible, Escape is refused too, and the
    // typed "X" stays after the stored "A".
    screen.close();
    QVERIFY(screen.isVisible());
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(screen.isVisible());
    QCOMPARE(records.state(), RecordSet::State::Edit);
    QCOMPARE(screen.nome->text(), QStringLiteral("AX"));
    // No message was shown: the close was refused silently.
    QVERIFY(dialogs.shown().isEmpty());
    // Once cancelled, the screen closes and the row is as stored.
    screen.btCancelar->click();
    screen.close();
    QVERIFY(!screen.isVisible());
    // Cancelling restores the stored name A in the record set.
    QCOMPARE(records.value(QStringLiteral("Nome")).toString(), QStringLiteral("A"));
}

void TstTemplate::characterTheFileCannotCarryIsRefused()
{
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    screen.btIncluir->click();
    QTest::keyClicks(screen.codigo, QStringLiteral("1"));
    // setText does not emit textEdited, so the signal is emitted by hand to make the screen take
    // the new text as a user edit.
    screen.nome->setText(QStringLiteral("Ação ✓ Ltda"));
    emit screen.nome->textEdited(screen.nome->text());
    screen.btGravar->click();
    // One message names the field in quotes and quotes the tick; the save is refused and no row is
    // added.
    QCOMPARE(dialogs.shown().size(), 1);
    QVERIFY2(dialogs.shown().first().text.contains(QStringLiteral("\"Nome\"")), qPrintable(dialogs.shown().first().text));
    QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("✓")));
    QCOMPARE(records.state(), RecordSet::State::Insert);
    QCOMPARE(records.recordCount(), 0);
    // The accented letters of Portuguese are carried: only the tick was refused.
    screen.nome->setText(QStringLiteral("Ação Ltda"));
    emit screen.nome->textEdited(screen.nome->text());
    screen.btGravar->click();
    QCOMPARE(records.recordCount(), 1);
}

void TstTemplate::leavingAsksByPendingEdits_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("result");
    // Browsing asks question 86 and editing asks 440; Yes closes the screen with kSairDoSistema,
    // while No leaves it open and finished never fires, so the result stays -1.
    QTest::newRow("browsing, Yes") << false << int(Dialogs::mrYes) << 86 << TFtemplate::kSairDoSistema;
    QTest::newRow("browsing, No") << false << int(Dialogs::mrNo) << 86 << -1;
    QTest::newRow("editing, Yes") << true << int(Dialogs::mrYes) << 440 << TFtemplate::kSairDoSistema;
    QTest::newRow("editing, No") << true << int(Dialogs::mrNo) << 440 << -1;
}

void TstTemplate::leavingAsksByPendingEdits()
{
    QFETCH(bool, editing);
    QFETCH(int, answer);
    QFETCH(int, question);
    QFETCH(int, result);
    fill({"A"});
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    // The single scripted answer goes to the one question that BtSairGeral asks.
    dialogs.script({answer});
    ItemScreen screen(&records, dialogs);
    int finished = -1;
    connect(&screen, &QDialog::finished, this, [&finished](int r) { finished = r; });
    // Shown without waiting for activation; this test uses no keys and no focus.
    screen.show();
    if (editing)
        screen.btAlterar->click();
    screen.BtSairGeral->click();
    QCOMPARE(dialogs.numbers(), QList<int>{question});
    QCOMPARE(finished, result);
    // The screen stays visible exactly when leaving was declined.
    QCOMPARE(screen.isVisible(), result < 0);
    // Nothing pending is saved by leaving.
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT Nome FROM Item")) && q.next());
    // Even after Yes while editing, the stored name is still A.
    QCOMPARE(q.value(0).toString(), QStringLiteral("A"));
}

void TstTemplate::deleteAsksAndRefusalKeepsTheRow()
{
    fill({"EM USO", "B"});
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    // Answered No: only question 92 is asked, and both rows remain.
    dialogs.script({Dialogs::mrNo});
    screen.btExcluir->click();
    QCOMPARE(dialogs.numbers(), QList<int>{92});
    QCOMPARE(records.recordCount(), 2);
    dialogs.script({Dialogs::mrYes});
    screen.btExcluir->click();
    // With Yes, 92 is asked again and the rule refuses the "EM USO" row with 52; the row stays and
    // the buttons show the browsing states.
    QCOMPARE(dialogs.numbers(), (QList<int>{92, 92, 52}));
    QCOMPARE(records.recordCount(), 2);
    QCOMPARE(states(screen), QStringLiteral("EEEEE-EEEddEE"));
    // On the second row, B, the delete is accepted, leaving "EM USO" as the only and current row.
    screen.btProximo->click();
    dialogs.script({Dialogs::mrYes});
    screen.btExcluir->click();
    QCOMPARE(records.recordCount(), 1);
    QCOMPARE(records.value(QStringLiteral("Nome")).toString(), QStringLiteral("EM USO"));
}

void TstTemplate::legendActsOnlyAsEnabledButtons()
{
    fill({"A"});
    ItemEditor editor(m_db);
    RecordSet records(&editor);
    ScriptedDialogs dialogs(&m_catalogue);
    ItemScreen screen(&records, dialogs);
    QVERIFY(showActive(screen));
    // A legend label acts only when its button is enabled: Gravar is disabled while browsing, so
    // the state stays Browse.
    QTest::mouseClick(screen.Label15, Qt::LeftButton); // "[ ALT + G ]" while browsing
    QCOMPARE(records.state(), RecordSet::State::Browse);
    QTest::mouseClick(screen.Label14, Qt::LeftButton); // "[ ALT + A ]"
    QCOMPARE(records.state(), RecordSet::State::Edit);
    // In Edit the detail page is shown, and LabelConDet names Consultar.
    QCOMPARE(screen.LabelConDet->text(), QStringLiteral("Consultar -"));
    QTest::mouseClick(screen.Label17, Qt::LeftButton); // "[ ALT + C ]"
    QCOMPARE(records.state(), RecordSet::State::Browse);
    QTest::mouseClick(screen.Label2, Qt::LeftButton); // "[ ALT + T ]": back to the grid
    QCOMPARE(screen.LabelConDet->text(), QStringLiteral("Detalhes -"));
    QVERIFY(screen.pagina1->isHidden());
}

void TstTemplate::pickerClosesOnChoice()
{
    fill({"A", "B", "C"});
    ItemEditor editor(m_db);
    // Built from a row function rather than from the editor, and opened by hand; insert then
    // fails, as the last check shows.
    RecordSet records([&editor](QString *error) { return editor.rows(error); });
    QVERIFY(records.open());
    TFSelecao picker;
    picker.gridModel()->addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"));
    picker.setDataSet(&records);
    picker.show();
    // Down moves the current row from A to B.
    QTest::keyClick(picker.DBGrid, Qt::Key_Down);
    QVERIFY(picker.isVisible()); // moving is not choosing
    // Return accepts and closes the picker, leaving the record set on the chosen row B.
    QTest::keyClick(picker.DBGrid, Qt::Key_Return);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(records.value(QStringLiteral("Nome")).toString(), QStringLiteral("B"));
    QVERIFY(!records.insert()); // a picker's rows are read-only
}

void TstTemplate::searchPromptCopiesText()
{
    TfPesquisa prompt;
    prompt.show();
    QTest::keyClicks(prompt.MaskEdit1, QStringLiteral("abc"));
    // Typing alone leaves Procurar empty; it is BitBtn1 that copies the edit's text and accepts
    // the dialog.
    QVERIFY(prompt.Procurar.isEmpty());
    prompt.BitBtn1->click();
    QCOMPARE(prompt.Procurar, QStringLiteral("abc"));
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TstTemplate)
#include "tst_template.moc"
