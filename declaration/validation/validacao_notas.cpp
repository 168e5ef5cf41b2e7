// The validation groups of the invoice lists that taxpayers of regime 3 keep instead of the CFOP
// and assessment sections: invoices received ("Nfe", section 21) and issued ("Nfs", section 22).
// Every stored invoice is checked as the entry screen would have checked it, every failing check
// adds its finding, and then the list's count and total are written into the header whatever the
// findings, so the header always carries the sums of the stored invoices.
//
// Totals are exact sums of cents. A date that is empty or unreadable is reported as missing and
// nothing about it is compared; nothing here can end the run.

#include "declaration/validation/validacao.h"
#include "declaration/validation/validacaovalores.h"

#include "declaration/rules/notaseditor.h"
#include "runtime/dialogs.h"
#include "runtime/validators.h"

#include <limits>

namespace zul {

using namespace vvalues;

namespace {

constexpr Cents kMaxInvoice = 9'999'999'999'999;  // 99.999.999.999,99
constexpr Cents kMaxListTotal = 99'999'999'999;   // 999.999.999,99

const QString kQV = QStringLiteral("QV");

// What the two lists differ in besides their per-invoice steps.
struct InvoiceList {
    const char *table;
    const char *caption;
    RangeBlock totalBlock; // its one field is the invoice total
    const char *headerCount;
    const char *headerTotal;
    const char *headerTax; // for these taxpayers the tax total holds the invoice total
    const char *totalLabel;
    int noInvoices;
};

constexpr RangeField kNfeTotal[] = {{"NFE_Total", "total nota"}};
constexpr RangeField kNfsTotal[] = {{"NFS_Total", "total nota"}};

constexpr InvoiceList kReceived{"Nfe",
                            "Nota Fiscal de Entrada...",
                            {"Nota Fiscal de Entrada", "0 a 99.999.999.999,99", 0, kMaxInvoice, false, kNfeTotal},
                            "Ziv_E_QuantNF",
                            "Ziv_E_TotalNF",
                            "Ziv_TotalImpostoEntr",
                            "total das notas de entrada",
                            1029};
constexpr InvoiceList kIssued{"Nfs",
                          "Nota Fiscal de Saída...",
                          {"Nota Fiscal de Saída", "0 a 99.999.999.999,99", 0, kMaxInvoice, false, kNfsTotal},
                          "Ziv_S_QuantNF",
                          "Ziv_S_TotalNF",
                          "Ziv_TotalImpostoSaid",
                          "total das notas de saída",
                          1046};

QVariant field(const StoredRow &row, const char *name) { return row.value(QLatin1String(name)); }

// The messages of a home-state registration: blank, not nine characters, not "28" first, wrong
// check digit. Past the blank test each is reported on its own.
struct RegistrationMessages {
    int blank;
    int length;
    int prefix;
    int digit;
};
constexpr RegistrationMessages kSenderRegistration{1022, 1019, 1020, 1021};
constexpr RegistrationMessages kReceiverRegistration{1040, 1037, 1038, 1039};

void checkHomeRegistration(ValidationContext &c, const QVariant &value, const RegistrationMessages &m,
                           const QVariantList &arg)
{
    if (isBlank(value)) {
        c.error(m.blank, arg);
        return;
    }
    const QString ie = textOf(value);
    if (ie.size() != 9)
        c.error(m.length, arg);
    // Characters that are not digits never read as "28".
    if (!ie.startsWith(QLatin1String("28")))
        c.error(m.prefix, arg);
    if (!ChkINSC(ie.mid(2, 7)))
        c.error(m.digit, arg);
}

// A receiver's CNPJ, checked only when something is stored: not fourteen characters, nothing but
// blanks, failing the check digits; the three are independent.
void checkReceiverCnpj(ValidationContext &c, const QVariant &value, const QVariantList &arg)
{
    const QString cnpj = textOf(value);
    if (cnpj.isEmpty())
        return;
    if (cnpj.size() != 14)
        c.error(1041, arg);
    if (cnpj.trimmed().isEmpty())
        c.error(1042, arg);
    if (!ChkCNPJ(cnpj))
        c.error(1043, arg);
}

// The issue date: missing, or more than ten years before the reference year, or outside the
// declaration's period (the last two may both be reported).
void checkDate(ValidationContext &c, const QVariant &value, int missing, int outside, const QVariantList &arg)
{
    const QDate date = dateOf(value);
    if (!date.isValid()) {
        c.error(missing, arg);
        return;
    }
    if (date.year() < intOf(c.key().ano) - 10)
        c.error(outside, arg);
    if (!dateInPeriod(c.key(), date))
        c.error(outside, arg);
}

// The state of the other party: blank, or not one of the states.
void checkState(ValidationContext &c, const QVariant &value, int blank, int invalid, const QVariantList &arg)
{
    if (isBlank(value))
        c.error(blank, arg);
    else if (!ChkUF(textOf(value).trimmed()))
        c.error(invalid, arg);
}

void checkReceived(ValidationContext &c, const StoredRow &row)
{
    const QVariantList arg{textOf(field(row, "NFE_Numero")).trimmed()};
    const QString uf = textOf(field(row, "UF_Codigo")).trimmed();

    checkRanges(c, row, kReceived.totalBlock);
    checkState(c, field(row, "UF_Codigo"), 1013, 1014, arg);
    if (isBlank(field(row, "NFE_Numero")))
        c.error(1015);
    if (isBlank(field(row, "NFE_Serie")))
        c.error(1016, arg);
    checkDate(c, field(row, "NFE_Data"), 1017, 1018, arg);

    if (uf != kQV) {
        // A sender of another state is named by CNPJ or CPF, when at all.
        const QString doc = textOf(field(row, "NFE_CNPJ"));
        if (!doc.isEmpty()) {
            if (doc.size() < 11)
                c.error(1023, arg);
            if (doc.trimmed().isEmpty())
                c.error(1024, arg);
            if (doc.size() == 14 && !ChkCNPJ(doc))
                c.error(1025, arg);
            if (doc.size() == 11 && !ChkCPF(doc))
                c.error(1026, arg);
        }
    } else {
        checkHomeRegistration(c, field(row, "NFE_InscEstRemetente"), kSenderRegistration, arg);
    }
    if (isBlank(field(row, "NFE_Total")))
        c.error(1027, arg);
}

void checkIssued(ValidationContext &c, const StoredRow &row)
{
    const QVariantList arg{textOf(field(row, "NFS_Numero")).trimmed()};
    const QString uf = textOf(field(row, "UF_Codigo")).trimmed();
    const QString kind = textOf(field(row, "TipoPessoa_Codigo")).trimmed();

    checkRanges(c, row, kIssued.totalBlock);
    if (isBlank(field(row, "NFS_Numero")))
        c.error(1030);
    if (isBlank(field(row, "NFS_Serie")))
        c.error(1031, arg);
    checkDate(c, field(row, "NFS_Data"), 1032, 1033, arg);
    checkState(c, field(row, "UF_Codigo"), 1034, 1035, arg);

    if (kind.isEmpty()) {
        c.error(1036, arg);
    } else if (kind != QLatin1String("PS") && kind != QLatin1String("CI") && kind != QLatin1String("PF")) {
        // The user sees this one at once and confirms it before the run goes on.
        if (c.dialogs)
            c.dialogs->MsgErroBD(1639);
        c.error(1640, arg);
    }

    if (kind == QLatin1String("CI") && uf == kQV)
        checkHomeRegistration(c, field(row, "NFS_InscEstRemetente"), kReceiverRegistration, arg);
    else if (kind == QLatin1String("CI") || kind == QLatin1String("PS"))
        checkReceiverCnpj(c, field(row, "NFS_CNPJ"), arg);

    if (isBlank(field(row, "NFS_Total")))
        c.error(1044, arg);
}

// The list's count and total go into the header, as they are, whatever was found; then the
// header is read again. A failed write is a counted error, so a header that disagrees with its
// invoices never passes.
void writeTotals(ValidationContext &c, const InvoiceList &list, const QList<StoredRow> &rows, bool checkTotal)
{
    WideCents sum = 0;
    for (const StoredRow &row : rows)
        sum += centsIn(row, list.totalBlock.fields[0].field);
    // Beyond 64 bits the total keeps its sign at the limit, which the range check reports.
    const Cents total = sum > std::numeric_limits<Cents>::max()   ? std::numeric_limits<Cents>::max()
                        : sum < std::numeric_limits<Cents>::min() ? std::numeric_limits<Cents>::min()
                                                                  : Cents(sum);
    if (checkTotal)
        c.ValidaCampoFloat(total, QString::fromUtf8(list.totalLabel), 0, kMaxListTotal);
    const bool written = writeFields(c, QStringLiteral("Ziv"), 0,
                                     {{QLatin1String(list.headerTax), total},
                                      {QLatin1String(list.headerTotal), total},
                                      {QLatin1String(list.headerCount), qint64(rows.size())}});
    if (!written)
        c.error(33);
    c.reloadRows();
}

void checkList(ValidationContext &c, const InvoiceList &list, void (*checkInvoice)(ValidationContext &, const StoredRow &))
{
    c.setSection(QString::fromUtf8(list.caption));
    const std::optional<QList<StoredRow>> rows = readSection(c, QLatin1String(list.table));
    if (!rows) {
        c.error(11);
        return;
    }
    if (rows->isEmpty()) {
        writeTotals(c, list, *rows, false);
        if (c.key().tipo != ZivSemMovimento)
            c.warning(list.noInvoices);
        return;
    }
    for (const StoredRow &row : *rows)
        checkInvoice(c, row);
    writeTotals(c, list, *rows, true);
}

} // namespace

void CamposNfe(ValidationContext &c) { checkList(c, kReceived, checkReceived); }

void CamposNfs(ValidationContext &c) { checkList(c, kIssued, checkIssued); }

} // namespace zul
