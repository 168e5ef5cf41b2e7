#pragma once
// The amending screen: pick a taxpayer and tick the declaration to amend, "&Informar Dados da
// ZIV Retificadora" opens the panel of the new header (the period shown, the kind it stands for,
// the justification when the period needs one), and "&Retificar ZIV Selecionada" stores the
// retifying declaration with a copy of every section row of the amended one, or shows why not
// and puts the focus back on the field concerned. The lists stay frozen while the panel is open.

#include "declaration/import/retificadora.h"
#include "declaration/store/zivstore.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zul {

class Dialogs;

class TSel_Retificadora : public QDialog
{
    Q_OBJECT
public:
    TSel_Retificadora(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent = nullptr);

    QTableWidget *taxpayers() const { return m_taxpayers; }
    QTableWidget *declarations() const { return m_declarations; }
    QGroupBox *panel() const { return m_panel; }
    QPushButton *button(const QString &text) const;
    QLineEdit *searchEdit() const { return m_search; }
    QComboBox *tipoSubstituta() const { return m_substituta; }
    QComboBox *justificativa() const { return m_justificativa; }
    QLineEdit *anoMudanca() const { return m_anoMudanca; }
    QLineEdit *mesMudanca() const { return m_mesMudanca; }
    QWidget *justificativaBox() const { return m_justificativaBox; }
    QWidget *mudancaBox() const { return m_mudancaBox; }

    // Moves to the taxpayer of `inscricao` and ticks its declaration `key` (tests, and the move
    // after a successful amendment).
    bool selectTaxpayer(const QString &inscricao);
    bool tick(const DeclarationKey &key);
    QList<DeclarationKey> tickedKeys() const;

public Q_SLOTS:
    void informarDados();
    void retificar();
    void cancelar();
    // Moves to the first taxpayer whose registration (or name) begins with the search text.
    void buscar();

private:
    void loadTaxpayers();
    void loadDeclarations();
    void updateJustificativa();
    void setEntering(bool entering);
    QWidget *fieldWidget(const QString &field) const;

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    ZivStore m_store;
    Retificadora m_retificadora;
    RetificadoraDados m_draft;
    QList<ZivStore::TaxpayerRow> m_rows;
    QList<ZivStore::DeclarationRow> m_decls;

    QLineEdit *m_search = nullptr;
    QRadioButton *m_porInscricao = nullptr;
    QRadioButton *m_porNome = nullptr;
    QLabel *m_nomeAtual = nullptr;
    QTableWidget *m_taxpayers = nullptr;
    QTableWidget *m_declarations = nullptr;
    QList<QPushButton *> m_navigation;
    QGroupBox *m_panel = nullptr;
    QLineEdit *m_ano = nullptr;
    QLineEdit *m_mesI = nullptr;
    QLineEdit *m_mesF = nullptr;
    QLabel *m_mesILabel = nullptr;
    QLabel *m_mesFLabel = nullptr;
    QComboBox *m_tipo = nullptr;
    QComboBox *m_substituta = nullptr;
    QWidget *m_justificativaBox = nullptr;
    QComboBox *m_justificativa = nullptr;
    QWidget *m_mudancaBox = nullptr;
    QLineEdit *m_anoMudanca = nullptr;
    QLineEdit *m_mesMudanca = nullptr;
    QPushButton *m_informar = nullptr;
    QPushButton *m_retificar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_retornar = nullptr;
};

} // namespace zul
