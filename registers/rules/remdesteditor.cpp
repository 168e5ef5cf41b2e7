/*
 * Applies the sender/receiver rules on top of a ContribuinteStore and hands it one Save per post.
 * check stops at the first refusal and may change the row as it goes: it writes back the trimmed
 * number, checarIdentificacao pads CNPJ and CPF numbers, and a producer's property fields are
 * copied from the mailing address. post runs check, then saves with the original number as key and
 * clears CadastroInsc. Every store failure becomes message 33.
 */
#include "registers/rules/remdesteditor.h"

#include "registers/rules/fieldrules.h"

namespace zul {

using namespace cadastro;

namespace {
const QString kNumero = QStringLiteral("Con_IECNPJCPF");
const QString kTipo = QStringLiteral("Con_Tipo");
} // namespace

RemDestEditor::RemDestEditor(const RuleContext &ctx)
    : m_ctx(ctx)
    , m_store(ctx.db)
{
}

std::optional<QList<Row>> RemDestEditor::rows(QString *error)
{
    auto all = m_store.all();
    if (!all && error)
        *error = m_store.errorString();
    return all;
}

Row RemDestEditor::newRecord()
{
    Row r;
    // Whatever a caller left in CadastroInsc becomes the new row's number; after each successful
    // post it is empty again.
    r.insert(kNumero, CadastroInsc);
    r.insert(kTipo, QStringLiteral("IE"));
    return r;
}

RuleResult RemDestEditor::checkGravar(const Row &row)
{
    const QString n = texto(row, kNumero);
    if (n.isEmpty())
        return Refusal::of(1408, kNumero);
    const QString tipo = texto(row, kTipo);
    if (tipo == QLatin1String("IE") && n.size() != 9)
        return Refusal::of(117, kTipo);
    if (tipo == QLatin1String("CNPJ") && n.size() != 14)
        return Refusal::of(118, kTipo);
    if (tipo == QLatin1String("CPF") && n.size() != 11)
        return Refusal::of(119, kTipo);
    return std::nullopt;
}

RuleResult RemDestEditor::check(Row &row, bool inserting, const QString &originalNumber)
{
    if (RuleResult r = recusarIntransmissivel(row))
        return r;

    // 1. Kind.
    const QString tipo = texto(row, kTipo);
    static const QStringList kinds = {QStringLiteral("IE"), QStringLiteral("CNPJ"), QStringLiteral("CPF"),
                                      QStringLiteral("OI")};
    if (!kinds.contains(tipo))
        return Refusal::of(497);

    // 2. Already registered, as it will be stored.
    const QString numero = texto(row, kNumero);
    // The trimmed number replaces what was typed, so the later steps and the store see it without
    // surrounding blanks.
    row.insert(kNumero, numero);
    const QString stored = numeroArmazenado(tipo, numero);
    // The probe looks for the padded form, so CPF "123" is looked up as "00000000123". It is
    // skipped for an empty number, and on an edit whose padded number equals the original, so an
    // unchanged row is not reported as a duplicate of itself.
    if (!stored.isEmpty() && (inserting || stored != originalNumber)) {
        const std::optional<bool> exists = m_store.exists(stored);
        if (!exists)
            return falhaDeGravacao(m_store.errorString());
        if (*exists)
            return Refusal::of(22);
    }

    // 3. Number.
    if (numero.isEmpty())
        return Refusal::of(mensagemNumeroVazio(tipo));

    // 4-6. Check digits; CNPJ and CPF stored padded.
    if (RuleResult r = checarIdentificacao(row, tipo, kNumero, true)) {
        // The refusal's field is dropped so the screen keeps the focus where it is, like every
        // other refusal here.
        r->field.clear();
        return r;
    }

    // 7. Name.
    const QString nome = texto(row, "Con_Nome");
    if (nome.isEmpty())
        return Refusal::of(37);
    if (nome.size() < 3)
        return Refusal::of(56);

    // 8. Municipality.
    if (vazio(row, "Mun_Endereco"))
        return Refusal::of(133);

    // 9. State registrations are of this state; other registrations of other states.
    const QString uf = texto(row, "Con_UF");
    if (tipo == QLatin1String("IE") && uf != QLatin1String("QV"))
        return Refusal::of(1650);
    if (tipo == QLatin1String("OI") && uf == QLatin1String("QV"))
        return Refusal::of(496);

    // 10. A producer's property lies where its mailing address is.
    if (tipo == QLatin1String("IE") && texto(row, kNumero) > QLatin1String("285000000")) {
        row.insert(QStringLiteral("Mun_Propriedade"), row.value(QStringLiteral("Mun_Endereco")));
        row.insert(QStringLiteral("Con_UFEstab"), row.value(QStringLiteral("Con_UF")));
    }
    return std::nullopt;
}

RuleResult RemDestEditor::post(Row &row, const std::optional<Row> &original)
{
    const QString originalNumber = original ? texto(*original, kNumero) : QString();
    if (RuleResult r = check(row, !original, originalNumber))
        return r;
    ContribuinteStore::Save save;
    save.row = row;
    if (original)
        save.original = originalNumber;
    // Senders and receivers carry no declarations of their own to validate again.
    save.resetStatus = false;
    // The invoices are told to take the new kind only on an edit whose kind changed.
    save.atualizarNotas = original && texto(*original, kTipo) != texto(row, kTipo);
    if (!m_store.save(save))
        return falhaDeGravacao(m_store.errorString());
    // Cleared only after the store accepted the save, so a refused or failed post keeps the number
    // handed over.
    CadastroInsc.clear();
    return std::nullopt;
}

RuleResult RemDestEditor::remove(const Row &row)
{
    const QString numero = texto(row, kNumero);
    const std::optional<bool> used = m_store.referenced(numero, true);
    if (!used)
        return falhaDeGravacao(m_store.errorString());
    if (*used)
        return Refusal::of(52);
    if (!m_store.remove(numero))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

} // namespace zul
