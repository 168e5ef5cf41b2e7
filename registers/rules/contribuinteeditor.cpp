/*
 * Runs the taxpayer register's record rules and writes an accepted record through
 * ContribuinteStore. check applies the shared rules in a fixed order, then the rule set chosen by
 * the running program name (ZUL_Mod or ZIV, compared case-insensitively), and stops at the first
 * refusal. post calls check and, on success, hands the row, the original number and any address
 * holder row to the store in one save call. The rules pad, clear and copy values straight into the
 * caller's row, so a refused row still carries them. fieldChanged gives the screen the same
 * clearing and locking while the user edits.
 */
#include "registers/rules/contribuinteeditor.h"

#include "registers/rules/fieldrules.h"
#include "runtime/validators.h"

#include <QCoreApplication>
#include <QSet>

namespace zul {

using namespace cadastro;

namespace {

// Column names used by several rules: the taxpayer number, its kind, the address holder's number
// and the holder's kind.
const QString kNumero = QStringLiteral("Con_IECNPJCPF");
const QString kTipo = QStringLiteral("Con_Tipo");
const QString kEndCpf = QStringLiteral("End_CPF");
const QString kTipoEnd = QStringLiteral("Con_TipoCPFCNPJ");
// Con_UF value that step 7 of check treats as this state, where an "OI" taxpayer may not be
// located.
const QString kUFLocal = QStringLiteral("QV");

// Turns an ASCII field name into a QString, so the static sets and inserts below use QString keys.
QString f(const char *name) { return QLatin1String(name); }

// The establishment receives the mailing address when the kind is missing (mailing -> establishment).
const std::pair<const char *, const char *> kCopiaEstabelecimento[] = {
    {"TipLog_Codigo", "TipLog_CodigoEstab"}, {"Con_Logradouro", "Con_LogradouroEstab"},
    {"Con_Numero", "Con_NumeroEstab"},       {"Con_Complemento", "Con_ComplementoEstab"},
    {"TipBai_Codigo", "Tip_Bai_CodigoEstab"}, {"Con_Bairro", "Con_BairroEstab"},
    {"Con_CEP", "Con_CEPEstab"},             {"Mun_Endereco", "Mun_Propriedade"},
    {"Con_UF", "Con_UFEstab"},               {"Con_Email", "Con_EmailEstab"},
    {"Con_CxPostal", "Con_CxPostalEstab"},
};

// The address holder's row takes the taxpayer's mailing address and telephones (taxpayer -> Endereco).
const std::pair<const char *, const char *> kCopiaEndereco[] = {
    {"TipLog_Codigo", "TipLog_Codigo"}, {"Con_Logradouro", "End_Logradouro"}, {"Con_Numero", "End_Numero"},
    {"Con_Complemento", "End_Complemento"}, {"TipBai_Codigo", "TipBai_Codigo"}, {"Con_Bairro", "End_Bairro"},
    {"Con_CEP", "End_CEP"},             {"Mun_Endereco", "Mun_Codigo"},      {"Con_UF", "End_UF"},
    {"Con_DDDFone", "End_DDDFone"},     {"Con_Fone", "End_Fone"},            {"Con_DDDFax", "End_DDDFax"},
    {"Con_FAX", "End_Fax"},             {"Con_Email", "End_Email"},
};

// A state registration of this state in a field of its own (head office, centralising
// establishment): required, nine characters, prefix "28", check digit.
RuleResult inscricaoDoEstado(const QString &value, const QString &field, int vazia)
{
    // An empty value takes the caller's own message (630 for the centralising establishment, 1105
    // for the head office); every other failure uses 53 or 54.
    if (value.isEmpty())
        return Refusal::of(vazia, field);
    // A wrong length shares message 54 with a bad check digit.
    if (value.size() != 9)
        return Refusal::of(54, field);
    if (!value.startsWith(QLatin1String("28")))
        return Refusal::of(53, field);
    // The check digit covers the seven characters after the prefix: "281234567" hands "1234567" to
    // ChkINSC.
    if (!ChkINSC(value.mid(2, 7)))
        return Refusal::of(54, field);
    return std::nullopt;
}

} // namespace

// An empty program name falls back to the application name; the taxpayer and municipality stores
// both work on the context's database.
ContribuinteEditor::ContribuinteEditor(const RuleContext &ctx, const QString &programa)
    : m_ctx(ctx)
    , m_programa(programa.isEmpty() ? QCoreApplication::applicationName() : programa)
    , m_store(ctx.db)
    , m_municipios(ctx.db)
{
}

ContribuinteEditor::Tipo ContribuinteEditor::tipoDe(const Row &row)
{
    const QString tipo = texto(row, kTipo);
    const QString n = texto(row, kNumero);
    if (tipo == QLatin1String("IE")) {
        // Bounds are exclusive and compared as text, so "285000000" itself is neither producer nor
        // company and falls to OutraIE, as does an IE such as "270000000".
        if (n > QLatin1String("285000000") && n < QLatin1String("290000000"))
            return Tipo::Produtor;
        if (n > QLatin1String("280000000") && n < QLatin1String("285000000"))
            return Tipo::EmpresaIE;
        return Tipo::OutraIE;
    }
    if (tipo == QLatin1String("CNPJ"))
        return Tipo::CNPJ;
    if (tipo == QLatin1String("CPF"))
        return Tipo::CPF;
    if (tipo == QLatin1String("OI"))
        return Tipo::OI;
    return Tipo::Nenhum;
}

ContribuinteEditor::Pagina ContribuinteEditor::pageOf(const QString &field)
{
    // The sets are built once; a field in none of them, such as the number, the name or the
    // telephones, lands on the top page.
    static const QSet<QString> correspondencia = {
        f("TipLog_Codigo"), f("Con_Logradouro"), f("Con_Numero"), f("Con_Complemento"), f("TipBai_Codigo"),
        f("Con_Bairro"),    f("Mun_Endereco"),   f("Con_UF"),     f("Con_CEP"),         f("Con_Email"),
        f("Con_CxPostal")};
    static const QSet<QString> estabelecimento = {
        f("TipLog_CodigoEstab"), f("Con_LogradouroEstab"), f("Con_NumeroEstab"), f("Con_ComplementoEstab"),
        f("Tip_Bai_CodigoEstab"), f("Con_BairroEstab"),    f("Mun_Propriedade"), f("Con_UFEstab"),
        f("Con_CEPEstab"),       f("Con_EmailEstab"),      f("Con_CxPostalEstab"), f("Age_Codigo")};
    static const QSet<QString> especificacoes = {f("Con_FormaEntrega"), f("Con_RegICMS"), f("Con_EscritaFiscal"),
                                                 f("Con_OutraEmpresa"), f("Con_InscOutra"), f("Con_IEMatriz")};
    static const QSet<QString> responsaveis = {f("Resp_CPF"), f("ResEmp_CPF")};
    if (correspondencia.contains(field))
        return Pagina::Correspondencia;
    if (estabelecimento.contains(field))
        return Pagina::Estabelecimento;
    if (especificacoes.contains(field))
        return Pagina::Especificacoes;
    if (responsaveis.contains(field))
        return Pagina::Responsaveis;
    return Pagina::Topo;
}

RuleResult ContribuinteEditor::checkGravar(const Row &row, Modo modo)
{
    const QString n = texto(row, kNumero);
    if (n.isEmpty())
        return Refusal::of(1408, kNumero);
    // Geral mode skips both ranges and refuses only an empty number; the range bounds are
    // exclusive.
    if ((modo == Modo::Produtor || modo == Modo::ProdutorLimitado)
        && !(n > QLatin1String("2850000000") && n < QLatin1String("2900000000")))
        return Refusal::of(476, kNumero);
    if ((modo == Modo::Empresa || modo == Modo::Revenda)
        && !(n > QLatin1String("280000000") && n < QLatin1String("285000000")))
        return Refusal::of(579, kNumero);
    return std::nullopt;
}

std::optional<QList<Row>> ContribuinteEditor::rows(QString *error)
{
    auto all = m_store.all();
    // The error text is filled only when the read fails and a pointer was given; a failed read
    // still returns nullopt without one.
    if (!all && error)
        *error = m_store.errorString();
    return all;
}

Row ContribuinteEditor::newRecord()
{
    Row r;
    // CadastroInsc may be empty, giving a new row with no number.
    r.insert(kNumero, CadastroInsc);
    r.insert(kTipo, QStringLiteral("IE"));
    r.insert(kTipoEnd, QStringLiteral("CPF"));
    r.insert(f("Nox_RevendaEmissora"), false);
    return r;
}

FieldChange ContribuinteEditor::fieldChanged(Row &row, const QString &field)
{
    // Starts empty, so a field with no dependants returns no change.
    FieldChange change;
    // Municipality fields return at once with the state and postal code changes made by
    // aplicarMunicipio.
    if (field == QLatin1String("Mun_Endereco"))
        return aplicarMunicipio(m_municipios, row, field, f("Con_UF"), f("Con_CEP"));
    if (field == QLatin1String("Mun_Propriedade"))
        return aplicarMunicipio(m_municipios, row, field, f("Con_UFEstab"), f("Con_CEPEstab"));
    if (field == QLatin1String("TipBai_Codigo") || field == QLatin1String("Tip_Bai_CodigoEstab")) {
        const QString bairro = field == QLatin1String("TipBai_Codigo") ? f("Con_Bairro") : f("Con_BairroEstab");
        // District type "CTO" empties and locks the district; any other type unlocks it without
        // refilling it.
        if (texto(row, field) == QLatin1String("CTO")) {
            row.insert(bairro, QString());
            change.readOnly << bairro;
        } else {
            change.editable << bairro;
        }
    } else if (field == QLatin1String("Con_OutraEmpresa")) {
        if (texto(row, field) == QLatin1String("N")) {
            row.insert(f("Con_InscOutra"), QString());
            change.readOnly << f("Con_InscOutra");
        } else {
            change.editable << f("Con_InscOutra");
        }
    } else if (field == QLatin1String("Con_EscritaFiscal")) {
        // Any bookkeeping value but "D", empty included, clears and locks the head office
        // registration.
        if (texto(row, field) != QLatin1String("D")) {
            row.insert(f("Con_IEMatriz"), QString());
            change.readOnly << f("Con_IEMatriz");
        } else {
            change.editable << f("Con_IEMatriz");
        }
    }
    return change;
}

RuleResult ContribuinteEditor::perguntar1103()
{
    // Only a Yes answer accepts; with no dialog object the question cannot be asked and the value
    // is refused.
    if (m_ctx.dialogs && m_ctx.dialogs->MsgSimNaoBD(1103) == Dialogs::mrYes)
        return std::nullopt;
    Refusal r = Refusal::of(1103, f("Con_FormaEntrega"));
    // Records whether the question was actually put to the user.
    r.shown = m_ctx.dialogs != nullptr;
    return r;
}

RuleResult ContribuinteEditor::validaFormaEntrega(const Row &row, bool obrigatorio)
{
    const QString forma = texto(row, "Con_FormaEntrega");
    if (obrigatorio && forma.isEmpty())
        return Refusal::of(627, f("Con_FormaEntrega"));
    // Delivery form "2" always asks question 1103, mandatory or not.
    if (forma == QLatin1String("2"))
        return perguntar1103();
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaOutraEmpresa(Row &row, bool obrigatorio)
{
    const QString outra = texto(row, "Con_OutraEmpresa");
    if (obrigatorio && outra.isEmpty())
        return Refusal::of(629, f("Con_OutraEmpresa"));
    // "N" clears the registration; "S" demands a valid registration of this state, 630 when empty;
    // any other value passes unchecked.
    if (outra == QLatin1String("N"))
        row.insert(f("Con_InscOutra"), QString());
    else if (outra == QLatin1String("S"))
        return inscricaoDoEstado(texto(row, "Con_InscOutra"), f("Con_InscOutra"), 630);
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaEscritaFiscal(Row &row)
{
    const QString escrita = texto(row, "Con_EscritaFiscal");
    // Bookkeeping is required whatever the program; only "D" needs a head office registration,
    // 1105 when it is empty.
    if (escrita.isEmpty())
        return Refusal::of(635, f("Con_EscritaFiscal"));
    if (escrita != QLatin1String("D")) {
        row.insert(f("Con_IEMatriz"), QString());
        return std::nullopt;
    }
    return inscricaoDoEstado(texto(row, "Con_IEMatriz"), f("Con_IEMatriz"), 1105);
}

RuleResult ContribuinteEditor::validaNire(const Row &row)
{
    const QString nire = texto(row, "Con_NIRE");
    if (nire.isEmpty())
        return std::nullopt;
    // An empty NIRE is accepted. Otherwise prefix "54" must pass ChkNIRE, and prefix "00" must
    // carry the taxpayer number in the next nine characters: with number "281234567",
    // "00281234567" passes. Any other prefix is refused with 633.
    const QString prefix = nire.left(2);
    const bool bad = (prefix != QLatin1String("54") && prefix != QLatin1String("00"))
                     || (prefix == QLatin1String("54") && !ChkNIRE(nire))
                     || (prefix == QLatin1String("00") && nire.mid(2, 9) != texto(row, kNumero));
    return bad ? RuleResult(Refusal::of(633, f("Con_NIRE"))) : std::nullopt;
}

RuleResult ContribuinteEditor::validaFones(const Row &row, bool obrigatorio)
{
    // When mandatory, area code and number are each required and measured in that order; otherwise
    // checarFone accepts a wholly empty pair, using the same messages and an empty focus for a
    // missing area code.
    if (obrigatorio) {
        const QString ddd = texto(row, "Con_DDDFone");
        const QString fone = texto(row, "Con_Fone");
        if (ddd.isEmpty())
            return Refusal::of(70, f("Con_DDDFone"));
        if (ddd.size() < 2)
            return Refusal::of(30, f("Con_DDDFone"));
        if (fone.isEmpty())
            return Refusal::of(19, f("Con_Fone"));
        if (fone.size() < 7)
            return Refusal::of(31, f("Con_Fone"));
    } else if (RuleResult r = checarFone(row, f("Con_DDDFone"), f("Con_Fone"), {19, 70, 30, 31, QString()})) {
        return r;
    }
    // The second telephone is always optional and uses its own messages, focusing Con_DDD2 when
    // its area code is missing.
    if (RuleResult r = checarFone(row, f("Con_DDD2"), f("Con_Fone2"), {581, 582, 625, 626, f("Con_DDD2")}))
        return r;
    // The fax pair: a short area code is named before a missing number.
    const QString dddFax = texto(row, "Con_DDDFax");
    const QString fax = texto(row, "Con_FAX");
    if (!dddFax.isEmpty() && dddFax.size() < 2)
        return Refusal::of(72, f("Con_DDDFax"));
    if (!dddFax.isEmpty() && fax.isEmpty())
        return Refusal::of(71, f("Con_FAX"));
    // Message 71 serves both halves of the pair; only the focused field differs.
    if (!fax.isEmpty() && dddFax.isEmpty())
        return Refusal::of(71, f("Con_DDDFax"));
    if (!fax.isEmpty() && fax.size() < 7)
        return Refusal::of(73, f("Con_FAX"));
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaEnderecoCorrespondencia(Row &row, bool municipioObrigatorio)
{
    const QString rua = texto(row, "Con_Logradouro");
    const QString tipoRua = texto(row, "TipLog_Codigo");
    // Street and street type must be given together or both left out.
    if (!rua.isEmpty() && tipoRua.isEmpty())
        return Refusal::of(60, f("TipLog_Codigo"));
    if (rua.isEmpty() && !tipoRua.isEmpty())
        return Refusal::of(61, f("Con_Logradouro"));
    const QString bairro = texto(row, "Con_Bairro");
    const QString tipoBairro = texto(row, "TipBai_Codigo");
    if (!bairro.isEmpty() && tipoBairro.isEmpty())
        return Refusal::of(63, f("TipBai_Codigo"));
    // A district type without a district is allowed only for "CTO", the type fieldChanged empties
    // the district for.
    if (bairro.isEmpty() && !tipoBairro.isEmpty() && tipoBairro != QLatin1String("CTO"))
        return Refusal::of(64, f("Con_Bairro"));
    if (municipioObrigatorio && vazio(row, "Mun_Endereco"))
        return Refusal::of(65, f("Mun_Endereco"));
    // The postal code, when given, must have eight digits and lie in the range stored for
    // Mun_Endereco: 68 when short, 65 when the municipality is missing or unknown, 69 when
    // outside.
    if (RuleResult r = checarCEP(m_municipios, texto(row, "Con_CEP"), row.value(f("Mun_Endereco")),
                                 {68, 65, 69, f("Con_CEP"), f("Mun_Endereco")}))
        return r;
    const QString email = texto(row, "Con_Email");
    if (!email.isEmpty() && !ChkEmail(email))
        return Refusal::of(32, f("Con_Email"));
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaEnderecoEstabelecimento(Row &row, bool obrigatorio, bool municipioObrigatorio)
{
    const QString rua = texto(row, "Con_LogradouroEstab");
    const QString tipoRua = texto(row, "TipLog_CodigoEstab");
    const QString bairro = texto(row, "Con_BairroEstab");
    const QString tipoBairro = texto(row, "Tip_Bai_CodigoEstab");
    const QString cep = texto(row, "Con_CEPEstab");
    // Mandatory (ZIV): each part is required in this order, a number or a complement is enough,
    // the state needs two characters and must pass ChkUF, and the postal code must be present.
    if (obrigatorio) {
        if (tipoRua.isEmpty())
            return Refusal::of(612, f("TipLog_CodigoEstab"));
        if (rua.isEmpty())
            return Refusal::of(613, f("Con_LogradouroEstab"));
        if (vazio(row, "Con_NumeroEstab") && vazio(row, "Con_ComplementoEstab"))
            return Refusal::of(614, f("Con_NumeroEstab"));
        if (tipoBairro.isEmpty())
            return Refusal::of(623, f("Tip_Bai_CodigoEstab"));
        if (bairro.isEmpty() && tipoBairro != QLatin1String("CTO"))
            return Refusal::of(624, f("Con_BairroEstab"));
        if (vazio(row, "Mun_Propriedade"))
            return Refusal::of(615, f("Mun_Propriedade"));
        const QString uf = texto(row, "Con_UFEstab");
        if (uf.size() < 2)
            return Refusal::of(616, f("Con_UFEstab"));
        if (!ChkUF(uf))
            return Refusal::of(83, f("Con_UFEstab"));
        if (cep.isEmpty())
            return Refusal::of(618, f("Con_CEPEstab"));
    } else {
        // Optional (ZUL_Mod): only the pairing of street with type and district with type is
        // enforced, and the municipality only when the caller requires it.
        if (!rua.isEmpty() && tipoRua.isEmpty())
            return Refusal::of(612, f("TipLog_CodigoEstab"));
        if (rua.isEmpty() && !tipoRua.isEmpty())
            return Refusal::of(613, f("Con_LogradouroEstab"));
        if (!bairro.isEmpty() && tipoBairro.isEmpty())
            return Refusal::of(623, f("Tip_Bai_CodigoEstab"));
        if (bairro.isEmpty() && !tipoBairro.isEmpty() && tipoBairro != QLatin1String("CTO"))
            return Refusal::of(624, f("Con_BairroEstab"));
        if (municipioObrigatorio && vazio(row, "Mun_Propriedade"))
            return Refusal::of(615, f("Mun_Propriedade"));
    }
    // Checked in both modes; an empty postal code passes here, so only the mandatory branch
    // requires one.
    if (RuleResult r = checarCEP(m_municipios, cep, row.value(f("Mun_Propriedade")),
                                 {619, 615, 620, f("Con_CEPEstab"), f("Mun_Propriedade")}))
        return r;
    const QString email = texto(row, "Con_EmailEstab");
    if (!email.isEmpty() && !ChkEmail(email))
        return Refusal::of(621, f("Con_EmailEstab"));
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaSalvaEndereco(Row &row, bool *posicionarEndereco)
{
    const QString holder = texto(row, kEndCpf);
    // Runs only for a holder and a purely numeric taxpayer number above 285000000, such as
    // "285000001"; a number with any other character skips the rule.
    if (holder.isEmpty() || !numeroAcimaDe(texto(row, kNumero), QStringLiteral("285000000")))
        return std::nullopt;
    // A one-character holder is as wrong as any other short one; a longer one than a CPF too.
    if (holder.size() == 11 && !ChkCPF(holder))
        return Refusal::of(59, kEndCpf);
    if (holder.size() < 11 && !ChkCPF(holder))
        return Refusal::of(23, kEndCpf);
    if (holder.size() > 11)
        return Refusal::of(59, kEndCpf);
    // Stores the trimmed holder and asks check to build the address holder's row.
    row.insert(kEndCpf, holder);
    *posicionarEndereco = true;
    return std::nullopt;
}

RuleResult ContribuinteEditor::validaCPFCNPJ(Row &row)
{
    const QString holder = texto(row, kEndCpf);
    const QString kind = texto(row, kTipoEnd);
    // No holder, nothing to check; a holder needs its kind (1255).
    if (holder.isEmpty())
        return std::nullopt;
    if (kind.isEmpty())
        return Refusal::of(1255, kTipoEnd);
    if (kind == QLatin1String("CPF")) {
        // The zero-padded number is written back before its check digits are tested, so a refused
        // row shows it padded; a kind other than CPF or CNPJ is not checked.
        const QString padded = zeros(holder, 11);
        row.insert(kEndCpf, padded);
        if (!ChkCPF(padded))
            return Refusal::of(59, kEndCpf);
    } else if (kind == QLatin1String("CNPJ")) {
        const QString padded = zeros(holder, 14);
        row.insert(kEndCpf, padded);
        if (!ChkCNPJ(padded))
            return Refusal::of(55, kEndCpf);
    }
    return std::nullopt;
}

RuleResult ContribuinteEditor::regrasZulMod(Row &row, Tipo tipo, bool *posicionarEndereco)
{
    // A producer's CPF holder goes through validaSalvaEndereco, the only path that sets
    // posicionarEndereco.
    if (tipo == Tipo::Produtor && texto(row, kTipoEnd) == QLatin1String("CPF") && !vazio(row, "End_CPF")) {
        if (RuleResult r = validaSalvaEndereco(row, posicionarEndereco))
            return r;
    }
    if (tipo == Tipo::EmpresaIE) {
        // For a company IE the holder's kind follows the holder: cleared without one, CNPJ with
        // one.
        if (vazio(row, "End_CPF")) {
            row.insert(kTipoEnd, QString());
        } else {
            row.insert(kTipoEnd, QStringLiteral("CNPJ"));
            if (RuleResult r = validaCPFCNPJ(row))
                return r;
        }
    }
    // Each step returns on the first refusal, so later rules do not run and the fields they would
    // clear stay as they are.
    if (RuleResult r = validaNire(row))
        return r;
    if (RuleResult r = validaFones(row, false))
        return r;
    // The mailing municipality is required for every kind but EmpresaIE, OutraIE and Nenhum; a
    // company IE must instead name the establishment's municipality.
    const bool municipioObrigatorio =
        tipo == Tipo::Produtor || tipo == Tipo::CNPJ || tipo == Tipo::CPF || tipo == Tipo::OI;
    if (RuleResult r = validaEnderecoCorrespondencia(row, municipioObrigatorio))
        return r;
    if (RuleResult r = validaEnderecoEstabelecimento(row, false, tipo == Tipo::EmpresaIE))
        return r;
    if (RuleResult r = validaFormaEntrega(row, false))
        return r;
    return validaOutraEmpresa(row, false);
}

RuleResult ContribuinteEditor::regrasZiv(Row &row)
{
    // The holder is the company's CNPJ, mandatory here.
    const QString holder = texto(row, kEndCpf);
    // The kind is set before the empty test, so an empty holder leaves the kind cleared in the row
    // when refused with 35.
    row.insert(kTipoEnd, holder.isEmpty() ? QString() : QStringLiteral("CNPJ"));
    if (holder.isEmpty())
        return Refusal::of(35, kEndCpf);
    // Example: holder "1234" becomes "00000000001234" in the row before ChkCNPJ.
    const QString cnpj = zeros(holder, 14);
    row.insert(kEndCpf, cnpj);
    if (!ChkCNPJ(cnpj))
        return Refusal::of(55, kEndCpf);
    if (RuleResult r = validaFones(row, true))
        return r;
    if (RuleResult r = validaEnderecoEstabelecimento(row, true, true))
        return r;
    if (RuleResult r = validaFormaEntrega(row, true))
        return r;
    // The annual-periodicity rule asks its question once more, as the mandatory one did.
    if (RuleResult r = validaFormaEntrega(row, false))
        return r;
    if (vazio(row, "Con_RegICMS"))
        return Refusal::of(593, f("Con_RegICMS"));
    // Delivery form "2" cannot go with ICMS regime "2".
    if (texto(row, "Con_FormaEntrega") == QLatin1String("2") && texto(row, "Con_RegICMS") == QLatin1String("2"))
        return Refusal::of(628, f("Con_RegICMS"));
    if (RuleResult r = validaEscritaFiscal(row))
        return r;
    if (RuleResult r = validaOutraEmpresa(row, true))
        return r;
    // Only the presence of the responsible person's CPF is tested here.
    if (vazio(row, "Resp_CPF"))
        return Refusal::of(634, f("Resp_CPF"));
    return validaNire(row);
}

RuleResult ContribuinteEditor::check(Row &row, bool inserting, std::optional<Row> *endereco,
                                     const QString &originalNumber)
{
    // Cleared first, so a refusal always leaves *endereco empty.
    if (endereco)
        endereco->reset();
    // Characters Windows-1252 cannot hold are refused before any rule changes the row.
    if (RuleResult r = recusarIntransmissivel(row))
        return r;

    // 1. The kind of identification.
    const QString tipo = texto(row, kTipo);
    if (tipo.isEmpty()) {
        // The mailing address is copied to the establishment before the refusal, so the row keeps
        // the copy though nothing is saved.
        for (const auto &[from, to] : kCopiaEstabelecimento)
            row.insert(QLatin1String(to), row.value(QLatin1String(from)));
        return Refusal::of(497, kTipo);
    }
    static const QStringList kinds = {f("IE"), f("CNPJ"), f("CPF"), f("OI")};
    // A kind outside the four known ones gets the same message as a missing kind.
    if (!kinds.contains(tipo))
        return Refusal::of(497, kTipo);

    // 2. A number already registered; probed as it will be stored (padded), so that a padded
    // duplicate is caught here and not only by the table's unique index.
    QString numero = texto(row, kNumero);
    // Writes the trimmed number back into the row.
    row.insert(kNumero, numero);
    const QString stored = numeroArmazenado(tipo, numero);
    // Editing under an unchanged number skips the probe, so the record does not clash with itself;
    // inserting always probes. Example: CPF "123" is probed as "00000000123".
    if (!stored.isEmpty() && (inserting || stored != originalNumber)) {
        const std::optional<bool> exists = m_store.exists(stored);
        // A failed probe is a database failure (33), not a duplicate.
        if (!exists)
            return falhaDeGravacao(m_store.errorString());
        if (*exists)
            return Refusal::of(22, kNumero);
    }

    // 3. The number itself.
    if (numero.isEmpty())
        return Refusal::of(mensagemNumeroVazio(tipo), kNumero);

    // 4. Check digits by kind. A state registration is tested only with nine characters.
    if (RuleResult r = checarIdentificacao(row, tipo, kNumero))
        return r;

    // 5. Name.
    const QString nome = texto(row, "Con_Nome");
    if (nome.isEmpty())
        return Refusal::of(37, f("Con_Nome"));
    if (nome.size() < 3)
        return Refusal::of(56, f("Con_Nome"));

    // 6. The rules of the running program.
    bool posicionarEndereco = false;
    // The kind is read after checarIdentificacao has padded the number.
    const Tipo kind = tipoDe(row);
    // Programs other than ZUL_Mod and ZIV run none of the program rules.
    if (m_programa.compare(QLatin1String("ZUL_Mod"), Qt::CaseInsensitive) == 0) {
        if (RuleResult r = regrasZulMod(row, kind, &posicionarEndereco))
            return r;
    } else if (m_programa.compare(QLatin1String("ZIV"), Qt::CaseInsensitive) == 0) {
        if (RuleResult r = regrasZiv(row))
            return r;
    }

    // 7. Other registrations are of taxpayers outside this state.
    if (tipo == QLatin1String("OI") && texto(row, "Con_UF") == kUFLocal)
        return Refusal::of(496);

    // 8. The address holder's row takes the taxpayer's mailing address.
    if (posicionarEndereco && endereco) {
        // Built only when the producer holder rule asked for it and the caller gave a place for
        // it: the holder's number plus the mailing address and telephones mapped by
        // kCopiaEndereco.
        Row end;
        end.insert(kEndCpf, texto(row, kEndCpf));
        for (const auto &[from, to] : kCopiaEndereco)
            end.insert(QLatin1String(to), row.value(QLatin1String(from)));
        *endereco = end;
    }
    return std::nullopt;
}

RuleResult ContribuinteEditor::post(Row &row, const std::optional<Row> &original)
{
    // No original means an insert; when editing, the original's number lets the duplicate probe
    // skip the record itself and tells the store which row to replace.
    const QString originalNumber = original ? texto(*original, kNumero) : QString();
    std::optional<Row> endereco;
    if (RuleResult r = check(row, !original, &endereco, originalNumber))
        return r;

    ContribuinteStore::Save save;
    save.row = row;
    if (original)
        save.original = originalNumber;
    save.endereco = endereco;
    if (!m_store.save(save))
        return falhaDeGravacao(m_store.errorString());
    // Cleared only after a successful save, so a refused save keeps the handed-over number.
    CadastroInsc.clear();

    const QString numero = texto(row, kNumero);
    // A failed pending-delivery query is ignored, since the save has already succeeded.
    const std::optional<bool> pending = m_store.entregaPendente(numero);
    if (pending && *pending && m_ctx.dialogs)
        m_ctx.dialogs->MsgInfoBD(1410);
    return std::nullopt;
}

RuleResult ContribuinteEditor::remove(const Row &row)
{
    const QString numero = texto(row, kNumero);
    // A failed usage query or removal is reported as a database failure (33); a number still in
    // use gets 52.
    const std::optional<bool> used = m_store.referenced(numero);
    if (!used)
        return falhaDeGravacao(m_store.errorString());
    if (*used)
        return Refusal::of(52, kNumero);
    if (!m_store.remove(numero))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

} // namespace zul
