/*
 * Checks registration numbers by their modulus-11 check digits, plus rough tests of e-mail
 * addresses and state abbreviations. Each number check first turns the exact-length string into
 * digits with digitsOf(), multiplies them by a weight table in weightedSum() and turns the sum
 * into a check digit, mostly with mod11Digit(), comparing it with the last digit or digits. ChkCRC
 * first rebuilds an 11-digit line from the number's letters through two lookup tables.
 */
#include "runtime/validators.h"

#include <algorithm>
#include <array>
#include <span>

namespace zul {

namespace {

// The digit values of `text`, or false when any character is not "0" to "9".
template <std::size_t N>
bool digitsOf(const QString &text, std::array<int, N> *out)
{
    // The length must match exactly, so forms with dots, dashes or spaces are refused; on failure
    // `out` may be partly filled.
    if (text.size() != qsizetype(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        const char16_t c = text[qsizetype(i)].unicode();
        if (c < u'0' || c > u'9')
            return false;
        (*out)[i] = c - u'0';
    }
    return true;
}

int weightedSum(std::span<const int> digits, std::span<const int> weights)
{
    int sum = 0;
    // Only as many digits as there are weights are summed, which leaves the check digits out of
    // their own sum.
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += digits[i] * weights[i];
    return sum;
}

// The usual modulus-11 rule: remainders 0 and 1 give the digit 0.
int mod11Digit(int sum)
{
    // Example: a sum of 105 leaves 6 and gives 5; a sum of 100 leaves 1 and gives 0.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool ChkINSC(const QString &inscricao)
{
    std::array<int, 7> d{};
    // Unlike ChkCPF and ChkCNPJ, an empty inscription is refused, since it is not 7 digits.
    if (!digitsOf(inscricao, &d))
        return false;
    static constexpr int kWeights[] = {7, 6, 5, 4, 3, 2};
    // 82 is the share of the fixed prefix "28" with the weights 9 and 8.
    return mod11Digit(weightedSum(d, kWeights) + 82) == d[6];
}

bool ChkCPF(const QString &VarCPF)
{
    // An empty CPF counts as valid, so a blank field is not refused here.
    if (VarCPF.isEmpty())
        return true;
    std::array<int, 11> d{};
    if (!digitsOf(VarCPF, &d))
        return false;
    static constexpr int kFirst[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int kSecond[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // The first check digit uses the first nine digits; the second is computed over those nine
    // plus the computed first digit, and both must match the last two.
    const int d1 = mod11Digit(weightedSum(d, kFirst));
    std::array<int, 10> withD1{};
    std::copy_n(d.begin(), 9, withD1.begin());
    withD1[9] = d1;
    const int d2 = mod11Digit(weightedSum(withD1, kSecond));
    return d1 == d[9] && d2 == d[10];
}

bool ChkCNPJ(const QString &VarCGC)
{
    if (VarCGC.isEmpty())
        return true;
    std::array<int, 14> d{};
    if (!digitsOf(VarCGC, &d))
        return false;
    static constexpr int kFirst[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int kSecond[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The same two steps over 12 and then 13 digits, with the CNPJ weights.
    const int d1 = mod11Digit(weightedSum(d, kFirst));
    std::array<int, 13> withD1{};
    std::copy_n(d.begin(), 12, withD1.begin());
    withD1[12] = d1;
    const int d2 = mod11Digit(weightedSum(withD1, kSecond));
    return d1 == d[12] && d2 == d[13];
}

namespace {

// The registration type letter as the digit that enters the computation, or -1.
int crcTypeDigit(QChar letter)
{
    switch (letter.unicode()) {
    // E and F share the digit 6; any other letter, lower case included, makes ChkCRC false.
    case u'O': return 1;
    case u'T': return 2;
    case u'S': return 3;
    case u'P': return 4;
    case u'K': return 5;
    case u'E':
    case u'F': return 6;
    default: return -1;
    }
}

// The council code of a state (two letters), or -1 for a pair without a council.
int crcCouncilCode(const QString &state)
{
    struct Council {
        const char16_t *state;
        int code;
    };
    static constexpr Council kCouncils[] = {
        {u"AC", 26}, {u"AL", 9},  {u"AM", 1},  {u"AP", 25}, {u"BA", 11}, {u"CD", 40},
        {u"CE", 5},  {u"CF", 24}, {u"CL", 44}, {u"DF", 21}, {u"ES", 12}, {u"FR", 99},
        {u"GB", 22}, {u"GO", 20}, {u"LB", 45}, {u"LG", 30}, {u"MA", 3},  {u"MG", 18},
        {u"MT", 19}, {u"NI", 0},  {u"NR", 31}, {u"PA", 2},  {u"PB", 7},  {u"PE", 8},
        {u"PF", 51}, {u"PI", 4},  {u"PJ", 52}, {u"PR", 15}, {u"PV", 41}, {u"QV", 23},
        {u"RJ", 13}, {u"RN", 6},  {u"RO", 29}, {u"RR", 27}, {u"RS", 17}, {u"SC", 16},
        {u"SE", 10}, {u"SP", 14}, {u"TH", 42}, {u"TO", 28}, {u"TP", 43},
    };
    // A linear search with an exact comparison, so lower-case pairs find no council.
    for (const Council &c : kCouncils) {
        if (state == QStringView(c.state))
            return c.code;
    }
    return -1;
}

} // namespace

bool ChkCRC(const QString &Numero, const QString &TipoCRC)
{
    // Layout: two state letters, six digits, the type letter at index 8 and the check digit at
    // index 9.
    if (Numero.size() != 10 || TipoCRC.size() != 1)
        return false;
    const int typeDigit = crcTypeDigit(Numero[8]);
    const int council = crcCouncilCode(Numero.left(2));
    if (typeDigit < 0 || council < 0)
        return false;
    // The line: kind, council code (two digits), the six digits, the type digit, check digit.
    const QString line = TipoCRC + QStringLiteral("%1").arg(council, 2, 10, QLatin1Char('0'))
                         + Numero.mid(2, 6) + QString::number(typeDigit) + Numero[9];
    // digitsOf() also refuses the line when TipoCRC, any of the six characters or the last
    // character is not a digit; a one-digit council code is padded, 9 becoming 09.
    std::array<int, 11> l{};
    if (!digitsOf(line, &l))
        return false;
    // Ten weights cover the kind, the council, the six digits and the type digit; l[10] is the
    // check digit.
    static constexpr int kWeights[] = {3, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return mod11Digit(weightedSum(l, kWeights)) == l[10];
}

bool ChkNIRE(const QString &VarNIRE)
{
    std::array<int, 11> d{};
    if (!digitsOf(VarNIRE, &d))
        return false;
    static constexpr int kWeights[] = {2, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // The weights cover the first ten digits and d[10] is the check digit; a remainder of 4, for
    // example, gives 7.
    const int r = weightedSum(d, kWeights) % 11;
    // Unlike the other numbers, a remainder of 0 gives 1 and a remainder of 1 gives 0.
    const int digit = r == 0 ? 1 : r == 1 ? 0 : 11 - r;
    return digit == d[10];
}

bool ChkEmail(const QString &VarEmail)
{
    const qsizetype t = VarEmail.size();
    const qsizetype p = VarEmail.indexOf(QLatin1Char('@')) + 1; // 1-based, 0 when absent
    const QChar dot = QLatin1Char('.');
    // Needs at least 7 characters, two before the first '@', four after it and no space; only the
    // first '@' is considered, and without one p is 0.
    if (t < 7 || t - p < 4 || VarEmail.contains(QLatin1Char(' ')) || p < 3 || p >= t)
        return false;
    if (VarEmail.startsWith(dot) || VarEmail.endsWith(dot))
        return false;
    // The characters right before and right after the '@' may not be dots.
    if (VarEmail[p - 2] == dot || VarEmail[p] == dot)
        return false;
    // The search starts at the '@' itself, so the dot must come after it.
    return VarEmail.indexOf(dot, p - 1) >= 0;
}

bool ChkUF(const QString &UF)
{
    static constexpr const char16_t *kStates[] = {
        u"AC", u"AL", u"AM", u"AP", u"BA", u"CE", u"DF", u"ES", u"GO", u"MA", u"MG", u"MT", u"PA", u"PB",
        u"PE", u"PI", u"PR", u"QV", u"RJ", u"RN", u"RO", u"RR", u"RS", u"SC", u"SE", u"SP", u"TO",
    };
    for (const char16_t *s : kStates) {
        // Exact, case-sensitive match against the list, so "sp" is refused.
        if (UF == QStringView(s))
            return true;
    }
    return false;
}

} // namespace zul
