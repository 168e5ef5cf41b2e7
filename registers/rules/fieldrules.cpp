/*
 * Shared helpers for the register rules: reading trimmed field text, zero padding, comparing digit
 * strings by value, and ready-made checks for postal codes, telephones, identification numbers and
 * characters Windows-1252 cannot hold. Each check returns the first refusal it finds or nullopt.
 * The identification checks write the padded number back into the row. compararNumeros underlies
 * numeroAcimaDe and the postal code checks.
 */
#include "registers/rules/fieldrules.h"

#include "runtime/validators.h"
#include "runtime/win1252.h"

namespace zul::cadastro {

QString texto(const Row &row, const QString &field)
{
    // An absent or null value reads as empty; any other value is converted to text and trimmed.
    const QVariant v = row.value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString().trimmed();
}

bool vazio(const Row &row, const char *field) { return texto(row, field).isEmpty(); }

// Pads on the left only and leaves a longer string whole: zeros("123", 5) gives "00123".
QString zeros(const QString &digits, int size) { return digits.rightJustified(size, QLatin1Char('0')); }

int compararNumeros(const QString &a, const QString &b, bool *ok)
{
    // Both strings must be nonempty and all ASCII digits, else *ok is false and 0 is returned.
    auto digitsOnly = [](const QString &s) {
        if (s.isEmpty())
            return false;
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!digitsOnly(a) || !digitsOnly(b)) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    // Leading zeros are dropped with one character kept, so values compare by length, then by
    // text: "007" against "10" compares "7" with "10" and gives a negative result.
    auto significant = [](const QString &s) {
        int i = 0;
        while (i < s.size() - 1 && s[i] == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

bool numeroAcimaDe(const QString &numero, const QString &limite)
{
    bool ok = false;
    // False for any non-numeric input, since ok must be set.
    return compararNumeros(numero, limite, &ok) > 0 && ok;
}

QChar caractereIntransmissivel(const QString &text)
{
    for (QChar c : text) {
        bool lossless = true;
        // Each character is encoded on its own and the first that does not survive is returned; a
        // null QChar means all fit.
        toWindows1252(QString(c), &lossless);
        if (!lossless)
            return c;
    }
    return QChar();
}

RuleResult recusarIntransmissivel(const Row &row)
{
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // Only string values are inspected; other types pass.
        if (it.value().typeId() != QMetaType::QString)
            continue;
        const QChar c = caractereIntransmissivel(it.value().toString());
        if (c.isNull())
            continue;
        Refusal r;
        r.field = it.key();
        // Carries its own text instead of a catalogue number; a surrogate half is shown as "?" and
        // the code as four upper-case hex digits, e.g. 0x100 as "0100".
        r.text = QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado nos arquivos entregues ao fisco. "
                                "Digite o texto sem ele.")
                     .arg(c.isSurrogate() ? QStringLiteral("?") : QString(c),
                          QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
        return r;
    }
    return std::nullopt;
}

RuleResult checarCEP(MunicipioStore &municipios, const QString &cep, const QVariant &codigo, const MensagensCEP &m)
{
    if (cep.isEmpty())
        return std::nullopt;
    bool digits = false;
    compararNumeros(cep, QStringLiteral("0"), &digits);
    // An empty postal code is accepted; otherwise it needs at least eight digits (m.curto).
    if (cep.size() < 8 || !digits)
        return Refusal::of(m.curto, m.campoCEP);
    const QString code = codigo.toString().trimmed();
    bool codeOk = false;
    const int n = code.toInt(&codeOk);
    // A municipality code that is not an integer, or not found, gives m.semMunicipio; a lookup
    // that fails with an error gives 33.
    if (!codeOk)
        return Refusal::of(m.semMunicipio, m.campoMunicipio);
    const std::optional<Row> mun = municipios.find(n);
    if (!mun) {
        if (!municipios.errorString().isEmpty())
            return falhaDeGravacao(municipios.errorString());
        return Refusal::of(m.semMunicipio, m.campoMunicipio);
    }
    const QString first = texto(*mun, "Mun_CEPInicial");
    const QString last = texto(*mun, "Mun_CEPFinal");
    const QString name = texto(*mun, "Mun_Descricao");
    bool okFirst = false, okLast = false;
    const int belowFirst = compararNumeros(cep, first, &okFirst);
    const int aboveLast = compararNumeros(cep, last, &okLast);
    // Stored bounds that are not digit strings give 1407 with the municipality name; a range
    // "12300000" to "12399999" accepts "12345678" and refuses "12400000" with m.foraDaFaixa.
    if (!okFirst || !okLast)
        return Refusal::of(1407, m.campoCEP, {name, name});
    if (belowFirst < 0 || aboveLast > 0)
        return Refusal::of(m.foraDaFaixa, m.campoCEP);
    return std::nullopt;
}

RuleResult checarFone(const Row &row, const QString &campoDdd, const QString &campoFone, const MensagensFone &m)
{
    const QString ddd = texto(row, campoDdd);
    const QString fone = texto(row, campoFone);
    // A missing half is reported before a short one.
    if (fone.isEmpty() && !ddd.isEmpty())
        return Refusal::of(m.foneVazio, campoFone);
    if (!fone.isEmpty() && ddd.isEmpty())
        return Refusal::of(m.dddVazio, m.focoDddVazio);
    if (!ddd.isEmpty() && ddd.size() < 2)
        return Refusal::of(m.dddCurto, campoDdd);
    if (!fone.isEmpty() && fone.size() < 7)
        return Refusal::of(m.foneCurto, campoFone);
    return std::nullopt;
}

FieldChange aplicarMunicipio(MunicipioStore &municipios, Row &row, const QString &campoMunicipio,
                             const QString &campoUF, const QString &campoCEP)
{
    FieldChange change;
    bool ok = false;
    const int codigo = texto(row, campoMunicipio).toInt(&ok);
    const std::optional<Row> mun = ok ? municipios.find(codigo) : std::nullopt;
    // An unparsable or unknown municipality clears the state and, when asked, the postal code,
    // leaving it editable.
    if (!mun) {
        row.insert(campoUF, QString());
        if (!campoCEP.isEmpty()) {
            row.insert(campoCEP, QString());
            change.editable << campoCEP;
        }
        return change;
    }
    row.insert(campoUF, texto(*mun, "Mun_UF"));
    if (campoCEP.isEmpty())
        return change;
    const QString first = texto(*mun, "Mun_CEPInicial");
    const QString last = texto(*mun, "Mun_CEPFinal");
    // A municipality with a single postal code fills and locks it; otherwise the postal code is
    // cleared for the user to type.
    if (!first.isEmpty() && first == last) {
        row.insert(campoCEP, first);
        change.readOnly << campoCEP;
    } else {
        row.insert(campoCEP, QString());
        change.editable << campoCEP;
    }
    return change;
}

QString numeroArmazenado(const QString &tipo, const QString &numero)
{
    if (numero.isEmpty())
        return numero;
    // Only shorter CNPJ and CPF numbers are padded: CPF "123" becomes "00000000123".
    if (tipo == QLatin1String("CNPJ") && numero.size() < 14)
        return zeros(numero, 14);
    if (tipo == QLatin1String("CPF") && numero.size() < 11)
        return zeros(numero, 11);
    return numero;
}

RuleResult checarIdentificacao(Row &row, const QString &tipo, const QString &campo, bool cpfZerosInvalido)
{
    const QString numero = texto(row, campo);
    if (tipo == QLatin1String("IE")) {
        // A state registration of any length but nine passes here unchecked.
        if (numero.size() != 9)
            return std::nullopt;
        if (!numero.startsWith(QLatin1String("28")))
            return Refusal::of(53, campo);
        if (!ChkINSC(numero.mid(2, 7)))
            return Refusal::of(54, campo);
    } else if (tipo == QLatin1String("CNPJ")) {
        const QString stored = numeroArmazenado(tipo, numero);
        // The padded number is written back before the check digits are tested.
        row.insert(campo, stored);
        if (!ChkCNPJ(stored))
            return Refusal::of(55, campo);
    } else if (tipo == QLatin1String("CPF")) {
        const QString stored = numeroArmazenado(tipo, numero);
        row.insert(campo, stored);
        if (!ChkCPF(stored) || (cpfZerosInvalido && stored == QLatin1String("00000000000")))
            return Refusal::of(23, campo);
    }
    return std::nullopt;
}

int mensagemNumeroVazio(const QString &tipo)
{
    if (tipo == QLatin1String("IE"))
        return 34;
    if (tipo == QLatin1String("CNPJ"))
        return 35;
    if (tipo == QLatin1String("CPF"))
        return 15;
    // Kinds other than IE, CNPJ and CPF, such as OI, get 495.
    return 495;
}

RuleResult checarCPF(Row &row, const QString &campo, int vazio)
{
    const QString cpf = texto(row, campo);
    // An empty CPF takes the caller's message; otherwise the CPF check runs with the all-zero
    // value refused.
    if (cpf.isEmpty())
        return Refusal::of(vazio, campo);
    return checarIdentificacao(row, QStringLiteral("CPF"), campo, true);
}

Refusal falhaDeGravacao(const QString &detail)
{
    // Database failures share message 33, with the store's error text as detail.
    Refusal r = Refusal::of(33);
    r.detail = detail;
    return r;
}

} // namespace zul::cadastro
