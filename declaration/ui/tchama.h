#pragma once
// The main window of the declaration module ZIV: the module main form with the module's menu.
// It holds the module's connection to the data folder and its message catalogue.

#include "registers/database.h"
#include "runtime/mensagem.h"
#include "runtime/ui/qtdialogs.h"
#include "runtime/ui/zulmoduleform.h"

namespace zul {

class TSel_ContribuinteZiv;

class Tchama : public TZULModuleForm
{
    Q_OBJECT
public:
    explicit Tchama(QWidget *parent = nullptr);
    ~Tchama() override;

    // Opens the data folder's database (DirDados) and reads the message catalogue.
    bool abrirBanco(QString *error);
    QSqlDatabase db() const { return m_database.db(); }
    Dialogs &dialogs() { return m_dialogs; }

    // Raised while a declaration's screen is shown (the validation screen reads it).
    bool telaDeMovimentoAberta() const { return m_entryScreen; }

public Q_SLOTS:
    // "Cadastro" > "ZIV": the declaration list, modal.
    void cadastroZiv();
    // "Rotina" > "Validar ZIVs" and "Gerar ZIVs": the selection screens, modal.
    void validarZivs();
    void gerarZivs();
    // "Rotina" > "Importar" > "Contribuinte - TXT", "ZIV - TXT", "Arquivo gerado pelo sistema
    // ZIV", and "Rotina" > "Retificar ZIV": modal.
    void importarContribuintes();
    void importarDados();
    void importarArquivo();
    void retificarZiv();
    // "Rotina › Exportação": the declaration export.
    void exportarZivs();
    // "Relatório › ZIV": the declaration print's selection screen, modal.
    void relatorioZiv();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Database m_database;
    MessageCatalogue m_catalogue;
    QtDialogs m_dialogs;
    TSel_ContribuinteZiv *m_list = nullptr;
    bool m_entryScreen = false;
};

} // namespace zul
