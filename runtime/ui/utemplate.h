#pragma once
// TFtemplate, the record-editing screen every register of the suite is built on: a grid of all
// records, a detail page with the record's fields, a toolbar for moving and for Incluir, Alterar,
// Excluir, Gravar, Cancelar, Retornar and Sair, a legend of the keyboard shortcuts and a status
// bar. A register derives from it, lays its fields on `pagina1`, binds each field to a column
// with bind() and hands it the register's RecordSet; the register's rules run in the RecordSet's
// editor when Gravar posts.
//
// The screen has two views (grid, detail) and two modes (browsing, editing); both live only in
// the enabled and visible states of the buttons and panels, as the user sees them.

#include "runtime/recordset.h"
#include "runtime/rule.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolButton;

namespace zul {

class Dialogs;
class RecordTableModel;

class TFtemplate : public QDialog
{
    Q_OBJECT
public:
    // The result of a screen left with "Sair" answered Yes: the caller ends the program.
    static constexpr int kSairDoSistema = 100;

    explicit TFtemplate(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TFtemplate() override;

    // The records the screen edits (not owned). The grid follows them.
    void setDataSet(RecordSet *records);
    RecordSet *dataSet() const { return m_records; }
    Dialogs &dialogs() const { return m_dialogs; }
    RecordTableModel *gridModel() const { return m_model; }

    // Binds an edit control to a column: it shows the current record and writes into the record
    // being edited as the user types. Radio groups store the value of the checked button
    // (`values` in the order of the buttons' ids); a check box stores `on` or `off`.
    void bind(QLineEdit *edit, const QString &field);
    void bind(QComboBox *combo, const QString &field); // the items' data are the stored values
    void bind(QButtonGroup *group, const QString &field, const QStringList &values);
    void bind(QCheckBox *check, const QString &field, const QVariant &on, const QVariant &off);
    // The control bound to `field`, or null.
    QWidget *controlOf(const QString &field) const;
    // Shows the refusal's message (unless a question already told the user) and puts the focus
    // on its field.
    void mostrarRecusa(const Refusal &refusal);
    // Reloads the bound controls from the current record.
    void atualizarCampos();
    // The catalogue message the status bar shows while `control` has the focus (0: none).
    void setDica(QWidget *control, int message);
    QString statusText() const;

    // Set by the caller before showing: `incluir` opens a register straight into Incluir,
    // `fechar` puts it in picker mode (choosing a row closes it). The template reads neither.
    bool incluir = false;
    bool fechar = false;

    // --- The components ---------------------------------------------------------------------
    QWidget *ScrollBox1 = nullptr;
    QStatusBar *msgStatus = nullptr;
    QFrame *pagina1 = nullptr;
    QTableView *DBGrid = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *LabelConDet = nullptr, *Label2 = nullptr;
    QLabel *Label23 = nullptr, *Label13 = nullptr;
    QLabel *Label24 = nullptr, *Label14 = nullptr;
    QLabel *Label25 = nullptr, *Label15 = nullptr;
    QLabel *Label26 = nullptr, *Label17 = nullptr;
    QLabel *Label27 = nullptr, *Label16 = nullptr;
    QWidget *Panel2 = nullptr;
    QToolButton *btPrimeiro = nullptr, *btAnterior = nullptr, *btProximo = nullptr, *btUltimo = nullptr;
    QToolButton *btConsultaSimples = nullptr, *btConsultaGrid = nullptr;
    QToolButton *btIncluir = nullptr, *btAlterar = nullptr, *btExcluir = nullptr;
    QToolButton *btGravar = nullptr, *btCancelar = nullptr;
    QToolButton *BtSairGeral = nullptr, *btSair = nullptr;

    // Where a derived screen puts things above the toolbar's row (a search panel).
    QWidget *areaSuperior() const { return m_top; }

public Q_SLOTS:
    virtual void FormShow();
    virtual void btConsultaSimplesClick();
    virtual void btConsultaGridClick();
    virtual void btIncluirClick();
    virtual void btAlterarClick();
    virtual void btExcluirClick();
    // True when the record was stored.
    virtual bool btGravarClick();
    virtual void btCancelarClick();
    virtual void btPrimeiroClick();
    virtual void btAnteriorClick();
    virtual void btProximoClick();
    virtual void btUltimoClick();
    virtual void btSairClick();
    virtual void BtSairGeralClick();
    // A double click or Enter in the grid.
    virtual void DBGridDblClick();

Q_SIGNALS:
    // The user answered Yes to leaving the program.
    void sairDoSistema();

protected:
    // Puts the focus on a control of the detail page, showing the page of a derived screen
    // that holds it first.
    virtual void focarCampo(QWidget *control);
    // A key typed in the grid other than Enter (picker mode of derived screens); true when the
    // screen took it.
    virtual bool DBGridKeyPress(QKeyEvent *event);
    // A refusal a screen raises before the rules run (a character the delivery file cannot
    // carry), or none.
    virtual RuleResult verificarAntesDeGravar();

    void setStatusText(const QString &text);
    void statusMensagem91();
    // The modes and the rule for an empty register, applied to the buttons.
    void modoNavegacao();
    void modoEdicao();
    void regraVazia();
    // Shows "Consul&tar" or "De&talhes" in their shared place and hides the other.
    void mostrarConsultaGrid(bool enabled);
    void mostrarConsultaSimples();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        std::function<QVariant()> get;
        std::function<void(const QVariant &)> set;
    };
    void addBinding(QWidget *control, const QString &field, std::function<QVariant()> get,
                    std::function<void(const QVariant &)> set);
    void controlChanged(QWidget *control);
    void comecarEdicao(bool inserir);
    void loadFields(const QStringList &only);
    void syncGrid();
    void legendClicked(QLabel *label);
    QToolButton *makeButton(const QString &name, const QString &text, const QString &hint);

    Dialogs &m_dialogs;
    QPointer<RecordSet> m_records;
    RecordTableModel *m_model = nullptr;
    QWidget *m_top = nullptr;
    QList<Binding> m_bindings;
    QHash<QWidget *, int> m_dicas;
    bool m_loading = false;
};

} // namespace zul
