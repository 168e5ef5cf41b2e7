#pragma once
// The municipality register ("Municipio") without its window: the rules of a municipality a user
// adds or changes, the code numbering of new ones, and the protection of the municipalities
// delivered with the data folder (codes below 999000), which can be neither changed (87) nor
// deleted (88); those two are information messages, the others errors. The same editor serves
// the view of the home state's municipalities (`homeStateOnly`).

#include "registers/municipiostore.h"
#include "runtime/recordeditor.h"

namespace zul {

class MunicipioEditor : public RecordEditor
{
public:
    explicit MunicipioEditor(const RuleContext &ctx, bool homeStateOnly = false);

    QString table() const override { return QStringLiteral("Municipio"); }
    QStringList keyFields() const override { return {QStringLiteral("Mun_Codigo")}; }
    // Municipalities by name (only those of "QV" with homeStateOnly).
    std::optional<QList<Row>> rows(QString *error) override;
    // The next user code in `Mun_Codigo` (999002 upward; the field is not for typing) and, in the
    // home-state view, `Mun_UF` "QV". An unreadable table leaves the code empty.
    Row newRecord() override;
    RuleResult post(Row &row, const std::optional<Row> &original) override;
    // 88 for a delivered municipality; 84 while a taxpayer uses it for its mailing address or
    // its property.
    RuleResult remove(const Row &row) override;

    // Whether the screen may start changing `row`: 87 for a delivered municipality.
    static RuleResult podeAlterar(const Row &row);
    // Whether the postal-range fields are shown: not for a municipality abroad ("EX").
    static bool mostraFaixaCEP(const Row &row);

    // The rules alone, in their order, without writing.
    RuleResult check(Row &row, bool inserting);

private:
    RuleContext m_ctx;
    bool m_homeStateOnly;
    MunicipioStore m_store;
};

} // namespace zul
