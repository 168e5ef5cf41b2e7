/*
 * Turns one line of an import file into an ImportRecord: the table it goes to, the row read
 * through a fixed-width layout and, for the delivery file's header, taxpayer, accountant and
 * representative rows as well. recogniseImport tells the kind of file by its first line; each line
 * then goes to readDeliveryLine, readDeclarationTextLine or readTaxpayerLine. These choose a
 * layout by the type at 19-20, check the length against shortestLine, read the key of 1-18 with
 * readKey and each field with readField. A line that cannot be read fills the ImportStop and
 * returns Failed; a type without a table is Skipped.
 */
#include "declaration/import/importrecords.h"

#include "declaration/file/fixedwidth.h"
#include "declaration/file/zivlayout.h"
#include "registers/schema.h"
#include "runtime/win1252.h"

#include <QHash>

namespace zul {

using zivlayout::Field;
using zivlayout::Layout;
using zivlayout::Record;
using zivlayout::Source;
using K = fixedwidth::Kind;

namespace {

// A delivery header shorter than this is refused with message 1075; minimumLength reports the same
// figure for it.
constexpr int kShortHeaderLength = 544; // record "00" up to Justif_Codigo
// Strictly longer: only such lines have the fields past 544 read, the representative's among them.
constexpr int kFullHeaderLength = 1384; // longer than this: the whole record "00"

struct Section {
    const char *table;
    const char *logText;
};

// The table and log text of each record type of the declaration files.
const QHash<QByteArray, Section> &sections()
{
    // Keyed by the type at 19-20, plus "51" and "52", the log types of the credit and deduction
    // items of "02". A type absent here gives an empty log text in setLogText.
    static const QHash<QByteArray, Section> s = {
        {"00", {"Ziv", " - Cabeçalho"}},
        {"01", {"Ziv_CFOP", " - Operações de Entrada e Saída"}},
        {"02", {"Ziv_ApuraICMS", " - Apuração de ICMS"}},
        {"03", {"Ziv_ApuraSubsTrib", " - Apuração de ICMS Substituição Tributária"}},
        {"04", {"Ziv_DiferAliquota", " - Diferencial de Alíquotas"}},
        {"05", {"Ziv_Estoque", " - Estoque"}},
        {"08", {"Ziv_GeraEmprego", " - Geração de Emprego"}},
        {"09", {"Ziv_BP_Ativo", " - Balanço Patrimonial Ativo"}},
        {"10", {"Ziv_BP_Passivo", " - Balanço Patrimonial Passivo"}},
        {"11", {"Ziv_ResultExercicio", " - Demonstração do Resultado do Exercício"}},
        {"12", {"Ziv_MovFinanceira", " - Movimentação Financeira"}},
        {"13", {"Ziv_ApuraICMSCompens", " - Apuração de ICMS por Compensação"}},
        {"14", {"Ziv_ApuraSaldoEstimativa", " - Apuração do Saldo da Estimativa"}},
        {"15", {"Ziv_ICMSSubst", " - ICMS Cobrado por ST nas Operações Interestaduais"}},
        {"21", {"Nfe", " - Nota Fiscal de Entrada"}},
        {"22", {"Nfs", " - Nota Fiscal de Saída"}},
        {"51", {"Ziv_ApuraICMS_Cred", " - Outros Créditos"}},
        {"52", {"Ziv_ApuraICMS_Deb", " - Deduções"}},
    };
    return s;
}

// The body layout of a record type that has exactly one ("02" and "21" are decided apart).
const Layout *bodyLayout(const QByteArray &type)
{
    // The first layout in layouts() order whose type matches; for "02" this is the assessment, the
    // first "02" in Record order.
    for (const Layout &l : zivlayout::layouts())
        if (l.record != Record::HeaderLine1 && l.record != Record::HeaderLine3 && type == l.type)
            return &l;
    return nullptr;
}

// Invoices received as accounting systems write them: the sequence before the date.
const Layout &olderInvoiceLayout()
{
    // Built once: the current layout's fields up to position 20, then its own fields over 21-81.
    // Traced, the widths 8+3+4+8+2+9+14+13 end NFE_Total at 81, the length given; the date sits at
    // 36-43, so its year fills 40-43.
    static const Layout l = [] {
        const Layout &current = zivlayout::layout(Record::R21);
        Layout older{Record::R21, "21", "Nfe", 81, {}};
        for (const Field &f : current.fields)
            if (f.start <= 20)
                older.fields.push_back(f);
        const std::initializer_list<Field> own = {{"NFE_Numero", 21, 8, K::Text, Source::Row},
                                                  {"NFE_Serie", 29, 3, K::Text, Source::Row},
                                                  {"NFE_Sequencia", 32, 4, K::Number, Source::Row},
                                                  {"NFE_Data", 36, 8, K::Date, Source::Row},
                                                  {"UF_Codigo", 44, 2, K::Text, Source::Row},
                                                  {"NFE_InscEstRemetente", 46, 9, K::Text, Source::Row},
                                                  {"NFE_CNPJ", 55, 14, K::Text, Source::Row},
                                                  {"NFE_Total", 69, 13, K::Amount, Source::Row}};
        older.fields.insert(older.fields.end(), own.begin(), own.end());
        return older;
    }();
    return l;
}

// The short header of a declaration text file: the key and the substitution fields.
const Layout &textHeaderLayout()
{
    // Nine fields over 21-38; the last, Justif_Codigo, is a number, so shortestLine gives 38 and a
    // line needs every position.
    static const Layout l{Record::R00,
                          "00",
                          "Ziv",
                          38,
                          {{"Ziv_TipoZivSubstituta", 21, 1, K::Number, Source::Row},
                           {"Ziv_AnoSubstituida", 22, 4, K::Text, Source::Row},
                           {"Ziv_MesISubstituida", 26, 2, K::Text, Source::Row},
                           {"Ziv_MesFSubstituida", 28, 2, K::Text, Source::Row},
                           {"Ziv_TipoZivSubstituida", 30, 1, K::Number, Source::Row},
                           {"Ziv_FormaEntrSubstituida", 31, 1, K::Number, Source::Row},
                           {"Ziv_AnoMudanca", 32, 4, K::Text, Source::Row},
                           {"Ziv_MesMudanca", 36, 2, K::Text, Source::Row},
                           {"Justif_Codigo", 38, 1, K::Number, Source::Row}}};
    return l;
}

// One taxpayer per line of the taxpayer text file.
const Layout &taxpayerLayout()
{
    // Has no key and no type, so its fields start at position 1. The last non-text field is
    // Mun_Propriedade at 195-200, so a line needs 200 characters and the texts up to 313 may be
    // cut off.
    static const Layout l{Record::R00,
                          "",
                          "Contribuinte",
                          313,
                          {{"Con_IECNPJCPF", 1, 9, K::Text, Source::Row},
                           {"Con_Nome", 10, 50, K::Text, Source::Row},
                           {"Resp_CPF", 60, 11, K::Text, Source::Row},
                           {"Con_FormaEntrega", 71, 1, K::Number, Source::Row},
                           {"Con_RegICMS", 72, 1, K::Number, Source::Row},
                           {"TipLog_CodigoEstab", 73, 3, K::Text, Source::Row},
                           {"Con_LogradouroEstab", 76, 50, K::Text, Source::Row},
                           {"Con_NumeroEstab", 126, 6, K::Text, Source::Row},
                           {"Con_ComplementoEstab", 132, 30, K::Text, Source::Row},
                           {"Tip_Bai_CodigoEstab", 162, 3, K::Text, Source::Row},
                           {"Con_BairroEstab", 165, 30, K::Text, Source::Row},
                           {"Mun_Propriedade", 195, 6, K::Number, Source::Row},
                           {"Con_CEPEstab", 201, 8, K::Text, Source::Row},
                           {"Con_CxPostalEstab", 209, 5, K::Text, Source::Row},
                           {"Con_DDDFone", 214, 2, K::Text, Source::Row},
                           {"Con_Fone", 216, 11, K::Text, Source::Row},
                           {"Con_DDDFax", 227, 2, K::Text, Source::Row},
                           {"Con_FAX", 229, 11, K::Text, Source::Row},
                           {"Con_DDD2", 240, 2, K::Text, Source::Row},
                           {"Con_Fone2", 242, 11, K::Text, Source::Row},
                           {"Con_EmailEstab", 253, 50, K::Text, Source::Row},
                           {"Con_OutraEmpresa", 303, 1, K::Text, Source::Row},
                           {"Con_InscOutra", 304, 9, K::Text, Source::Row},
                           {"Con_EscritaFiscal", 313, 1, K::Text, Source::Row}}};
    return l;
}

// The shortest line a layout can be read from: up to the end of its last field that is not text.
// Texts at the end may be missing, as editors that strip trailing blanks leave them; they read
// as empty.
int shortestLine(const Layout &l)
{
    // Starts at 20 so the key and the type always have to be there, even in a layout made of
    // texts.
    int n = 20;
    for (const Field &f : l.fields)
        if (f.kind != K::Text)
            n = std::max(n, f.end());
    return n;
}

QString describe(const QByteArray &bytes) { return fromWindows1252(bytes); }

// Decimal digits only.
bool digitsOnly(const QByteArray &b)
{
    // Empty is not digits, so a field cut off by a short line never passes.
    if (b.isEmpty())
        return false;
    for (char c : b)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString digitsOf(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// One field of a line into the value its column stores. Texts lose their padding on the right
// and are cut to the column's width; blanks are an empty value. A number, amount or date that
// cannot be read stops the line with a text naming the field and what stood there.
bool readField(const Field &f, const QByteArray &line, const QString &table, const QByteArray &type,
               QVariant *out, ImportStop *stop)
{
    // When the table or the column is not in the schema, col stays null: texts are not cut and
    // numbers are stored as whole numbers.
    const schema::Table *t = schema::findTable(table);
    const schema::Column *col = t ? schema::findColumn(*t, QLatin1String(f.name)) : nullptr;
    // mid past the end gives fewer bytes or none, so a text field beyond a short line reads empty.
    const QByteArray bytes = line.mid(f.start - 1, f.width);
    auto fail = [&](const char *what) {
        *stop = ImportStop::ofText(QStringLiteral("registro \"%1\", campo %2 (posições %3 a %4): \"%5\" não é %6.")
                                       .arg(QString::fromLatin1(type), QLatin1String(f.name))
                                       .arg(f.start)
                                       .arg(f.end())
                                       .arg(describe(bytes), QString::fromUtf8(what)));
        return false;
    };
    switch (f.kind) {
    case K::Text:
    case K::Raw:
    case K::Literal: {
        // Text keeps its leading blanks; Raw and Literal are trimmed on both sides. The cut to the
        // column's size comes before the right trim, so blanks the cut leaves at the end still go,
        // and an empty result is stored as null.
        QString text = fixedwidth::decodeText(bytes);
        if (f.kind != K::Text)
            text = text.trimmed();
        if (col && col->size > 0 && text.size() > col->size)
            text = text.left(col->size);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        *out = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    }
    case K::Number: {
        QString n;
        if (!fixedwidth::decodeNumberText(bytes, &n))
            return fail("um número");
        // For a text or char column the decoded digits are stored as they came; otherwise they
        // must fit a qlonglong or the line stops.
        const bool textColumn = col && (col->type == schema::ColType::Text || col->type == schema::ColType::Char);
        if (textColumn) {
            *out = n;
            return true;
        }
        bool ok = false;
        const qlonglong v = n.toLongLong(&ok);
        if (!ok)
            return fail("um número");
        *out = v;
        return true;
    }
    // Both kinds are stored as whole cents.
    case K::Amount:
    case K::Rate: {
        Cents c = 0;
        if (!fixedwidth::decodeAmount(bytes, &c))
            return fail("um valor em centésimos");
        *out = qlonglong(c);
        return true;
    }
    case K::Signed: {
        Cents c = 0;
        if (!fixedwidth::decodeSigned(bytes, &c))
            return fail("um valor com sinal");
        *out = qlonglong(c);
        return true;
    }
    case K::Date: {
        // A date that decodes but is not valid is stored as null.
        QDate d;
        if (!fixedwidth::decodeDate(bytes, &d))
            return fail("uma data (ddmmaaaa)");
        *out = d.isValid() ? QVariant(d) : QVariant();
        return true;
    }
    // Nothing of this kind is read from a line, so it falls to the stop below.
    case K::DateTime:
        break;
    }
    return fail("um campo legível");
}

bool tooShort(const QByteArray &line, const QByteArray &type, int minimum, ImportStop *stop)
{
    if (line.size() >= minimum)
        return false;
    *stop = ImportStop::ofText(QStringLiteral("o registro \"%1\" tem %2 caracteres e precisa de pelo menos %3.")
                                   .arg(QString::fromLatin1(type))
                                   .arg(line.size())
                                   .arg(minimum));
    return true;
}

// The five key fields of positions 1-18. The type must be a digit when it is given: the checks
// of the header speak of a blank type, a type out of range, but not of letters.
bool readKey(const QByteArray &line, const QByteArray &type, Row *row, ImportStop *stop)
{
    // The four text parts of the key, trimmed, with a blank stored as null: 1-9, 10-13, 14-15 and
    // 16-17.
    auto text = [&](int start, int width) {
        const QString t = fromWindows1252(line.mid(start - 1, width)).trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    row->insert(QStringLiteral("Contrib_InscEstad"), text(1, 9));
    row->insert(QStringLiteral("Ziv_AnoRef"), text(10, 4));
    row->insert(QStringLiteral("Ziv_MesIRef"), text(14, 2));
    row->insert(QStringLiteral("Ziv_MesFRef"), text(16, 2));
    // Offset 17 is position 18; a line shorter than 18 gives no byte here, which counts as blank.
    const QByteArray tipo = line.mid(17, 1);
    if (tipo.trimmed().isEmpty()) {
        row->insert(QStringLiteral("TipoZiv_Codigo"), QVariant());
    } else if (digitsOnly(tipo)) {
        row->insert(QStringLiteral("TipoZiv_Codigo"), qlonglong(tipo.toInt()));
    } else {
        *stop = ImportStop::ofText(QStringLiteral("registro \"%1\", campo TipoZiv_Codigo (posição 18): \"%2\" não é um número.")
                                       .arg(QString::fromLatin1(type), describe(tipo)));
        return false;
    }
    return true;
}

// A section record: its key, its section number and the fields of its layout.
LineRead readSection(const QByteArray &line, const QByteArray &type, const Layout &l, int sectionNumber,
                     ImportRecord *out, ImportStop *stop)
{
    // The length is checked before anything is read, so fields that are not text are always there
    // to read.
    const int minimum = shortestLine(l);
    if (tooShort(line, type, minimum, stop))
        return LineRead::Failed;
    ImportRecord r;
    r.type = type;
    r.table = QLatin1String(l.table);
    if (!readKey(line, type, &r.row, stop))
        return LineRead::Failed;
    // The record's type as a number, or 2 for every kind of "02", which the callers pass in.
    r.row.insert(QStringLiteral("Ziv_TipoNumero"), qlonglong(sectionNumber));
    for (const Field &f : l.fields) {
        // Positions up to 20 are the key and type that readKey already read; only fields taken
        // from the record's own row are read.
        if (f.start <= 20 || f.source != Source::Row)
            continue;
        QVariant v;
        if (!readField(f, line, r.table, type, &v, stop))
            return LineRead::Failed;
        r.row.insert(QLatin1String(f.name), v);
    }
    *out = r;
    return LineRead::Record;
}

// Which layout an invoice received is written in. The writer's layout holds the state code at
// 40-41 (letters or blanks); the older one has the year of the date there.
const Layout &invoiceReceivedLayout(const QByteArray &line, bool *older)
{
    *older = digitsOnly(line.mid(39, 2));
    return *older ? olderInvoiceLayout() : zivlayout::layout(Record::R21);
}

// "05" gives 5; text that is not a number gives 0.
int typeNumber(const QByteArray &type) { return type.toInt(); }

// Where the "02" records of a delivery file go, by positions 21-22.
enum class Kind02 { Apuracao, Credito, Debito, Ignored, Unreadable };
// "00" is the assessment, "01"-"49" a credit, "50" is skipped and "51"-"99" a deduction. A line
// shorter than 22 gives fewer than two bytes and is unreadable.
Kind02 kindOf02(const QByteArray &line)
{
    const QByteArray code = line.mid(20, 2);
    if (code.size() != 2 || !digitsOnly(code))
        return Kind02::Unreadable;
    const int n = code.toInt();
    if (n == 0)
        return Kind02::Apuracao;
    if (n <= 49)
        return Kind02::Credito;
    if (n == 50)
        return Kind02::Ignored;
    return Kind02::Debito;
}

void setLogText(ImportRecord *r, const QByteArray &sectionType)
{
    r->logText = QString::fromUtf8(sections().value(sectionType).logText);
}

} // namespace

// The names round-trip with importKindFromName; Unknown has no name, so an empty or unlisted name
// maps back to Unknown.
QString importKindName(ImportKind kind)
{
    switch (kind) {
    case ImportKind::ArquivoZiv:
        return QStringLiteral("ziv");
    case ImportKind::DadosZiv:
        return QStringLiteral("dados");
    case ImportKind::Contribuintes:
        return QStringLiteral("contribuintes");
    case ImportKind::Unknown:
        break;
    }
    return QString();
}

ImportKind importKindFromName(const QString &name)
{
    for (ImportKind k : {ImportKind::ArquivoZiv, ImportKind::DadosZiv, ImportKind::Contribuintes})
        if (importKindName(k) == name)
            return k;
    return ImportKind::Unknown;
}

// Splits on line feeds and drops the empty piece a final line feed leaves, then removes a carriage
// return at each line's end: "a\r\nb\r\n" gives "a" and "b". Blank lines in between are kept as
// empty lines.
QList<QByteArray> splitImportLines(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// Decided by the first line alone: a delivery file's tag; otherwise at least 20 characters whose
// positions 10-20 are all digits, meaning a declaration text file; anything else, a short line
// among them, is read as taxpayers.
ImportKind recogniseImport(const QList<QByteArray> &lines)
{
    if (lines.isEmpty())
        return ImportKind::Unknown;
    const QByteArray &first = lines.first();
    if (first.startsWith("<CABECALHO>"))
        return ImportKind::ArquivoZiv;
    if (first.size() >= 20 && digitsOnly(first.mid(9, 11)))
        return ImportKind::DadosZiv;
    return ImportKind::Contribuintes;
}

// Positions 1-18: the key and its type, without the record type.
QByteArray importKeyPrefix(const QByteArray &line) { return line.left(18); }

// A delivery file's "02" is given the credit layout's minimum whatever its code, a text file's
// "02" the assessment's. A type with no layout needs only the 20 characters of key and type.
int minimumLength(ImportKind file, const QByteArray &type)
{
    if (file == ImportKind::Contribuintes)
        return shortestLine(taxpayerLayout());
    if (type == "00")
        return file == ImportKind::ArquivoZiv ? kShortHeaderLength : shortestLine(textHeaderLayout());
    if (type == "02")
        return file == ImportKind::ArquivoZiv ? shortestLine(zivlayout::layout(Record::R02Credito))
                                              : shortestLine(zivlayout::layout(Record::R02Apuracao));
    if (type == "51")
        return shortestLine(zivlayout::layout(Record::R02Credito));
    if (type == "52")
        return shortestLine(zivlayout::layout(Record::R02Debito));
    const Layout *l = bodyLayout(type);
    return l ? shortestLine(*l) : 20;
}

LineRead readDeliveryLine(const QByteArray &line, ImportRecord *out, ImportStop *stop)
{
    const QByteArray type = line.mid(18, 2);
    if (type == "00") {
        // The message number with a text naming the actual and required lengths.
        if (line.size() < kShortHeaderLength) {
            *stop = ImportStop::of(1075);
            stop->text = QStringLiteral("O registro \"00\" tem %1 caracteres e precisa de pelo menos %2.")
                             .arg(line.size())
                             .arg(kShortHeaderLength);
            return LineRead::Failed;
        }
        const bool full = line.size() > kFullHeaderLength;
        ImportRecord r;
        r.type = type;
        r.table = QStringLiteral("Ziv");
        setLogText(&r, type);
        if (!readKey(line, type, &r.row, stop))
            return LineRead::Failed;
        r.taxpayer.insert(QStringLiteral("Con_IECNPJCPF"), r.row.value(QStringLiteral("Contrib_InscEstad")));
        const Layout &l = zivlayout::layout(Record::R00);
        // Offset 1294 over 11 characters is positions 1295-1305. The representative is read only
        // from a full header whose CPF there is not blank.
        const QByteArray representativeCpf = full ? line.mid(1294, 11) : QByteArray();
        const bool withRepresentative = full && !representativeCpf.trimmed().isEmpty();
        for (const Field &f : l.fields) {
            // The key and type were read by readKey; a short header has nothing past 544 to read.
            if (f.start <= 20 || (f.start > kShortHeaderLength && !full))
                continue;
            Row *target = nullptr;
            QString table;
            switch (f.source) {
            case Source::Header:
                target = &r.row;
                table = QStringLiteral("Ziv");
                break;
            case Source::Taxpayer:
                target = &r.taxpayer;
                table = QStringLiteral("Contribuinte");
                break;
            case Source::Accountant:
                target = &r.accountant;
                table = QStringLiteral("Responsavel");
                break;
            case Source::Representative:
                if (!withRepresentative)
                    continue;
                target = &r.representative;
                table = QStringLiteral("RespEmpresa");
                break;
            default:
                continue; // the version, the generation time, the copies of the sections
            }
            // The document number of the regional tax office travels for the authority alone.
            if (qstrcmp(f.name, "DAEQV") == 0)
                continue;
            QVariant v;
            if (!readField(f, line, table, type, &v, stop))
                return LineRead::Failed;
            // An accountant's municipality of zero, or one that reads as zero such as a blank, is
            // left out of the accountant's row.
            if (target == &r.accountant && qstrcmp(f.name, "Mun_Endereco") == 0 && v.toLongLong() == 0)
                continue;
            target->insert(QLatin1String(f.name), v);
        }
        // The accountant is the taxpayer's, keyed by the CPF at 71-81; a blank CPF names nobody.
        const QVariant cpf = r.taxpayer.value(QStringLiteral("Resp_CPF"));
        if (cpf.isValid())
            r.accountant.insert(QStringLiteral("Resp_CPF"), cpf);
        else
            r.accountant.clear();
        // Links the taxpayer to its representative by the CPF read for the representative.
        if (withRepresentative)
            r.taxpayer.insert(QStringLiteral("ResEmp_CPF"), r.representative.value(QStringLiteral("ResEmp_CPF")));
        *out = r;
        return LineRead::Record;
    }
    if (type == "02") {
        // Only a line too short to hold the code at 21-22 is checked here, against the credit
        // layout's minimum; longer lines are checked in readSection against the chosen layout's
        // own minimum.
        if (line.size() < 22 && tooShort(line, type, minimumLength(ImportKind::ArquivoZiv, type), stop))
            return LineRead::Failed;
        Record record = Record::R02Apuracao;
        QByteArray logType = "02";
        switch (kindOf02(line)) {
        case Kind02::Apuracao:
            break;
        case Kind02::Credito:
            record = Record::R02Credito;
            logType = "51";
            break;
        case Kind02::Debito:
            record = Record::R02Debito;
            logType = "52";
            break;
        case Kind02::Ignored:
            return LineRead::Skipped;
        case Kind02::Unreadable:
            *stop = ImportStop::ofText(
                QStringLiteral("registro \"02\": o código \"%1\" nas posições 21 e 22 não é um número.")
                    .arg(describe(line.mid(20, 2))));
            return LineRead::Failed;
        }
        // Every kind is stored as section 2; only the log text tells items apart as "51" or "52".
        const LineRead read = readSection(line, type, zivlayout::layout(record), 2, out, stop);
        if (read == LineRead::Record)
            setLogText(out, logType);
        return read;
    }
    if (type == "21") {
        // 81 is the older layout's length; the check comes first so that positions 40-41 exist
        // when the layout is chosen.
        if (tooShort(line, type, 81, stop))
            return LineRead::Failed;
        bool older = false;
        const Layout &l = invoiceReceivedLayout(line, &older);
        const LineRead read = readSection(line, type, l, typeNumber(type), out, stop);
        if (read == LineRead::Record) {
            out->olderInvoiceLayout = older;
            setLogText(out, type);
        }
        return read;
    }
    const Layout *l = bodyLayout(type);
    // Unknown types and layouts with no table are passed over, not failed.
    if (!l || !l->table)
        return LineRead::Skipped;
    const LineRead read = readSection(line, type, *l, typeNumber(type), out, stop);
    if (read == LineRead::Record)
        setLogText(out, type);
    return read;
}

// Unlike the delivery file, text files write the credit and deduction items as their own types
// "51" and "52", both stored as section 2, and their "02" is always the assessment. The header is
// read with the short text layout, every field of which lies past 20.
LineRead readDeclarationTextLine(const QByteArray &line, ImportRecord *out, ImportStop *stop)
{
    const QByteArray type = line.mid(18, 2);
    if (type == "00") {
        const Layout &l = textHeaderLayout();
        if (tooShort(line, type, shortestLine(l), stop))
            return LineRead::Failed;
        ImportRecord r;
        r.type = type;
        r.table = QStringLiteral("Ziv");
        setLogText(&r, type);
        if (!readKey(line, type, &r.row, stop))
            return LineRead::Failed;
        for (const Field &f : l.fields) {
            QVariant v;
            if (!readField(f, line, r.table, type, &v, stop))
                return LineRead::Failed;
            r.row.insert(QLatin1String(f.name), v);
        }
        *out = r;
        return LineRead::Record;
    }
    const Layout *l = nullptr;
    int section = typeNumber(type);
    bool older = false;
    if (type == "02") {
        l = &zivlayout::layout(Record::R02Apuracao);
    } else if (type == "51") {
        l = &zivlayout::layout(Record::R02Credito);
        section = 2;
    } else if (type == "52") {
        l = &zivlayout::layout(Record::R02Debito);
        section = 2;
    } else if (type == "21") {
        if (tooShort(line, type, 81, stop))
            return LineRead::Failed;
        l = &invoiceReceivedLayout(line, &older);
    } else {
        l = bodyLayout(type);
    }
    if (!l || !l->table)
        return LineRead::Skipped;
    const LineRead read = readSection(line, type, *l, section, out, stop);
    if (read == LineRead::Record) {
        // Always set, so the flag is true only for a received invoice in the older layout.
        out->olderInvoiceLayout = older;
        setLogText(out, type);
    }
    return read;
}

LineRead readTaxpayerLine(const QByteArray &line, ImportRecord *out, ImportStop *stop)
{
    const Layout &l = taxpayerLayout();
    // tooShort's text names a record; the replace turns it into wording about a taxpayer line.
    if (tooShort(line, "contribuinte", shortestLine(l), stop)) {
        stop->text.replace(QStringLiteral("o registro \"contribuinte\""), QStringLiteral("a linha de contribuinte"));
        return LineRead::Failed;
    }
    ImportRecord r;
    r.table = QStringLiteral("Contribuinte");
    for (const Field &f : l.fields) {
        QVariant v;
        // readField's text begins with "registro", so the replace differs from the one above.
        if (!readField(f, line, r.table, QByteArrayLiteral("contribuinte"), &v, stop)) {
            stop->text.replace(QStringLiteral("registro \"contribuinte\""), QStringLiteral("linha de contribuinte"));
            return LineRead::Failed;
        }
        const QString name = QLatin1String(f.name);
        // Registrations and CPFs are kept as bare digits, whatever masks the other program wrote.
        if (name == QLatin1String("Con_IECNPJCPF") || name == QLatin1String("Resp_CPF")
            || name == QLatin1String("Con_InscOutra")) {
            const QString digits = digitsOf(v.toString());
            v = digits.isEmpty() ? QVariant() : QVariant(digits);
        }
        r.row.insert(name, v);
    }
    // Every taxpayer line gets the same two fixed values; neither is read from the line.
    r.row.insert(QStringLiteral("Con_Tipo"), QStringLiteral("IE"));
    r.row.insert(QStringLiteral("Con_UFEstab"), QStringLiteral("QV"));
    *out = r;
    return LineRead::Record;
}

} // namespace zul
