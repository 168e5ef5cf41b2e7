/*
 * Runs the accountant register's rules and writes through ContabilistaStore, using MunicipioStore
 * to fill and check the fields that depend on the municipality. post() calls check(), which stops
 * at the first failing rule and may change the row, for example the office kind and Resp_TipoCRC.
 * post() then writes that changed row, keyed by the original CPF when editing. fieldChanged reacts
 * to the municipality and district-type fields during editing. remove() refuses while emUso
 * reports the accountant in use, and store failures become falhaDeGravacao refusals carrying the
 * store's text.
 */
#include "registers/rules/contabilistaeditor.h"

#include "registers/rules/fieldrules.h"
#include "runtime/validators.h"

namespace zul {

using namespace cadastro;

namespace {
QString f(const char *name) { return QLatin1String(name); }
} // namespace

ContabilistaEditor::ContabilistaEditor(const RuleContext &ctx)
    : m_ctx(ctx)
    , m_store(ctx.db)
    , m_municipios(ctx.db)
{
}

// The store's error is copied out only when an error pointer is given.
std::optional<QList<Row>> ContabilistaEditor::rows(QString *error)
{
    auto all = m_store.all();
    if (!all && error)
        *error = m_store.errorString();
    return all;
}

FieldChange ContabilistaEditor::fieldChanged(Row &row, const QString &field)
{
    if (field == QLatin1String("Mun_Endereco"))
        return aplicarMunicipio(m_municipios, row, field, f("Resp_UF"), f("Resp_CEP"));
    FieldChange change;
    if (field == QLatin1String("TipBai_Codigo")) {
        // The district type "CTO" empties and locks the district. Any other type unlocks it, so
        // switching away from "CTO" makes the district editable again.
        if (texto(row, field) == QLatin1String("CTO")) {
            row.insert(f("Resp_Bairro"), QString());
            change.readOnly << f("Resp_Bairro");
        } else {
            change.editable << f("Resp_Bairro");
        }
    }
    return change;
}

// A kind other than "2" or "3", such as "1", is cleared to NULL, and the kind is read again so the
// checks below see the cleared value. When kind, office CRC and office name are all empty, nothing
// is checked. Once any of them is filled, the CRC must be present and exactly 10 characters long,
// then the kind is required, then the name. Resp_TipoCRC is set to 1 on every path that passes.
RuleResult ContabilistaEditor::escritorio(Row &row)
{
    // Only the kinds 2 and 3 describe an accounting office.
    const QString kindText = texto(row, "Resp_TipoCRCEmpresa");
    if (kindText != QLatin1String("2") && kindText != QLatin1String("3"))
        row.insert(f("Resp_TipoCRCEmpresa"), QVariant());
    const QString kind = texto(row, "Resp_TipoCRCEmpresa");
    const QString crc = texto(row, "Resp_CRC_Empresa");
    const QString nome = texto(row, "Resp_NomeEscritorio");
    if (!(kind.isEmpty() && crc.isEmpty() && nome.isEmpty())) {
        if (crc.isEmpty())
            return Refusal::of(609, f("Resp_CRC_Empresa"));
        if (crc.size() != 10)
            return Refusal::of(610, f("Resp_CRC_Empresa"));
        // The kind enters the check digit, so it is asked for before the digit is tested.
        if (kind.isEmpty())
            return Refusal::of(608, f("Resp_TipoCRCEmpresa"));
        // Without dialogs, a check digit that does not match passes with no message.
        if (!ChkCRC(crc, kind) && m_ctx.dialogs)
            m_ctx.dialogs->MsgErroBD(611);
        if (nome.isEmpty())
            return Refusal::of(607, f("Resp_NomeEscritorio"));
    }
    row.insert(f("Resp_TipoCRC"), 1);
    return std::nullopt;
}

RuleResult ContabilistaEditor::check(Row &row, bool inserting, const QString &originalCpf)
{
    if (RuleResult r = recusarIntransmissivel(row))
        return r;

    // 1. An accountant of this CPF already registered (probed as the CPF will be stored).
    const QString cpf = texto(row, "Resp_CPF");
    // The duplicate probe uses the CPF in its stored form. It is skipped when that form is empty,
    // and when editing keeps the same CPF, so a record never collides with itself. Editing CPF X
    // and keeping X skips the probe, while changing X to Y probes Y.
    const QString stored = numeroArmazenado(QStringLiteral("CPF"), cpf);
    if (!stored.isEmpty() && (inserting || stored != originalCpf)) {
        const std::optional<bool> exists = m_store.exists(stored);
        // A probe that cannot run refuses the save as a write failure instead of going on
        // unchecked.
        if (!exists)
            return falhaDeGravacao(m_store.errorString());
        if (*exists)
            return Refusal::of(1342);
    }

    // 2. CPF.
    if (RuleResult r = checarCPF(row, f("Resp_CPF"), 15))
        return r;

    // 3. Council registration; a check digit that does not match is only pointed out.
    const QString crc = texto(row, "Resp_CRC");
    if (crc.isEmpty())
        return Refusal::of(24, f("Resp_CRC"));
    if (crc.size() != 10)
        return Refusal::of(25, f("Resp_CRC"));
    if (!ChkCRC(crc, QStringLiteral("1")) && m_ctx.dialogs)
        m_ctx.dialogs->MsgErroBD(26);

    // 4. Name.
    const QString nome = texto(row, "Resp_Nome");
    if (nome.isEmpty())
        return Refusal::of(17, f("Resp_Nome"));
    if (nome.size() < 3)
        return Refusal::of(28, f("Resp_Nome"));

    // 5, 6. Street and district with their types.
    const QString rua = texto(row, "Resp_Logradouro");
    const QString tipoRua = texto(row, "TipLog_Codigo");
    // The street and its type must be both filled or both empty.
    if (!rua.isEmpty() && tipoRua.isEmpty())
        return Refusal::of(60, f("TipLog_Codigo"));
    if (rua.isEmpty() && !tipoRua.isEmpty())
        return Refusal::of(61, f("Resp_Logradouro"));
    const QString bairro = texto(row, "Resp_Bairro");
    const QString tipoBairro = texto(row, "TipBai_Codigo");
    if (!bairro.isEmpty() && tipoBairro.isEmpty())
        return Refusal::of(63, f("TipBai_Codigo"));
    // An empty district is allowed with the type "CTO", which matches fieldChanged clearing the
    // district for that type.
    if (bairro.isEmpty() && !tipoBairro.isEmpty() && tipoBairro != QLatin1String("CTO"))
        return Refusal::of(64, f("Resp_Bairro"));

    // 7, 8. Postal code against the range of the accountant's own municipality.
    if (RuleResult r = checarCEP(m_municipios, texto(row, "Resp_CEP"), row.value(f("Mun_Endereco")),
                                 {68, 65, 69, f("Resp_CEP"), f("Mun_Endereco")}))
        return r;

    // 9. Telephone and fax pairs (lengths of filled fields only).
    if (RuleResult r = checarFone(row, f("Resp_DDDFone"), f("Resp_Fone"), {19, 29, 30, 31, f("Resp_DDDFone")}))
        return r;
    // The fax pair uses the same message numbers as the telephone pair and differs only in the
    // columns checked and focused.
    if (RuleResult r = checarFone(row, f("Resp_DDDFAX"), f("Resp_FAX"), {19, 29, 30, 31, f("Resp_DDDFAX")}))
        return r;

    // 10. E-mail.
    const QString email = texto(row, "Resp_Email");
    if (email.isEmpty()) {
        // Without dialogs there is no one to ask, so an empty e-mail is refused with 622 and shown
        // stays false.
        if (!m_ctx.dialogs || m_ctx.dialogs->MsgSimNaoBD(622) != Dialogs::mrYes) {
            Refusal r = Refusal::of(622, f("Resp_Email"));
            r.shown = m_ctx.dialogs != nullptr;
            return r;
        }
    } else if (!ChkEmail(email)) {
        return Refusal::of(32, f("Resp_Email"));
    }

    // 11, 12. The accounting office.
    return escritorio(row);
}

RuleResult ContabilistaEditor::post(Row &row, const std::optional<Row> &original)
{
    // The CPF is taken from the row as loaded, so it is the key the stored accountant still has
    // even after the user edits Resp_CPF.
    const QString originalCpf = original ? texto(*original, "Resp_CPF") : QString();
    if (RuleResult r = check(row, !original, originalCpf))
        return r;
    // The row is written after check() has changed it, so the values the rules set are the ones
    // stored.
    if (!m_store.write(row, original ? std::optional<QVariant>(originalCpf) : std::nullopt))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

RuleResult ContabilistaEditor::remove(const Row &row)
{
    const QString cpf = texto(row, "Resp_CPF");
    // Usage is probed before the delete, and a failed probe refuses the delete.
    const std::optional<bool> used = m_store.emUso(cpf);
    if (!used)
        return falhaDeGravacao(m_store.errorString());
    if (*used)
        return Refusal::of(21, f("Resp_CPF"));
    if (!m_store.remove(cpf))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

} // namespace zul
