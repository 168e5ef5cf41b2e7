// The section tabs' behaviour outside the widgets: the five buttons' cycle, where the grids'
// cursor goes when a line's code, state or kind of receiver makes a column pointless, which
// columns a stored line keeps, where the rate picker looks, and the composed status-bar hints.

#include "declaration/rules/gridnavigation.h"
#include "declaration/rules/sectionbuttons.h"
#include "declaration/rules/sectionhints.h"
#include "runtime/mensagem.h"

#include <QtTest>

using namespace zul;
using Kind = CfopEditor::Kind;

// Registering these types as metatypes lets QTest::addColumn and QFETCH carry them through the
// data tables inside QVariant.
Q_DECLARE_METATYPE(zul::SectionMode)
Q_DECLARE_METATYPE(zul::SectionButton)
Q_DECLARE_METATYPE(zul::ZivSection)
Q_DECLARE_METATYPE(zul::CfopEditor::Kind)

class TestSectionNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which buttons act and whether the fields are open, in each mode; the mode a press leads to.
    void buttonCycle_data()
    {
        // Each row gives the mode the section is in, the button pressed, whether the action behind
        // the press succeeded, and the mode expected afterwards.
        QTest::addColumn<SectionMode>("mode");
        QTest::addColumn<SectionButton>("button");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<SectionMode>("after");
        using M = SectionMode;
        using B = SectionButton;
        // From Browse, Incluir leads to Insert and Alterar to Edit, while Excluir acts but leaves
        // the section browsing.
        QTest::newRow("browse Incluir") << M::Browse << B::Incluir << true << M::Insert;
        QTest::newRow("browse Alterar") << M::Browse << B::Alterar << true << M::Edit;
        QTest::newRow("browse Excluir") << M::Browse << B::Excluir << true << M::Browse;
        // Gravar and Cancelar have no effect in Browse, so even with succeeded set the mode must
        // stay Browse.
        QTest::newRow("browse Gravar ignored") << M::Browse << B::Gravar << true << M::Browse;
        QTest::newRow("browse Cancelar ignored") << M::Browse << B::Cancelar << true << M::Browse;
        // A refused press changes nothing: the failed Incluir stays in Browse instead of opening a
        // row.
        QTest::newRow("refused Incluir (551)") << M::Browse << B::Incluir << false << M::Browse;
        QTest::newRow("insert Gravar") << M::Insert << B::Gravar << true << M::Browse;
        // A refused Gravar keeps Insert, so the row being typed stays open for correction; only a
        // successful one returns to Browse.
        QTest::newRow("insert Gravar refused keeps row") << M::Insert << B::Gravar << false << M::Insert;
        QTest::newRow("insert Cancelar") << M::Insert << B::Cancelar << true << M::Browse;
        // Buttons with no role in the current mode are ignored: Incluir and Excluir in Insert,
        // Alterar in Edit.
        QTest::newRow("insert Incluir ignored") << M::Insert << B::Incluir << true << M::Insert;
        QTest::newRow("insert Excluir ignored") << M::Insert << B::Excluir << true << M::Insert;
        QTest::newRow("edit Gravar") << M::Edit << B::Gravar << true << M::Browse;
        QTest::newRow("edit Gravar refused") << M::Edit << B::Gravar << false << M::Edit;
        QTest::newRow("edit Alterar ignored") << M::Edit << B::Alterar << true << M::Edit;
        QTest::newRow("edit Cancelar") << M::Edit << B::Cancelar << true << M::Browse;
    }
    // sectionModeAfter depends only on its three arguments, so each row is checked on its own with
    // no widget or state behind it.
    void buttonCycle()
    {
        QFETCH(SectionMode, mode);
        QFETCH(SectionButton, button);
        QFETCH(bool, succeeded);
        QFETCH(SectionMode, after);
        QCOMPARE(sectionModeAfter(mode, button, succeeded), after);
    }

    void buttonStates()
    {
        // In Browse the three leading flags are set and the three trailing ones cleared; Insert
        // and Edit give exactly the reverse, so no flag is on in both groups of modes.
        const SectionButtonStates browse = sectionButtonStates(SectionMode::Browse);
        QCOMPARE(browse, (SectionButtonStates{true, true, true, false, false, false}));
        for (SectionMode m : {SectionMode::Insert, SectionMode::Edit})
            QCOMPARE(sectionButtonStates(m), (SectionButtonStates{false, false, false, true, true, true}));
    }

    // The notice is the message number shown when a button is pressed in a section, with 0 meaning
    // none; among these rows only Incluir and Alterar on ApuraSaldoEstimativa give one (535).
    void notices_data()
    {
        QTest::addColumn<ZivSection>("section");
        QTest::addColumn<SectionButton>("button");
        QTest::addColumn<int>("message");
        QTest::newRow("estimate Incluir") << ZivSection::ApuraSaldoEstimativa << SectionButton::Incluir << 535;
        QTest::newRow("estimate Alterar") << ZivSection::ApuraSaldoEstimativa << SectionButton::Alterar << 535;
        QTest::newRow("estimate Excluir") << ZivSection::ApuraSaldoEstimativa << SectionButton::Excluir << 0;
        QTest::newRow("estimate Gravar") << ZivSection::ApuraSaldoEstimativa << SectionButton::Gravar << 0;
        QTest::newRow("stock Incluir") << ZivSection::Estoque << SectionButton::Incluir << 0;
        QTest::newRow("entry lines Alterar") << ZivSection::EntradaCfop << SectionButton::Alterar << 0;
    }
    void notices()
    {
        QFETCH(ZivSection, section);
        QFETCH(SectionButton, button);
        QFETCH(int, message);
        // sectionButtonNotice takes only the section and the button, so the notice does not depend
        // on the mode or the row.
        QCOMPARE(sectionButtonNotice(section, button), message);
    }

    void legends()
    {
        // Legend and key text are fixed strings per button; the key text wraps the shortcut letter
        // in the "[ ALT + x ]" form.
        QCOMPARE(sectionButtonLegend(SectionButton::Incluir), QStringLiteral("Incluir -"));
        QCOMPARE(sectionButtonKeyText(SectionButton::Incluir), QStringLiteral("[ ALT + I ]"));
        QCOMPARE(sectionButtonKeyText(SectionButton::Gravar), QStringLiteral("[ ALT + G ]"));
        // The set ends up with five members only if five distinct shortcut keys come out of
        // kSectionButtons, so a key shared by two of the five buttons would shrink it.
        QSet<QChar> keys;
        for (SectionButton b : kSectionButtons)
            keys.insert(sectionButtonKey(b));
        QCOMPARE(keys.size(), 5);
    }

    // Entering a CFOP column: where the cursor lands.
    void cfopSkips_data()
    {
        // Each row: the kind of editor, the column being entered, the line's code, its state, the
        // marker, and the expected landing column and whether it is on the next line.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("landsOn");
        QTest::addColumn<bool>("nextLine");
        using namespace grid;
        // none is a null marker; salvar is the kSalvar marker, under which the state column is
        // kept even for the values that would otherwise skip it.
        const QString none;
        const QString salvar = QString::fromLatin1(kSalvar);
        // Entering the state column when it holds QV or EX jumps to CfopValorContabil; any other
        // state, such as SP, keeps the cursor in the column.
        QTest::newRow("state QV skipped") << Kind::Entry << int(CfopUF) << 1102 << "QV" << none << int(CfopValorContabil) << false;
        QTest::newRow("state EX skipped") << Kind::Exit << int(CfopUF) << 7102 << "EX" << none << int(CfopValorContabil) << false;
        QTest::newRow("state of another state kept") << Kind::Entry << int(CfopUF) << 2102 << "SP" << none << int(CfopUF) << false;
        QTest::newRow("state QV kept while saving") << Kind::Entry << int(CfopUF) << 1102 << "QV" << salvar << int(CfopUF) << false;
        // For entry code 1556 the base, rate and tax columns all land on CfopIsenta; 1551 keeps
        // the base column but sends its rate to CfopIsenta.
        QTest::newRow("1556 base -> exempt") << Kind::Entry << int(CfopBase) << 1556 << "QV" << none << int(CfopIsenta) << false;
        QTest::newRow("1551 base stays (fixed asset)") << Kind::Entry << int(CfopBase) << 1551 << "QV" << none << int(CfopBase) << false;
        QTest::newRow("1551 rate -> exempt") << Kind::Entry << int(CfopAliquota) << 1551 << "QV" << none << int(CfopIsenta) << false;
        QTest::newRow("1556 tax -> exempt") << Kind::Entry << int(CfopImposto) << 1556 << "QV" << none << int(CfopIsenta) << false;
        QTest::newRow("1102 base stays") << Kind::Entry << int(CfopBase) << 1102 << "QV" << none << int(CfopBase) << false;
        // Code 1603 jumps both the value and the exempt column forward to CfopBaseST, and entering
        // CfopBaseST itself stays there.
        QTest::newRow("1603 value -> substitution base") << Kind::Entry << int(CfopValorContabil) << 1603 << "QV" << none << int(CfopBaseST) << false;
        QTest::newRow("1603 exempt -> substitution base") << Kind::Entry << int(CfopIsenta) << 1603 << "QV" << none << int(CfopBaseST) << false;
        QTest::newRow("1603 has substitution") << Kind::Entry << int(CfopBaseST) << 1603 << "QV" << none << int(CfopBaseST) << false;
        // When the code has no substitution, entering either substitution column moves to
        // CfopCodigo with nextLine set, that is, to the start of the following line.
        QTest::newRow("entry without substitution -> next line") << Kind::Entry << int(CfopBaseST) << 1102 << "QV" << none << int(CfopCodigo) << true;
        QTest::newRow("entry ST tax without substitution -> next line") << Kind::Entry << int(CfopImpostoST) << 1102 << "QV" << none << int(CfopCodigo) << true;
        // Exit lines differ by code: 5102 leaves the substitution columns for the next line, 5405
        // keeps CfopBaseST.
        QTest::newRow("exit without substitution -> next line") << Kind::Exit << int(CfopBaseST) << 5102 << "QV" << none << int(CfopCodigo) << true;
        QTest::newRow("exit with substitution stays") << Kind::Exit << int(CfopBaseST) << 5405 << "QV" << none << int(CfopBaseST) << false;
        // On exit lines the value and base columns are never redirected, even for 1603 and 1556,
        // which redirect them on entry lines.
        QTest::newRow("exit value never skipped") << Kind::Exit << int(CfopValorContabil) << 1603 << "QV" << none << int(CfopValorContabil) << false;
        QTest::newRow("exit base never skipped") << Kind::Exit << int(CfopBase) << 1556 << "QV" << none << int(CfopBase) << false;
        // Code 179 sends the value column to CfopBaseST, which it keeps, so the cursor does not
        // move on to the next line.
        QTest::newRow("179: value -> ST base, which it has") << Kind::Entry << int(CfopValorContabil) << 179 << "QV" << none << int(CfopBaseST) << false;
        QTest::newRow("code column never skipped") << Kind::Entry << int(CfopCodigo) << 1102 << "QV" << none << int(CfopCodigo) << false;
    }
    void cfopSkips()
    {
        QFETCH(Kind, kind);
        QFETCH(int, column);
        QFETCH(int, code);
        QFETCH(QString, uf);
        QFETCH(QString, marker);
        QFETCH(int, landsOn);
        QFETCH(bool, nextLine);
        // Landing is compared as a whole, so the column and the nextLine flag must both match.
        QCOMPARE(grid::cfopLanding(kind, column, code, uf, marker), (grid::Landing{landsOn, nextLine}));
    }

    void cfopLockedWhileChangingStoredLine()
    {
        using namespace grid;
        // Only Edit locks columns: a stored line keeps its code, state and rate; Insert and Browse
        // lock none.
        QCOMPARE(cfopLockedColumns(SectionMode::Edit), (QSet<int>{CfopCodigo, CfopUF, CfopAliquota}));
        QVERIFY(cfopLockedColumns(SectionMode::Insert).isEmpty());
        QVERIFY(cfopLockedColumns(SectionMode::Browse).isEmpty());
        // cfopField and cfopColumnOf translate between grid columns and stored field names in both
        // directions.
        QCOMPARE(cfopField(CfopImpostoST), QStringLiteral("ImpostoRetidoSubstTrib"));
        QCOMPARE(cfopColumnOf(QStringLiteral("CargaTribLiquida")), int(CfopAliquota));
    }

    void ratePicker_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("place");
        // QV and EX pick rates under their own place; any other state, blank included, falls to
        // "OU".
        QTest::newRow("this state") << "QV" << "QV";
        QTest::newRow("abroad") << "EX" << "EX";
        QTest::newRow("another state") << "SP" << "OU";
        // The state is matched without regard to case, so "qv" typed in lower case still gives
        // "QV".
        QTest::newRow("lower case typed") << "qv" << "QV";
        QTest::newRow("blank") << "" << "OU";
    }
    void ratePicker()
    {
        QFETCH(QString, uf);
        QFETCH(QString, place);
        QCOMPARE(grid::ratePlace(uf), place);
        // The operation letter depends only on the editor kind, so it is checked in every row
        // whatever the state.
        QCOMPARE(grid::rateOperation(Kind::Entry), QStringLiteral("E"));
        QCOMPARE(grid::rateOperation(Kind::Exit), QStringLiteral("S"));
    }

    // Issued invoices: the writable identification column and where entering the others lands.
    void issuedInvoices_data()
    {
        // Each row: the kind of person, the state, whether the registration and CNPJ columns are
        // writable, and where entering each of those columns lands.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<bool>("insc");
        QTest::addColumn<bool>("cnpj");
        QTest::addColumn<int>("fromInsc");
        QTest::addColumn<int>("fromCnpj");
        using namespace grid;
        // The kinds come from the shared constants, so these rows follow whatever text those
        // constants hold.
        const QString pf = QString::fromUtf8(kPessoaFisica);
        const QString ci = QString::fromUtf8(kComercioIndustria);
        const QString ps = QString::fromUtf8(kPrestacaoServicos);
        // A PF invoice has neither column writable, so entering either lands on NfsTotal whatever
        // the state.
        QTest::newRow("PF") << pf << "QV" << false << false << int(NfsTotal) << int(NfsTotal);
        QTest::newRow("PF elsewhere") << pf << "SP" << false << false << int(NfsTotal) << int(NfsTotal);
        // A PS invoice opens only CNPJ, and entering the registration column lands there.
        QTest::newRow("PS") << ps << "QV" << false << true << int(NfsCNPJ) << int(NfsCNPJ);
        // A CI invoice opens the registration only in QV and the CNPJ column elsewhere; entering
        // the closed column goes to the open one, or to NfsTotal in QV.
        QTest::newRow("CI here") << ci << "QV" << true << false << int(NfsInsc) << int(NfsTotal);
        QTest::newRow("CI elsewhere") << ci << "SP" << false << true << int(NfsCNPJ) << int(NfsCNPJ);
        // With no kind chosen both columns are writable and each keeps the cursor.
        QTest::newRow("kind not chosen") << QString() << "QV" << true << true << int(NfsInsc) << int(NfsCNPJ);
    }
    void issuedInvoices()
    {
        QFETCH(QString, kind);
        QFETCH(QString, uf);
        QFETCH(bool, insc);
        QFETCH(bool, cnpj);
        QFETCH(int, fromInsc);
        QFETCH(int, fromCnpj);
        QCOMPARE(grid::nfsIdentification(kind, uf), (grid::Identification{insc, cnpj}));
        QCOMPARE(grid::nfsLanding(grid::NfsInsc, kind, uf), fromInsc);
        QCOMPARE(grid::nfsLanding(grid::NfsCNPJ, kind, uf), fromCnpj);
        // Entering NfsTotal is never redirected, whatever the kind or state.
        QCOMPARE(grid::nfsLanding(grid::NfsTotal, kind, uf), int(grid::NfsTotal));
    }

    void receivedInvoices()
    {
        using namespace grid;
        // Received invoices depend only on the state: QV opens the registration, any other state
        // opens CNPJ.
        QCOMPARE(nfeIdentification(QStringLiteral("QV")), (Identification{true, false}));
        QCOMPARE(nfeIdentification(QStringLiteral("SP")), (Identification{false, true}));
        // Entering the closed column moves to the open one, except CNPJ under QV, which goes on to
        // NfeTotal.
        QCOMPARE(nfeLanding(NfeCNPJ, QStringLiteral("QV")), int(NfeTotal));
        QCOMPARE(nfeLanding(NfeInsc, QStringLiteral("QV")), int(NfeInsc));
        QCOMPARE(nfeLanding(NfeInsc, QStringLiteral("SP")), int(NfeCNPJ));
        QCOMPARE(nfeLanding(NfeCNPJ, QStringLiteral("SP")), int(NfeCNPJ));
    }

    void hintMessages_data()
    {
        QTest::addColumn<ZivSection>("section");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("message");
        // The hint is looked up by section and stored field name; the same field name gives
        // different numbers in different sections.
        QTest::newRow("entry code") << ZivSection::EntradaCfop << "Cfop_Codigo" << 661;
        QTest::newRow("entry ST tax") << ZivSection::EntradaCfop << "ImpostoRetidoSubstTrib" << 1119;
        QTest::newRow("exit ST tax") << ZivSection::SaidaCfop << "ImpostoRetidoSubstTrib" << 1120;
        QTest::newRow("assessment") << ZivSection::ApuraIcms << "SaldoCredorTransferir" << 1136;
        QTest::newRow("stock closing justification") << ZivSection::Estoque << "Justif_Estoq_Fim_Int" << 1153;
        QTest::newRow("stock text") << ZivSection::Estoque << "Desc_Justif_Inic_STrib" << 1152;
        QTest::newRow("cash at the end") << ZivSection::MovFinanceira << "SaldoCaixaFim" << 1204;
        QTest::newRow("received CNPJ") << ZivSection::NotaEntrada << "NFE_CNPJ" << 1236;
        QTest::newRow("issued registration") << ZivSection::NotaSaida << "NFS_InscEstRemetente" << 1237;
        // A field with no hint gives 0.
        QTest::newRow("issued kind has none") << ZivSection::NotaSaida << "TipoPessoa_Codigo" << 0;
        QTest::newRow("substitution kind") << ZivSection::IcmsSubst << "TipoMov_Codigo" << 1246;
        QTest::newRow("estimate year") << ZivSection::ApuraSaldoEstimativa << "EstimativaAnoRef" << 1234;
    }
    void hintMessages()
    {
        QFETCH(ZivSection, section);
        QFETCH(QString, field);
        QFETCH(int, message);
        QCOMPARE(sectionHintMessage(section, field), message);
    }

    // Composing never fails: a placeholder gets the label, a missing text shows the label.
    void hintComposition()
    {
        // The catalogue holds one text without placeholders and two with printf-style ones, so
        // each branch of composeHint is reached.
        const MessageCatalogue catalogue(QHash<int, QString>{{661, QStringLiteral("Informe o CFOP.")},
                                                             {1116, QStringLiteral("Informe o valor de %s.")},
                                                             {1117, QStringLiteral("%s: entre %s e %d.")}});
        // Without a placeholder the catalogue text comes back unchanged.
        QCOMPARE(composeHint(&catalogue, 661, QStringLiteral("CFOP")), catalogue.GetErrorMessage(661));
        // %s is replaced by the label; contains() lets any extra text around the sentence pass.
        QVERIFY(composeHint(&catalogue, 1116, QStringLiteral("Isentas")).contains(QStringLiteral("Informe o valor de Isentas.")));
        // Every %s receives the same label; only the text up to the %d is checked, so its
        // replacement is left open.
        QVERIFY(composeHint(&catalogue, 1117, QStringLiteral("Outras")).contains(QStringLiteral("Outras: entre Outras e")));
        // A number missing from the catalogue yields the label alone.
        QCOMPARE(composeHint(&catalogue, 999, QStringLiteral("Outras")), QStringLiteral("Outras"));
        // A null catalogue also yields the label instead of failing.
        QCOMPARE(composeHint(nullptr, 661, QStringLiteral("CFOP")), QStringLiteral("CFOP"));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since none of these functions needs
// a widget.
QTEST_GUILESS_MAIN(TestSectionNavigation)
#include "tst_sectionnavigation.moc"
