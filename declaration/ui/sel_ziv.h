#pragma once
// The declaration print's selection screen TSel_Ziv: the taxpayers, the declarations of the
// current one, a search that filters the taxpayers on what is typed (a bound value, never part
// of a statement), the record buttons, and " &ZIV ", which prints the current declaration as one
// composite report in the preview (on the program's printer, or to a PDF file from there).

#include "declaration/store/declarationkey.h"
#include "runtime/report/report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zul {

class Dialogs;

class TSel_Ziv : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;

    TSel_Ziv(const QSqlDatabase &db, Dialogs &dialogs, QWidget *parent = nullptr);

    QTableWidget *taxpayers() const { return m_taxpayers; }
    QTableWidget *declarations() const { return m_declarations; }
    QLineEdit *searchEdit() const { return m_search; }
    QRadioButton *porInscricao() const { return m_porInscricao; }
    QLabel *nomeAtual() const { return m_nome; }
    QPushButton *button(const QString &text) const;

    DeclarationKey currentDeclaration() const;

    // Prints the current declaration: the composite report in the preview. Does nothing while a
    // print is under way.
    void imprimir();
    // Where the pages go; the preview unless a test puts something else here.
    std::function<void(const QList<report::Report> &)> onPreview;

public Q_SLOTS:
    void buscar();
    void primeiro();
    void anterior();
    void proximo();
    void ultimo();
    void sair();

private:
    // Reads the taxpayers with the search in force; false (told) when they cannot be read.
    bool carregarContribuintes(const QString &texto, bool porInscricao);
    void contribuinteMudou();
    void irPara(int row);
    void limparFiltroSeVazio();
    QString inscricaoAtual() const;
    // The whole list again, on `inscricao` (the first taxpayer when it is not there).
    void todosEm(const QString &inscricao);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    QList<QSqlRecord> m_rowsContribuintes;
    QList<QSqlRecord> m_rowsDeclaracoes;
    bool m_filtrado = false;
    bool m_imprimindo = false;

    QTableWidget *m_taxpayers = nullptr;
    QTableWidget *m_declarations = nullptr;
    QLineEdit *m_search = nullptr;
    QRadioButton *m_porInscricao = nullptr;
    QRadioButton *m_porNome = nullptr;
    QLabel *m_nome = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace zul
