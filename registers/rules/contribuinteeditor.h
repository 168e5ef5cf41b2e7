#pragma once
// The taxpayer register ("Contribuinte") without its window: the record rules a taxpayer must
// pass before it is stored, in their fixed order, and the save that writes the taxpayer, its
// address holder's row ("Endereco") and the status reset of its validated declarations in one
// transaction. The register screen, `zulctl taxpayer add` and the tests drive this same object.
//
// Some rules depend on the running program: "ZUL_Mod" (the shell) and "ZIV" (the declaration
// module) check different fields. The program is the application name unless set otherwise
// (tests set it). Any other program runs only the rules all programs share.
//
// A refusal names the catalogue message, its arguments and the column to focus; the screen shows
// the page that column is on (pageOf). Values the rules set (a number padded with zeros, the
// mailing address copied to the establishment when the kind is missing, a cleared field) are
// written back into the caller's row even when the save is refused, as the user then sees them.

#include "registers/contribuintestore.h"
#include "registers/municipiostore.h"
#include "runtime/recordeditor.h"

namespace zul {

class ContribuinteEditor : public RecordEditor
{
public:
    // `programa` is the running program's title ("ZUL_Mod", "ZIV"); empty takes the application
    // name.
    explicit ContribuinteEditor(const RuleContext &ctx, const QString &programa = QString());

    void setPrograma(const QString &programa) { m_programa = programa; }
    QString programa() const { return m_programa; }

    // A number a caller hands over for the next new row (cleared after every successful save).
    QString CadastroInsc;

    // The kinds of taxpayer the rules and the screen layout tell apart.
    enum class Tipo { Produtor, EmpresaIE, OutraIE, CNPJ, CPF, OI, Nenhum };
    // The kind of a row, from `Con_Tipo` and the number (compared as text: a producer lies
    // strictly between "285000000" and "290000000", a company between "280000000" and
    // "285000000").
    static Tipo tipoDe(const Row &row);

    // The four pages of the register screen, for placing a refused field.
    enum class Pagina { Topo, Correspondencia, Estabelecimento, Especificacoes, Responsaveis };
    static Pagina pageOf(const QString &field);

    // How the screen was opened: the general register of the shell and of ZIV, or one of the
    // restricted registers of sibling modules.
    enum class Modo { Geral, Produtor, ProdutorLimitado, Empresa, Revenda };
    // The screen's own check when "Gravar" is pressed, before the rules: an empty number is
    // refused with 1408; a producer register takes numbers strictly between "2850000000" and
    // "2900000000" only (476), a company or reseller register between "280000000" and
    // "285000000" (579), compared as text.
    static RuleResult checkGravar(const Row &row, Modo modo);

    // --- RecordEditor ---------------------------------------------------------------------------
    QString table() const override { return QStringLiteral("Contribuinte"); }
    QStringList keyFields() const override { return {QStringLiteral("Con_IECNPJCPF")}; }
    std::optional<QList<Row>> rows(QString *error) override;
    // Number from CadastroInsc, kind "IE", address holder kind "CPF", reseller flag off.
    Row newRecord() override;
    // A municipality chosen sets the state and, for a single-code municipality, the postal code
    // (locked); district type "CTO" empties and locks the district; "N" for the centralising
    // establishment clears its registration, bookkeeping other than "D" clears the head office.
    FieldChange fieldChanged(Row &row, const QString &field) override;
    // The rules, then one transaction: the taxpayer (insert, or replacing the stored row whose
    // number `original` holds), its address holder's row when the holder rule placed one, and
    // the status of its validated ZIV (and DUQ) declarations back to "?". A failed write is
    // refused with 33 and leaves nothing written. After the save, information 1410 when the
    // delivery queue holds an undelivered file of the number.
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // Refused with 52 while any declaration, invoice or sibling-module record names the number.
    RuleResult remove(const Row &row) override;

    // The rules alone, in their order, without writing. *endereco receives the address holder's
    // row the save must insert or replace (or nullopt).
    RuleResult check(Row &row, bool inserting, std::optional<Row> *endereco, const QString &originalNumber = {});

private:
    RuleResult regrasZulMod(Row &row, Tipo tipo, bool *posicionarEndereco);
    RuleResult regrasZiv(Row &row);
    RuleResult validaSalvaEndereco(Row &row, bool *posicionarEndereco);
    RuleResult validaCPFCNPJ(Row &row);
    RuleResult validaNire(const Row &row);
    RuleResult validaFones(const Row &row, bool obrigatorio);
    RuleResult validaEnderecoCorrespondencia(Row &row, bool municipioObrigatorio);
    RuleResult validaEnderecoEstabelecimento(Row &row, bool obrigatorio, bool municipioObrigatorio);
    RuleResult validaFormaEntrega(const Row &row, bool obrigatorio);
    RuleResult validaOutraEmpresa(Row &row, bool obrigatorio);
    RuleResult validaEscritaFiscal(Row &row);
    RuleResult perguntar1103();

    RuleContext m_ctx;
    QString m_programa;
    ContribuinteStore m_store;
    MunicipioStore m_municipios;
};

} // namespace zul
