#pragma once
// The checks the declaration screen makes on the taxpayer's establishment data before storing
// the "Contribuinte" row (the register screens have their own, stricter set). The taxpayer is
// always a state registration here: its identification is the registration typed in the header.

#include "declaration/rules/sectioneditor.h"

namespace zul {

class TaxpayerRules
{
public:
    explicit TaxpayerRules(const RuleContext &ctx);

    // The page of the taxpayer tab a refusal belongs to: "Geral" or "Informações do
    // Estabelecimento" (phones and address).
    enum class Page { Geral, Estabelecimento };
    static Page pageOf(const Refusal &refusal);

    // The fourteen before-post steps on `taxpayer`, which receives `Con_Tipo` "IE", the
    // registration as `Con_IECNPJCPF`, and the normalised company number. May show message 53
    // (a registration of another state) and ask question 1103 (periodicity 2).
    RuleResult beforePost(Row &taxpayer, bool inserting, const QString &registration);

    // Checks and stores the taxpayer (inserted when `original` is empty, else replacing the
    // stored row of the original identification), as one step.
    RuleResult post(Row &taxpayer, const std::optional<Row> &original, const QString &registration);

    // Writes an already checked row (for a caller that runs several saves in one step).
    RuleResult store(const Row &taxpayer, const std::optional<Row> &original);

    // The stored taxpayer of an identification.
    std::optional<Row> find(const QString &identification, QString *error = nullptr) const;

private:
    RuleResult checkRegistration(const QString &value, const QString &field, int required, bool prefixIsRefusal);

    RuleContext m_ctx;
};

} // namespace zul
