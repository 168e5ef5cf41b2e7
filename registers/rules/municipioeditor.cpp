/*
 * Applies the municipality register's rules on top of a MunicipioStore. check runs the refusals in
 * a fixed order and returns the first one. post and remove wrap check and the reference probe
 * around the store's writes, and falhaDeGravacao turns each store failure into message 33. The
 * delivered-municipality test guards podeAlterar, post and remove alike: a code that parses and
 * lies below MunicipioStore::kPrimeiroCodigoUsuario. The homeStateOnly flag given at construction
 * picks which rows are listed and whether new records start in state "QV".
 */
#include "registers/rules/municipioeditor.h"

#include "registers/rules/fieldrules.h"
#include "runtime/validators.h"

namespace zul {

using namespace cadastro;

namespace {
QString f(const char *name) { return QLatin1String(name); }

// A code that does not parse as an integer, an empty one included, counts as not delivered, so
// such a row can still be changed and deleted.
bool entregue(const Row &row)
{
    bool ok = false;
    const int code = texto(row, "Mun_Codigo").toInt(&ok);
    return ok && code < MunicipioStore::kPrimeiroCodigoUsuario;
}

// Only compararNumeros' ok flag is used, and it is false for empty or non-digit text. So
// "01000-000" fails for its dash and "0100000" for having seven characters, while longer digit
// strings pass.
bool oitoDigitos(const QString &cep)
{
    bool digits = false;
    compararNumeros(cep, QStringLiteral("0"), &digits);
    return digits && cep.size() >= 8;
}
} // namespace

MunicipioEditor::MunicipioEditor(const RuleContext &ctx, bool homeStateOnly)
    : m_ctx(ctx)
    , m_homeStateOnly(homeStateOnly)
    , m_store(ctx.db)
{
}

std::optional<QList<Row>> MunicipioEditor::rows(QString *error)
{
    // The error text is copied only on failure and only when the caller passed a pointer.
    auto all = m_homeStateOnly ? m_store.daUF() : m_store.all();
    if (!all && error)
        *error = m_store.errorString();
    return all;
}

Row MunicipioEditor::newRecord()
{
    Row r;
    const std::optional<int> code = m_store.proximoCodigo();
    // When the table cannot be read there is no next code, and the field holds a null value
    // instead of a number.
    r.insert(f("Mun_Codigo"), code ? QVariant(*code) : QVariant());
    if (m_homeStateOnly)
        r.insert(f("Mun_UF"), QStringLiteral("QV"));
    return r;
}

RuleResult MunicipioEditor::podeAlterar(const Row &row)
{
    return entregue(row) ? RuleResult(Refusal::of(87)) : std::nullopt;
}

bool MunicipioEditor::mostraFaixaCEP(const Row &row) { return texto(row, "Mun_UF") != QLatin1String("EX"); }

RuleResult MunicipioEditor::check(Row &row, bool inserting)
{
    if (RuleResult r = recusarIntransmissivel(row))
        return r;
    const QString code = texto(row, "Mun_Codigo");
    const QString nome = texto(row, "Mun_Descricao");
    const QString uf = texto(row, "Mun_UF");

    // 1. Code or name already registered (the name within its state).
    if (inserting) {
        // A code that does not parse skips the code probe, but the name probe below still runs;
        // step 2 then refuses the code with 76.
        bool ok = false;
        const int n = code.toInt(&ok);
        if (ok) {
            const std::optional<bool> exists = m_store.exists(n);
            if (!exists)
                return falhaDeGravacao(m_store.errorString());
            if (*exists)
                return Refusal::of(22, f("Mun_Codigo"));
        }
        const std::optional<bool> sameName = m_store.existeNome(nome, uf);
        if (!sameName)
            return falhaDeGravacao(m_store.errorString());
        if (*sameName)
            return Refusal::of(22, f("Mun_Descricao"));
    }

    // 2. Code and name.
    if (code.isEmpty())
        return Refusal::of(76, f("Mun_Codigo"));
    bool codeOk = false;
    code.toInt(&codeOk);
    if (!codeOk)
        return Refusal::of(76, f("Mun_Codigo"));
    if (nome.isEmpty())
        return Refusal::of(77, f("Mun_Descricao"));

    // 3. State.
    if (uf.size() < 2)
        return Refusal::of(66, f("Mun_UF"));
    const bool exterior = uf == QLatin1String("EX");
    if (!exterior && !ChkUF(uf))
        return Refusal::of(83, f("Mun_UF"));

    // 4. The postal range, unless abroad.
    const QString first = texto(row, "Mun_CEPInicial");
    const QString last = texto(row, "Mun_CEPFinal");
    if (!exterior) {
        if (first.isEmpty())
            return Refusal::of(78, f("Mun_CEPInicial"));
        if (last.isEmpty())
            return Refusal::of(80, f("Mun_CEPFinal"));
    }
    // A municipality abroad may leave either bound empty, but a filled bound must still have eight
    // or more digits. The bounds are then compared as text, which follows numeric order for two
    // eight-digit codes: "01000000" sorts before "01999999".
    if (!first.isEmpty() && !oitoDigitos(first))
        return Refusal::of(79, f("Mun_CEPInicial"));
    if (!last.isEmpty() && !oitoDigitos(last))
        return Refusal::of(81, f("Mun_CEPFinal"));

    // 5. A range that ends before it starts.
    if (last < first)
        return Refusal::of(82, f("Mun_CEPFinal"));
    return std::nullopt;
}

RuleResult MunicipioEditor::post(Row &row, const std::optional<Row> &original)
{
    // A delivered original is refused with 87 before any rule runs, whatever the new values are.
    if (original && entregue(*original))
        return Refusal::of(87);
    if (RuleResult r = check(row, !original))
        return r;
    // The store gets the original's code as the key of the row being replaced; a new row passes no
    // key.
    const std::optional<QVariant> key =
        original ? std::optional<QVariant>(texto(*original, "Mun_Codigo").toInt()) : std::nullopt;
    if (!m_store.write(row, key))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

RuleResult MunicipioEditor::remove(const Row &row)
{
    if (entregue(row))
        return Refusal::of(88);
    // The code is read again without a parse check, and text that does not parse gives 0.
    const int code = texto(row, "Mun_Codigo").toInt();
    const std::optional<bool> used = m_store.emUso(code);
    if (!used)
        return falhaDeGravacao(m_store.errorString());
    if (*used)
        return Refusal::of(84);
    if (!m_store.remove(code))
        return falhaDeGravacao(m_store.errorString());
    return std::nullopt;
}

} // namespace zul
