#pragma once
// TCad_Ziv, "Movimentação de ZIV": the entry screen of one declaration, inside the edit visit the
// list screen started. The top bar ("&Sair", the calculator, "&Retornar", "&Ver Erros" and the
// registration), the identification tab "Contribuinte" with its pages "Geral" and "Informações
// do Estabelecimento", and after it the declaration's section tabs, each a SectionPage.
//
// The identification is a taxpayer row and a header row kept on the screen until "&Gravar"
// saves both through the header's and the taxpayer's record rules, as one step; a refusal keeps
// every typed value and puts the focus on the refused field. The section tabs appear once the
// identification is saved (at once for a declaration opened from the list) and follow from it:
// which sections a declaration has is entryTabs()'s choice. A tab whose row is being typed is
// not left, nor the screen closed, before the page has saved or dropped the row.

#include "declaration/rules/entryidentification.h"
#include "declaration/rules/zivsections.h"
#include "declaration/store/declarationkey.h"
#include "runtime/rule.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QUrl;

namespace zul {

class ContribuinteEditor;
class Dialogs;
class EditVisit;
class SectionPage;
class TCadastroBase;
class UnsavedInputGuard;

// The caption of a control of the identification tab, and showing or hiding both together.
inline constexpr const char *kCaptionProperty = "zivCaption";
void showField(QWidget *control, bool visible);

class TCad_Ziv : public QDialog
{
    Q_OBJECT
public:
    // New: "&Nova ZIV", the identification is typed. Edit: "&Movimento" on a declaration that may
    // change. ReadOnly: one opened for reading, from which nothing can be saved.
    enum class Mode { New, Edit, ReadOnly };
    // The result of "&Sair" answered "Não": the caller ends the program without keeping the visit.
    static constexpr int kSairDoSistema = 100;

    // Makes the page of a section tab (makeSectionPage in the program).
    using PageFactory =
        std::function<SectionPage *(ZivSection, EditVisit &, Dialogs &, const DeclarationKey &, QWidget *)>;
    // Opens a web address with the desktop's browser; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    TCad_Ziv(EditVisit &visit, Dialogs &dialogs, Mode mode, PageFactory pages, QWidget *parent = nullptr);
    ~TCad_Ziv() override;

    Mode mode() const { return m_mode; }
    // The identification has been saved at least once on this screen (or was stored before).
    bool saved() const { return m_headerOriginal.has_value(); }
    // The identification is being typed or changed ("&Gravar" and "&Cancelar" usable).
    bool identificationEditing() const { return m_editing; }
    // The declaration's key as saved; empty before the first save of a new one.
    DeclarationKey key() const;

    // The section tabs shown, in order, and their pages.
    QList<ZivSection> sectionTabs() const;
    SectionPage *page(ZivSection section) const;

    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // --- The controls, for the program's tests and the screenshot script ---
    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *contribuintePages() const { return m_pages; }
    QWidget *geralPage() const { return m_geral; }
    QWidget *estabelecimentoPage() const { return m_estabelecimento; }
    QStatusBar *statusBar() const { return m_status; }
    QLabel *inscricaoLabel() const { return m_topInscricao; }
    QPushButton *sairButton() const { return m_sair; }
    QPushButton *calculadoraButton() const { return m_calculadora; }
    QPushButton *retornarButton() const { return m_retornar; }
    QPushButton *verErrosButton() const { return m_verErros; }
    QPushButton *gravarButton() const { return m_gravar; }
    QPushButton *cancelarButton() const { return m_cancelar; }
    QPushButton *alterarButton() const { return m_alterar; }
    QPushButton *contabilistaButton() const { return m_btContabilista; }
    QPushButton *responsavelButton() const { return m_btResponsavel; }
    QPushButton *emitirDaeqvButton() const { return m_btDaeqv; }
    QLineEdit *inscricaoField() const { return m_inscricao; }
    QLineEdit *nomeField() const { return m_nome; }
    QComboBox *formaEntregaField() const { return m_formaEntrega; }
    QComboBox *regimeField() const { return m_regime; }
    QComboBox *tipoField() const { return m_tipo; }
    QLineEdit *anoField() const { return m_ano; }
    QComboBox *mesIField() const { return m_mesI; }
    QComboBox *mesFField() const { return m_mesF; }
    QLabel *mesILabel() const { return m_mesILabel; }
    QLabel *mesFLabel() const { return m_mesFLabel; }
    QComboBox *justificativaField() const { return m_justificativa; }
    QWidget *mudancaPanel() const { return m_mudanca; }
    QLineEdit *anoMudancaField() const { return m_anoMudanca; }
    QComboBox *mesMudancaField() const { return m_mesMudanca; }
    QGroupBox *retificadoraGroup() const { return m_retificadoraBox; }
    QGroupBox *daeqvGroup() const { return m_daeqvBox; }
    QLineEdit *daeqvField() const { return m_daeqv; }
    QButtonGroup *escritaGroup() const { return m_escrita; }
    QLineEdit *ieMatrizField() const { return m_ieMatriz; }
    QButtonGroup *outraEmpresaGroup() const { return m_outraEmpresa; }
    QLineEdit *inscOutraField() const { return m_inscOutra; }
    QComboBox *tipoBairroField() const { return m_tipoBairro; }
    QLineEdit *bairroField() const { return m_bairro; }
    QComboBox *municipioField() const { return m_municipio; }
    QLineEdit *ufField() const { return m_uf; }
    QLineEdit *cepField() const { return m_cep; }
    QComboBox *contabilistaField() const { return m_contabilista; }
    QComboBox *responsavelField() const { return m_responsavel; }
    // The control of a header or taxpayer column, or null.
    QWidget *fieldOf(const QString &column) const { return m_fields.value(column); }
    UnsavedInputGuard *unsavedInput() const { return m_guard; }

public Q_SLOTS:
    // "&Gravar" of the identification: true when it was saved.
    bool gravar();
    void cancelar();
    void alterar();
    void retornar();
    void sair();
    void verErros();
    void calculadora();
    void emitirDaeqv();
    void escolherContabilista();
    void escolherResponsavel();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (cad_ziv_contribuinte.cpp).
    QWidget *buildGeral();
    QWidget *buildEstabelecimento();
    void fillLists();
    void registerField(const QString &column, QWidget *control, const QString &label);
    void connectReactions();

