/*
 * Holds the fixed CFOP code sets as constant arrays of closed ranges, and splits Ziv_CFOP codes
 * into entry and exit sides by open intervals. inSet picks the array for a CfopSet and scans it
 * with contains. The entry and exit helpers answer the same question twice, as a C++ test on one
 * code and as SQL text on Cfop_Codigo behind a caller-given prefix. Stored lines are tested
 * against both the three-digit and four-digit intervals at once, while catalogue lookups choose
 * one interval by reference year.
 */
#include "declaration/store/cfopsets.h"

#include <array>
#include <limits>
#include <span>

namespace zul {

namespace {

// A closed range of codes; a single code is a range of one.
struct CodeRange {
    // Both ends are inclusive and first must not exceed last, or the range matches nothing.
    int first;
    int last;
};

// one(2603) is {2603, 2603}, so single codes and ranges share one array type and one scan.
constexpr CodeRange one(int code) { return {code, code}; }

// Example: 1604 matches through 1601..1605, while 5604 lies between 5603 and the single 5605 and
// is outside the set.
constexpr std::array kCreditTransfer{CodeRange{1601, 1605}, one(2603), CodeRange{5601, 5603}, one(5605), one(5606),
                                     one(5929), one(6603), one(6929)};

// Three-digit and four-digit codes sit in one array; the scan checks every element, so their order
// has no effect on the result.
constexpr std::array kEntryNotCarried{
    one(143),   CodeRange{152, 154},   CodeRange{172, 174}, one(176),  one(179),  one(191),  one(192),
    one(197),   one(198),              CodeRange{272, 274}, one(276),  CodeRange{278, 289}, one(291),
    one(292),   one(297),              one(298),            one(397),  one(1253), CodeRange{1302, 1304},
    one(1403),  one(1406),             one(1407),           one(1551), one(1552), one(1556),
    one(1557),  one(1602),             one(1603),           one(1605), one(2403), one(2406),
    one(2407),  one(2409),             one(2411),           one(2501), one(2551), one(2552),
    one(2556),  one(2557),             one(2603),           one(3551), one(3556)};

// 178 matches through 177..179 and 196 by itself; 195 matches nothing here.
constexpr std::array kSubstitutionReturn{CodeRange{177, 179}, one(196),  CodeRange{277, 279}, one(296),
                                         one(1410),           one(1411), one(1414),           one(1415),
                                         one(1603),           one(1918), one(2410),           one(2411),
                                         one(2414),           one(2415), one(2603),           one(2918)};

constexpr std::array kInternalSubstitutionExit{CodeRange{571, 576}, one(599),  CodeRange{5401, 5403}, one(5408),
                                               one(5409),           one(5414), one(5415),             one(5910),
                                               one(5917),           one(5949)};

// Ranges may overlap other arrays' members (1603 is also in the credit-transfer set); the sets are
// independent, and a code may belong to several.
constexpr std::array kEntryWithSubstitution{
    CodeRange{171, 179},   CodeRange{271, 279},   one(196),  one(199),  one(296),  one(1401),
    one(1403),             CodeRange{1406, 1411}, one(1414), one(1415), one(1603), one(1605),
    CodeRange{1651, 1653}, CodeRange{1658, 1664}, one(1918), CodeRange{1931, 1933}, one(1949),
    one(2401),             one(2403),             CodeRange{2406, 2411}, one(2414), one(2415),
    one(2603),             CodeRange{2651, 2653}, CodeRange{2658, 2664}, one(2918), CodeRange{2931, 2933},
    CodeRange{3651, 3653}};

constexpr std::array kExitWithSubstitution{
    CodeRange{561, 563},   CodeRange{571, 576},   one(597),  one(599),  CodeRange{661, 663}, one(697),
    one(761),              CodeRange{5351, 5357}, one(5359), CodeRange{5401, 5403}, one(5405), one(5408),
    one(5409),             one(5414),             one(5415), one(5605), CodeRange{5651, 5666}, one(5910),
    one(5917),             one(5933),             one(5949), CodeRange{6351, 6357}, one(6359), one(6414),
    one(6415),             CodeRange{6651, 6666}, one(6933), one(7358), one(7651), one(7654)};

constexpr std::array kEntryWithoutBaseRateTax{
    one(143),  CodeRange{152, 154}, one(179),  one(191),  one(192),  one(197),  one(198),
    one(291),  one(292),            one(297),  one(298),  one(397),  one(1253), CodeRange{1302, 1304},
    one(1551), one(1552),           one(1556), one(1557), one(1603), one(2551), one(2552),
    one(2556), one(2557),           one(3556)};

// Only two codes; any other entry code keeps its accounting, exempt and other amounts.
constexpr std::array kEntryWithoutValues{one(179), one(1603)};

constexpr std::array kFixedAssetCredit{one(191), one(192), one(291), one(292), one(1551), one(1552), one(2551),
                                       one(2552)};

constexpr std::array kEntryNote699{one(143),  CodeRange{152, 154}, one(197),  one(198),  one(297),
                                   one(298),  one(397),            one(1253), CodeRange{1302, 1304},
                                   one(1556), one(1557),           one(2556), one(2557), one(3551),
                                   one(3556)};

// inSet only reports membership in these year lists; comparing the declaration's year with 2004,
// 2005 or 2006 is left to the caller.
constexpr std::array kAdmittedFrom2004{CodeRange{1651, 1653}, CodeRange{1658, 1664}, CodeRange{2651, 2653},
                                       CodeRange{2658, 2664}, CodeRange{3651, 3653}, CodeRange{5651, 5666},
                                       CodeRange{6651, 6666}, one(7651),             one(7654)};

constexpr std::array kAdmittedFrom2005{one(1605), CodeRange{1931, 1933}, CodeRange{2931, 2933}, one(5359),
                                       one(5605), one(5933),             one(6359),             one(6933)};

constexpr std::array kAdmittedFrom2006{one(1505), one(1506), one(2505), one(2506), one(5504),
                                       one(5505), one(5606), one(6504), one(6505)};

// constexpr so the static_asserts below can call it at compile time. It returns on the first range
// that holds the code, and returns false for an empty span or a code outside every range.
constexpr bool contains(std::span<const CodeRange> ranges, int code)
{
    for (const CodeRange &r : ranges)
        if (code >= r.first && code <= r.last)
            return true;
    return false;
}

// A few spot checks, so a slip in the tables above fails the build.
static_assert(contains(kCreditTransfer, 1604) && !contains(kCreditTransfer, 5604));
// 285 falls in 278..289; 275 lies between 274 and 276 and is in no range.
static_assert(contains(kEntryNotCarried, 285) && !contains(kEntryNotCarried, 275));
// 5660 falls in 5651..5666, while 5358 lies between 5357 and 5359 and is not listed.
static_assert(contains(kExitWithSubstitution, 5660) && !contains(kExitWithSubstitution, 5358));
static_assert(contains(kEntryWithSubstitution, 2409) && !contains(kEntryWithSubstitution, 2412));

} // namespace

// One case per CfopSet; a value outside the enum falls through to false, so such a code counts as
// in no set.
bool inSet(CfopSet set, int code)
{
    switch (set) {
    case CfopSet::CreditTransfer:
        return contains(kCreditTransfer, code);
    case CfopSet::EntryNotCarried:
        return contains(kEntryNotCarried, code);
    case CfopSet::SubstitutionReturn:
        return contains(kSubstitutionReturn, code);
    case CfopSet::InternalSubstitutionExit:
        return contains(kInternalSubstitutionExit, code);
    case CfopSet::EntryWithSubstitution:
        return contains(kEntryWithSubstitution, code);
    case CfopSet::ExitWithSubstitution:
        return contains(kExitWithSubstitution, code);
    case CfopSet::EntryWithoutBaseRateTax:
        return contains(kEntryWithoutBaseRateTax, code);
    case CfopSet::EntryWithoutValues:
        return contains(kEntryWithoutValues, code);
    case CfopSet::FixedAssetCredit:
        return contains(kFixedAssetCredit, code);
    case CfopSet::EntryNote699:
        return contains(kEntryNote699, code);
    case CfopSet::AdmittedFrom2004:
        return contains(kAdmittedFrom2004, code);
    case CfopSet::AdmittedFrom2005:
        return contains(kAdmittedFrom2005, code);
    case CfopSet::AdmittedFrom2006:
        return contains(kAdmittedFrom2006, code);
    }
    return false;
}

namespace {

// An open interval of codes (both ends excluded), as the ranges are stated.
struct OpenRange {
    // Both bounds are excluded: code must be strictly above `above` and strictly below `below`.
    int above;
    int below;
    bool contains(int code) const { return code > above && code < below; }
    QString condition(const QString &p) const
    {
        // With prefix "c." and bounds 999 and 4000 this yields "(c.Cfop_Codigo > 999 AND
        // c.Cfop_Codigo < 4000)". The prefix is pasted as is, so it must carry its own dot, and
        // the bounds go into the SQL as literal numbers.
        return QStringLiteral("(%1Cfop_Codigo > %2 AND %1Cfop_Codigo < %3)").arg(p).arg(above).arg(below);
    }
};

// Three-digit codes (reference years up to 2002) and four-digit codes (later years). Code 400 and
// code 4000 belong to neither side.
constexpr OpenRange kEntry3{std::numeric_limits<int>::min(), 400};
// Holds codes 401 to 999; 400 is above neither entry side, so it is excluded from both.
constexpr OpenRange kExit3{400, 1000};
// Excluding 999 makes the four-digit entry side begin at 1000, so the three-digit and four-digit
// sides never overlap.
constexpr OpenRange kEntry4{999, 4000};
// Codes 4001 to 7999; 8000 and above are neither entry nor exit.
constexpr OpenRange kExit4{4000, 8000};
// A reference year above this value selects the four-digit intervals; 2002 itself and a blank year
// (0) select the three-digit ones.
constexpr int kLastThreeDigitYear = 2002;

// Each side is already parenthesised, and the whole OR is wrapped again, so the result can be
// ANDed with other conditions safely.
QString either(const OpenRange &a, const OpenRange &b, const QString &p)
{
    return QStringLiteral("(%1 OR %2)").arg(a.condition(p), b.condition(p));
}

} // namespace

// Ignores the year: 350 and 1102 are both entries, while 400 and 4000 are neither.
bool isEntryLineCode(int code) { return kEntry3.contains(code) || kEntry4.contains(code); }
bool isExitLineCode(int code) { return kExit3.contains(code) || kExit4.contains(code); }

QString entryLineCondition(const QString &p) { return either(kEntry3, kEntry4, p); }
QString exitLineCondition(const QString &p) { return either(kExit3, kExit4, p); }

// Unlike isEntryLineCode, only one generation applies: catalogueEntryRange(2002, 1102) is false
// and catalogueEntryRange(2003, 1102) is true.
bool catalogueEntryRange(int year, int code)
{
    return (year > kLastThreeDigitYear ? kEntry4 : kEntry3).contains(code);
}
bool catalogueExitRange(int year, int code)
{
    return (year > kLastThreeDigitYear ? kExit4 : kExit3).contains(code);
}

QString catalogueEntryCondition(int year, const QString &p)
{
    return (year > kLastThreeDigitYear ? kEntry4 : kEntry3).condition(p);
}

QString catalogueExitCondition(int year, const QString &p)
{
    return (year > kLastThreeDigitYear ? kExit4 : kExit3).condition(p);
}

} // namespace zul
