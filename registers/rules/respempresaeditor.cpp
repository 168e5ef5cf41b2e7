/*
 * Applies the legal representative rules on top of a RegisterTable built for table "RespEmpresa",
 * keyed by "ResEmp_CPF" and listed by "ResEmp_Nome". check runs the refusals in order and returns
 * the first. post runs check and writes with the original CPF as key, while remove deletes by CPF
 * straight away. Every store failure becomes message 33.
 */
#include "registers/rules/respempresaeditor.h"

#include "registers/rules/fieldrules.h"

namespace zul {

using namespace cadastro;

RespEmpresaEditor::RespEmpresaEditor(const RuleContext &ctx)
    : m_ctx(ctx)
    , m_store(ctx.db, QStringLiteral("RespEmpresa"), QStringLiteral("ResEmp_CPF"), QStringLiteral("ResEmp_Nome"))
{
}

std::optional<QList<Row>> RespEmpresaEditor::rows(QString *error)
{
    auto all = m_store.all();
    if (!all && error)
        *error = m_store.errorString();
    return all;
}

RuleResult RespEmpresaEditor::check(Row &row, bool inserting, const QString &originalCpf)
{
    if (RuleResult r = recusarIntransmissivel(row))
        return r;
    const QString cpfField = QStringLiteral("ResEmp_CPF");
    const QString stored = numeroArmazenado(QStringLiteral("CPF"), texto(row, cpfField));
    // The duplicate probe runs on the padded CPF before checarCPF writes that padding into the
    // row. It is skipped on an edit that leaves the CPF unchanged once padded.
    if (!stored.isEmpty() && (inserting || stored != originalCpf)) {
        const std::optional<bool> exists = m_store.exists(stored);
        if (!exists)
            return falhaDeGravacao(m_store.errorString());
        if (*exists)
            return Refusal::of(22, cpfField);
    }
    if (RuleResult r = checarCPF(row, cpfField, 15))
        return r;
    const QString nome = texto(row, "ResEmp_Nome");
    if (nome.isEmpty())
        return Refusal::of(27, QStringLiteral("ResEmp_Nome"));
    if (nome.size() < 3)
        return Refusal::of(28, QStringLiteral("ResEmp_Nome"));
    if (vazio(row, "ResEmp_Cargo"))
        return Refusal::of(606, QStringLiteral("ResEmp_Cargo"));
    return std::nullopt;
}

RuleResult RespEmpresaEditor::post(Row &row, const std::optional<Row> &original)
{
    const QString originalCpf = original ? texto(*original, "ResEmp_CPF") : QString();
    if (RuleResult r = check(row, !original, originalCpf))
        return r;
    // A new row passes no key; an edit passes the original CPF as read from the original row.
    if (!m_store.write(row, original ? std::optional<QVariant>(originalCpf) : std::nullopt))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

RuleResult RespEmpresaEditor::remove(const Row &row)
{
    if (!m_store.remove(texto(row, "ResEmp_CPF")))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

} // namespace zul