    // Values between the rows and the controls.
    void showRows();
    void collect();
    QVariant controlValue(const QString &column) const;
    void setControlValue(const QString &column, const QVariant &value);
    void setTaxpayerEditable(bool editable);
    void setPanelEnabled(bool enabled);
    void applyPanel(const PeriodPanel &panel);
    void applyFieldChange(const FieldChange &change);
    void arrangeMonths();
    PeriodValues periodValues() const;

    // Reactions of the identification.
    void registrationLeft(bool keepTypedMonths = false);
    bool pickTaxpayer();
    void loadTaxpayer(const std::optional<Row> &stored, const QString &registration);
    void tipoLeft();
    void mesFLeft();
    void justificativaLeft();
    void periodicityLeft();
    void taxpayerFieldChanged(const QString &column);
    void showHint(int message, const QString &label);
    void showRefusal(const Refusal &refusal);
    void focusRegistration();
    void pickPerson(TCadastroBase &reg, const QString &column, QComboBox *field);

    // The section tabs.
    void rebuildSections();
    void removeSections();
    void setSectionsVisible(bool visible);
    void tabChanged(int index);
    bool pagesMayClose();
    void updateButtons();
    void showOpeningChecks();

    EditVisit &m_visit;
    Dialogs &m_dialogs;
    Mode m_mode;
    PageFactory m_pageFactory;
    UrlOpener m_openUrl;
    std::unique_ptr<ContribuinteEditor> m_taxpayerEditor;

    Row m_taxpayer;
    std::optional<Row> m_taxpayerOriginal;
    Row m_header;
    std::optional<Row> m_headerOriginal;
    bool m_editing = false;
    bool m_taxpayerLoaded = false;
    QString m_acceptedRegistration;
    PeriodPanel m_panel;
    bool m_openingChecked = false;
    bool m_closing = false;

    QHash<QString, QWidget *> m_fields;
    QHash<QWidget *, QPair<int, QString>> m_hints;
    QList<QPointer<SectionPage>> m_sectionPages;
    int m_currentTab = 0;
    bool m_switchingBack = false;

    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_contribuinte = nullptr;
    QWidget *m_geral = nullptr;
    QWidget *m_estabelecimento = nullptr;
    QStatusBar *m_status = nullptr;
    QLabel *m_topInscricao = nullptr;
    QPushButton *m_sair = nullptr;
    QPushButton *m_calculadora = nullptr;
    QPushButton *m_retornar = nullptr;
    QPushButton *m_verErros = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_alterar = nullptr;
    QPushButton *m_btContabilista = nullptr;
    QPushButton *m_btResponsavel = nullptr;
    QPushButton *m_btDaeqv = nullptr;

    QLineEdit *m_inscricao = nullptr;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_nomePropr = nullptr;
    QLineEdit *m_endCpf = nullptr;
    QLineEdit *m_nire = nullptr;
    QComboBox *m_formaEntrega = nullptr;
    QComboBox *m_regime = nullptr;
    QGroupBox *m_zivBox = nullptr;
    QWidget *m_panelBox = nullptr;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_ano = nullptr;
    QLabel *m_mesILabel = nullptr;
    QComboBox *m_mesI = nullptr;
    QLabel *m_mesFLabel = nullptr;
    QComboBox *m_mesF = nullptr;
    QLabel *m_justificativaLabel = nullptr;
    QComboBox *m_justificativa = nullptr;
    QWidget *m_mudanca = nullptr;
    QLineEdit *m_anoMudanca = nullptr;
    QComboBox *m_mesMudanca = nullptr;
    QGroupBox *m_retificadoraBox = nullptr;
    QButtonGroup *m_retificadora = nullptr;
    QGroupBox *m_daeqvBox = nullptr;
    QLineEdit *m_daeqv = nullptr;
    QGroupBox *m_escritaBox = nullptr;
    QButtonGroup *m_escrita = nullptr;
    QLineEdit *m_ieMatriz = nullptr;
    QGroupBox *m_outraEmpresaBox = nullptr;
    QButtonGroup *m_outraEmpresa = nullptr;
    QLineEdit *m_inscOutra = nullptr;

    QComboBox *m_tipoLogradouro = nullptr;
    QComboBox *m_tipoBairro = nullptr;
    QLineEdit *m_bairro = nullptr;
    QComboBox *m_municipio = nullptr;
    QLineEdit *m_uf = nullptr;
    QLineEdit *m_cep = nullptr;
    QComboBox *m_contabilista = nullptr;
    QComboBox *m_responsavel = nullptr;

    UnsavedInputGuard *m_guard = nullptr;
};

} // namespace zul
