#pragma once
// What the smaller registers (accountants, legal representatives, municipalities, senders and
// receivers) share on top of the record template: the search panel above the toolbar, the fields
// read-only while browsing and editable while a record is typed, the key locked when a record is
// changed, a new record straight away when the caller asked for one (`incluir`), and lists of
// the reference tables refreshed each time the screen is shown.

#include "registers/commonstore.h"
#include "runtime/recordset.h"
#include "runtime/ui/utemplate.h"

#include <functional>
#include <memory>

class QGridLayout;
class QLineEdit;

namespace zul {

class PainelBusca;
class RecordEditor;

class TCadastroBase : public TFtemplate
{
    Q_OBJECT
public:
    TCadastroBase(std::unique_ptr<RecordEditor> editor, const QSqlDatabase &db, Dialogs &dialogs,
                  QWidget *parent = nullptr);
    ~TCadastroBase() override;

    RecordSet &registros() { return *m_records; }
    RecordEditor *editorDoCadastro() const { return m_editor.get(); }
    PainelBusca *busca() const { return m_busca; }
    // The grid of the detail page the fields are laid on.
    QGridLayout *campos() const { return m_campos; }

public Q_SLOTS:
    void FormShow() override;
    void btIncluirClick() override;
    void btAlterarClick() override;
    void btExcluirClick() override;
    bool btGravarClick() override;
    void btCancelarClick() override;

protected:
    // Puts the search panel on top with its choices.
    void criarBusca(const QString &titulo, const QString &dica, const QStringList &opcoes,
                    const QStringList &campos, int padrao);
    // The key field, read-only while a stored record is changed; the field focused on Incluir and
    // the one on Alterar.
    QLineEdit *m_chave = nullptr;
    QWidget *m_focoIncluir = nullptr;
    QWidget *m_focoAlterar = nullptr;
    // Fields never typed into (filled from another choice).
    QList<QLineEdit *> m_sempreLeitura;
    // Refills the screen's lists (municipalities, street types...) before each showing.
    std::function<void()> m_carregarListas;
    // Adjusts the fields for the current record (after every move, save or cancel).
    virtual void ajustarCampos() {}
    void camposSomenteLeitura(bool readOnly);

    TDM_Comuns m_comuns;

private:
    std::unique_ptr<RecordEditor> m_editor;
    std::unique_ptr<RecordSet> m_records;
    PainelBusca *m_busca = nullptr;
    QGridLayout *m_campos = nullptr;
};

} // namespace zul
