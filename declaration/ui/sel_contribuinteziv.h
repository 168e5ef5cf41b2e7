#pragma once
// The declaration list screen: the taxpayers of the state, the declarations of the selected one
// with their status, and the doors to a declaration: create, open, delete. Opening and deleting
// follow the declaration's status and its place in the delivery queue (DeclarationLifecycle);
// the declaration itself is edited inside an edit visit that is kept or dropped whole.

#include "declaration/store/zivstore.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;

namespace zul {

class DeclarationListModel;
class Dialogs;
class EditVisit;
class TaxpayerListModel;

class TSel_ContribuinteZiv : public QDialog
{
    Q_OBJECT
public:
    // The result of exec() when the user chose to end the application ("&Sair", Yes to 86).
    static constexpr int kSairDoSistema = 100;
    static constexpr int kHelpContext = 500;

    // `db` is the module's connection to the data folder; `dirDados` is where edit visits attach
    // it; the generated files of a declaration live in `dirArquivos`.
    TSel_ContribuinteZiv(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                         const QString &dirArquivos, QWidget *parent = nullptr);
    ~TSel_ContribuinteZiv() override;

    bool readOnly() const { return m_readOnly; }
    TaxpayerListModel *taxpayerModel() const { return m_taxpayers; }
    DeclarationListModel *declarationModel() const { return m_declarations; }
    QTableView *taxpayerView() const { return m_taxpayerView; }
    QTableView *declarationView() const { return m_declarationView; }
    QLineEdit *searchBox() const { return m_search; }
    QRadioButton *byInscricao() const { return m_byInscricao; }
    QStatusBar *statusBar() const { return m_status; }
    QPushButton *button(const QString &text) const;

    // The selected declaration; empty key when none.
    DeclarationKey currentDeclaration() const;
    QString currentTaxpayer() const;

public Q_SLOTS:
    void novaZiv();
    void movimento();
    void excluirZiv();
    void sair();
    void buscar();
    void primeiro();
    void anterior();
    void proximo();
    void ultimo();
    // Rereads both lists and goes back to the same taxpayer (and declaration, when given).
    void releituraDasListas(const DeclarationKey &select = DeclarationKey());

Q_SIGNALS:
    // Raised while a declaration's screen is shown, lowered when it closes.
    void entryScreenShown(bool shown);

private:
    enum class Visit { New, Edit, ReadOnly };
    void runEntryScreen(EditVisit &visit, Visit kind, const DeclarationKey &key);
    // Rereads the taxpayer list; a failed read is shown, never taken for an empty register.
    void reloadTaxpayers(ZivStore::SearchMode mode, const QString &prefix);
    void taxpayerChanged();
    void goToTaxpayer(int row);
    void clearFilterWhenBlank();
    void reloadDeclarations(const DeclarationKey &select);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QString m_dirDados;
    QString m_dirArquivos;
    ZivStore m_store;
    bool m_readOnly = false;
    bool m_filtered = false;

    TaxpayerListModel *m_taxpayers = nullptr;
    DeclarationListModel *m_declarations = nullptr;
    QTableView *m_taxpayerView = nullptr;
    QTableView *m_declarationView = nullptr;
    QLineEdit *m_search = nullptr;
    QRadioButton *m_byInscricao = nullptr;
    QRadioButton *m_byNome = nullptr;
    QStatusBar *m_status = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace zul
