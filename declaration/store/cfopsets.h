#pragma once
// The fixed sets of CFOP codes the declaration rules test, and the code ranges that split the
// lines of "Ziv_CFOP" into entries and exits. Three-digit codes belong to reference years up to
// 2002, four-digit codes to later years; every set lists both generations.

#include <QString>

namespace zul {

enum class CfopSet {
    CreditTransfer,           // tax summed apart from the operations' tax in the header totals
    EntryNotCarried,          // entry codes whose tax is not carried to the assessment
    SubstitutionReturn,       // their withheld substitution tax forms the returns total
    InternalSubstitutionExit, // their substitution base and tax form the header's substitution totals
    EntryWithSubstitution,    // only these entry lines may carry a substitution base and tax
    ExitWithSubstitution,     // only these exit lines may carry a substitution base and tax
    EntryWithoutBaseRateTax,  // base, rate and tax are zeroed; rate and tax cannot be typed
    EntryWithoutValues,       // accounting value, exempt and other amounts are zeroed
    FixedAssetCredit,         // choosing one shows the fixed-asset information text
    EntryNote699,             // choosing one shows information 699
    // Codes a declaration may only use from a given reference year on (checked by validation).
    AdmittedFrom2004,
    AdmittedFrom2005,
    AdmittedFrom2006,
};

// Whether `code` belongs to `set`.
bool inSet(CfopSet set, int code);

// Lines of "Ziv_CFOP" seen as entries: codes below 400, or from 1000 to 3999.
bool isEntryLineCode(int code);
// Lines seen as exits: 401 to 999, or 4001 to 7999.
bool isExitLineCode(int code);
// The same two filters as SQL conditions on `Cfop_Codigo` (with an optional table prefix).
QString entryLineCondition(const QString &prefix = QString());
QString exitLineCondition(const QString &prefix = QString());

// The catalogue codes a declaration of reference year `year` may use (the year as a number,
// 0 when blank): after 2002 entries 1000-3999 and exits 4001-7999, earlier entries below 400
// and exits 401-999.
bool catalogueEntryRange(int year, int code);
bool catalogueExitRange(int year, int code);
QString catalogueEntryCondition(int year, const QString &prefix = QString());
QString catalogueExitCondition(int year, const QString &prefix = QString());

} // namespace zul
