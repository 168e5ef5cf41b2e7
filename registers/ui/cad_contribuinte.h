#pragma once
// TCad_Contribuinte, the taxpayer register: the record template with the taxpayer's fields above
// four pages (mailing address, establishment or property, specifications, responsibles), laid
// out by the kind of taxpayer, a search panel, and the fields each program shows. The rules run
// in ContribuinteEditor when the template posts.

#include "registers/commonstore.h"
#include "registers/rules/contribuinteeditor.h"
#include "runtime/ui/utemplate.h"

#include <QSet>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zul {

class PainelBusca;

class TCad_Contribuinte : public TFtemplate
{
    Q_OBJECT
public:
    // `programa`: the running program's title, for its rules and its fields ("ZUL_Mod", "ZIV");
    // empty takes the application name.
    TCad_Contribuinte(const RuleContext &ctx, Dialogs &dialogs, const QString &programa = QString(),
                      QWidget *parent = nullptr);
    ~TCad_Contribuinte() override;

    ContribuinteEditor &editor() { return m_editor; }
    RecordSet &registros() { return m_records; }

    // The register's modes of sibling modules; all false in the shell and in ZIV.
    bool HabilitaProdutor = false;
    bool HabilitaContribuinte = false;
    bool HabilitaRevenda = false;
    bool HabilitaPecuarista = false;
    // The number of the taxpayer last saved or returned with; cleared on a new row and on cancel.
    QString CancelaContrib;

    // Lays the screen out for the current record's kind.
    void HabilitaPanel();
    // Hides the controls the program does not show, by the field-visibility matrix.
    void HabilitaDesabilitaControles(const QString &modulo, const QString &tabela);

    PainelBusca *busca() const { return m_busca; }
    QTabWidget *paginas() const { return m_paginas; }
    QWidget *paginaCorrespondencia() const { return m_pgCorrespondencia; }
    QWidget *paginaEstabelecimento() const { return m_pgEstabelecimento; }
    QWidget *paginaEspecificacoes() const { return m_pgEspecificacoes; }
    QWidget *paginaResponsaveis() const { return m_pgResponsaveis; }
    QLineEdit *numero() const { return m_numero; }
    QLineEdit *nome() const { return m_nome; }
    // "&Município" (mailing and establishment), "C&ontabilista Responsável ", "Res&ponsável Empresa".
    QPushButton *botaoMunicipio() const { return m_btMunicipio; }
    QPushButton *botaoMunicipioEstab() const { return m_btMunicipioEstab; }
    QPushButton *botaoContabilista() const { return m_btContabilista; }
    QPushButton *botaoRespEmpresa() const { return m_btRespEmpresa; }
    // The register a button opens, before it is shown (tests pick a row in it).
    std::function<void(TFtemplate &registro)> aoAbrirRegistro;
    QButtonGroup *tipo() const { return m_tipo; }
    // Whether a page is offered for the current kind.
    bool paginaVisivel(QWidget *page) const;

public Q_SLOTS:
    void FormShow() override;
    void btConsultaSimplesClick() override;
    void btIncluirClick() override;
    void btAlterarClick() override;
    void btExcluirClick() override;
    bool btGravarClick() override;
    void btCancelarClick() override;
    void btSairClick() override;

protected:
    void focarCampo(QWidget *control) override;

private:
    void montarTopo(QWidget *parent);
    QWidget *montarCorrespondencia();
    QWidget *montarEstabelecimento();
    QWidget *montarEspecificacoes();
    QWidget *montarResponsaveis();
    void carregarListas();
    void mostrar(QWidget *control, bool visible);
    void mostrarPagina(QWidget *page, bool visible);
    void saiuDoNumero();
    void camposSomenteLeitura(bool readOnly);
    // The buttons beside the municipality and responsible lists: open that register to pick or
    // add a row, and take the choice into the taxpayer being edited.
    enum class Registro { Municipio, MunicipioEstab, Contabilista, RespEmpresa };
    QPushButton *botaoRegistro(QGridLayout *grid, int row, int col, const QString &caption, Registro registro);
    void abrirRegistro(Registro registro);
    void ajustarBotoesRegistro();

    RuleContext m_ctx;
    ContribuinteEditor m_editor;
    RecordSet m_records;
    TDM_Comuns m_comuns;

    PainelBusca *m_busca = nullptr;
    QTabWidget *m_paginas = nullptr;
    QWidget *m_pgCorrespondencia = nullptr, *m_pgEstabelecimento = nullptr, *m_pgEspecificacoes = nullptr,
            *m_pgResponsaveis = nullptr;
    QLineEdit *m_numero = nullptr, *m_nome = nullptr, *m_nomePropr = nullptr, *m_endCpf = nullptr,
              *m_nire = nullptr, *m_uf = nullptr, *m_ufEstab = nullptr, *m_inscOutra = nullptr,
              *m_ieMatriz = nullptr;
    QButtonGroup *m_tipo = nullptr, *m_tipoCpfCnpj = nullptr, *m_outraEmpresa = nullptr,
                 *m_escrita = nullptr;
    QGroupBox *m_grupoTitular = nullptr, *m_grupoTipo = nullptr;
    QWidget *m_tipoTitular = nullptr, *m_outraEmpresaBox = nullptr, *m_escritaBox = nullptr;
    QComboBox *m_logradouro = nullptr, *m_bairro = nullptr, *m_municipio = nullptr, *m_logradouroEstab = nullptr,
              *m_bairroEstab = nullptr, *m_municipioEstab = nullptr, *m_agenfa = nullptr, *m_formaEntrega = nullptr,
              *m_regime = nullptr, *m_respEmpresa = nullptr, *m_contabilista = nullptr;
    QPushButton *m_btMunicipio = nullptr, *m_btMunicipioEstab = nullptr, *m_btContabilista = nullptr,
                *m_btRespEmpresa = nullptr;
    QSet<QWidget *> m_ocultosPeloPrograma;
};

} // namespace zul
