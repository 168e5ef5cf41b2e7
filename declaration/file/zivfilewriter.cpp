/*
 * Builds the delivery file of one declaration and can write it to a folder. build loads the
 * declaration's header row, taxpayer, accountant, representative and every section table into a
 * Sources bundle, then adds looked-up descriptions and totals to its computed map. planBody picks
 * the body records the taxpayer's regime and delivery form call for, and buildRecord encodes each
 * one field by field against its zivlayout layout. The header block, which carries the CRC-32 of
 * the body, goes in front. Prepared statements are cached per SQL text in m_prepared and reused on
 * later calls; every failure leaves its message in m_error through fail.
 */
#include "declaration/file/zivfilewriter.h"

#include "declaration/file/fixedwidth.h"
#include "declaration/file/zivlayout.h"
#include "declaration/store/cfopsets.h"
#include "declaration/store/storedrow.h"
#include "declaration/store/zivstore.h"
#include "runtime/checksum.h"
#include "runtime/fileutil.h"
#include "runtime/textutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariantMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zul {

using zivlayout::Field;
using zivlayout::Layout;
using zivlayout::Record;
using zivlayout::Source;

namespace {

// Every line of the file ends in CR LF, including the body lines whose bytes the checksum covers.
const QByteArray kCrLf("\r\n");

// The order of the repeated records: the unique index of each table, then the order of entry.
QString sectionOrder(const QString &table)
{
    // Listed tables are sorted by their unique index with rowid as the last key, so rows with
    // equal index values still keep their order of entry. Example: "Nfs" gives "NFS_Numero,
    // NFS_Serie, rowid"; any table not in the map gives plain "rowid".
    static const QHash<QString, QString> order = {
        {QStringLiteral("Ziv_CFOP"), QStringLiteral("Cfop_Codigo, UF_Sigla, CargaTribLiquida")},
        {QStringLiteral("Ziv_ApuraICMS_Cred"), QStringLiteral("Credito_Codigo")},
        {QStringLiteral("Ziv_ApuraICMS_Deb"), QStringLiteral("Debito_Codigo")},
        {QStringLiteral("Ziv_ICMSSubst"), QStringLiteral("TipoMov_Codigo, UF_Codigo")},
        {QStringLiteral("Nfe"), QStringLiteral("NFE_Numero, NFE_Serie, NFE_Sequencia")},
        {QStringLiteral("Nfs"), QStringLiteral("NFS_Numero, NFS_Serie")},
    };
    const QString o = order.value(table);
    return o.isEmpty() ? QStringLiteral("rowid") : o + QStringLiteral(", rowid");
}

// The columns that tell one repeated record from its neighbours, for messages.
QStringList identifyingColumns(Record r)
{
    // Used only to label error messages. Records without repeated rows fall to the default and add
    // no bracketed identifiers to the label.
    switch (r) {
    case Record::R01:
        return {QStringLiteral("Cfop_Codigo"), QStringLiteral("UF_Sigla")};
    case Record::R02Credito:
        return {QStringLiteral("Credito_Codigo")};
    case Record::R02Debito:
        return {QStringLiteral("Debito_Codigo")};
    case Record::R15:
        return {QStringLiteral("TipoMov_Codigo"), QStringLiteral("UF_Codigo")};
    case Record::R21:
        return {QStringLiteral("NFE_Numero"), QStringLiteral("NFE_Serie")};
    case Record::R22:
        return {QStringLiteral("NFS_Numero"), QStringLiteral("NFS_Serie")};
    default:
        return {};
    }
}

// Everything the records of one declaration are written from.
struct Sources {
    DeclarationKey key;
    QString version;
    QDateTime generatedAt;
    StoredRow header;
    StoredRow taxpayer;
    StoredRow accountant;
    StoredRow representative;
    // Keyed by table name. A table missing from the hash reads as an empty list through rows().
    QHash<QString, QList<StoredRow>> sections;
    // Values that no stored row holds, such as descriptions found by code and summed amounts. They
    // are keyed by the exact names the Source::Computed fields of the layouts use.
    QVariantMap computed;

    const QList<StoredRow> &rows(const char *table) const
    {
        // The static empty list lets rows() return a reference even for a table that was never
        // loaded.
        static const QList<StoredRow> none;
        const auto it = sections.constFind(QLatin1String(table));
        return it == sections.constEnd() ? none : *it;
    }
    // The single row of a one-row section; an empty record when the section has none.
    StoredRow single(const char *table) const
    {
        const QList<StoredRow> &r = rows(table);
        return r.isEmpty() ? StoredRow() : r.first();
    }
    bool has(const char *table) const { return !rows(table).isEmpty(); }
    QString taxpayerText(const char *column) const { return taxpayer.value(QLatin1String(column)).toString(); }
};

// One planned body record: its layout and the row it is written from (empty for "00").
struct Planned {
    Record record;
    StoredRow row;
};

// Key-sourced fields are taken from the declaration key, not from the header row. A column name
// not listed here gives an empty string.
QString keyValue(const DeclarationKey &key, const QString &column)
{
    if (column == QLatin1String("Contrib_InscEstad"))
        return key.inscricao;
    if (column == QLatin1String("Ziv_AnoRef"))
        return key.ano;
    if (column == QLatin1String("Ziv_MesIRef"))
        return key.mesI;
    if (column == QLatin1String("Ziv_MesFRef"))
        return key.mesF;
    if (column == QLatin1String("TipoZiv_Codigo"))
        return key.tipoText();
    return QString();
}

// A column of a record that may be absent (a section without its row gives NULL, written as
// blanks and zeros); a column missing from a present row is a fault of the layout.
bool columnOf(const StoredRow &rec, const char *column, QVariant *out, QString *error)
{
    // Accountant, representative and single-row sections may be empty records. Their fields then
    // come out as a null QVariant, not as an error.
    if (rec.isEmpty()) {
        *out = QVariant();
        return true;
    }
    const int i = rec.indexOf(QLatin1String(column));
    if (i < 0) {
        *error = QStringLiteral("coluna %1 inexistente").arg(QLatin1String(column));
        return false;
    }
    *out = rec.value(i);
    return true;
}

// Picks the value of one field by its source. A Literal field's name is its own text. Row uses the
// record being written, and Assessment, Estimate and Compensation use the first row of their
// sections. A Run name other than the two known ones, or a Computed name not in the map, breaks
// out of the switch to the "não calculado" error.
bool valueOf(const Field &f, const StoredRow &row, const Sources &s, QVariant *out, QString *error)
{
    switch (f.source) {
    case Source::Literal:
        *out = QString::fromLatin1(f.name);
        return true;
    case Source::Key:
        *out = keyValue(s.key, QLatin1String(f.name));
        return true;
    case Source::Row:
        return columnOf(row, f.name, out, error);
    case Source::Header:
        return columnOf(s.header, f.name, out, error);
    case Source::Taxpayer:
        return columnOf(s.taxpayer, f.name, out, error);
    case Source::Accountant:
        return columnOf(s.accountant, f.name, out, error);
    case Source::Representative:
        return columnOf(s.representative, f.name, out, error);
    case Source::Assessment:
        return columnOf(s.single("Ziv_ApuraICMS"), f.name, out, error);
    case Source::Estimate:
        return columnOf(s.single("Ziv_ApuraSaldoEstimativa"), f.name, out, error);
    case Source::Compensation:
        return columnOf(s.single("Ziv_ApuraICMSCompens"), f.name, out, error);
    case Source::Run:
        if (qstrcmp(f.name, zivlayout::kVersao) == 0)
            *out = s.version;
        else if (qstrcmp(f.name, zivlayout::kDataGeracao) == 0)
            *out = s.generatedAt;
        else
            break;
        return true;
    case Source::Computed: {
        const auto it = s.computed.constFind(QLatin1String(f.name));
        if (it == s.computed.constEnd())
            break;
        *out = *it;
        return true;
    }
    }
    *error = QStringLiteral("valor %1 não calculado").arg(QLatin1String(f.name));
    return false;
}

// All three "02" layouts share the type, so the table name is added to tell them apart. Example:
// "Registro 02 (Ziv_ApuraICMS_Cred) [Credito_Codigo 5]". Header lines and "00" are given empty
// rows, so they get no bracketed identifiers.
QString recordLabel(const Layout &l, const StoredRow &row)
{
    QString label = l.record == Record::HeaderLine1 || l.record == Record::HeaderLine3
        ? QStringLiteral("Linha de cabeçalho \"%1\"").arg(QLatin1String(l.type))
        : QStringLiteral("Registro %1").arg(QLatin1String(l.type));
    if (l.table && qstrcmp(l.type, "02") == 0)
        label += QStringLiteral(" (%1)").arg(QLatin1String(l.table));
    QStringList ids;
    for (const QString &c : identifyingColumns(l.record))
        if (!row.isEmpty())
            ids << QStringLiteral("%1 %2").arg(c, row.value(c).toString());
    if (!ids.isEmpty())
        label += QStringLiteral(" [%1]").arg(ids.join(QStringLiteral(", ")));
    return label;
}

// One record, field by field. Every field must come out at exactly its width: a value one
// character wider would push the rest of the line out of place.
bool buildRecord(const Layout &l, const StoredRow &row, const Sources &s, int lineNumber, QByteArray *out,
                 QString *error)
{
    QByteArray line;
    line.reserve(l.length);
    // A failing field stops the record at once. The message names the record, its file line, the
    // field and its 1-based positions.
    for (const Field &f : l.fields) {
        const QString where = QStringLiteral("%1, linha %2 do arquivo, campo %3 (posições %4 a %5)")
                                  .arg(recordLabel(l, row))
                                  .arg(lineNumber)
                                  .arg(QLatin1String(f.name))
                                  .arg(f.start)
                                  .arg(f.end());
        QVariant value;
        QString why;
        QByteArray bytes;
        if (!valueOf(f, row, s, &value, &why) || !fixedwidth::encode(f.kind, f.width, value, &bytes, &why)) {
            *error = QStringLiteral("%1: %2.").arg(where, why);
            return false;
        }
        // encode can succeed and still return bytes of the wrong width. The record is then refused
        // rather than shifting every later field.
        if (bytes.size() != f.width) {
            *error = QStringLiteral("%1: o valor \"%2\" ocupa %3 caracteres e o campo tem %4.")
                         .arg(where, QString::fromLatin1(bytes))
                         .arg(bytes.size())
                         .arg(f.width);
            return false;
        }
        line += bytes;
    }
    // All fields may have their right widths and the line still miss the layout's length, for
    // instance when the fields of a layout do not add up to it.
    if (line.size() != l.length) {
        *error = QStringLiteral("%1: o registro tem %2 caracteres em vez de %3.")
                     .arg(recordLabel(l, row))
                     .arg(line.size())
                     .arg(l.length);
        return false;
    }
    *out = line;
    return true;
}

// The records after "00", in the order the authority reads them.
QList<Planned> planBody(const Sources &s)
{
    QList<Planned> plan;
    // Both codes come from the taxpayer row, and toInt gives 0 when a column is null or missing.
    const int regime = s.taxpayer.value(QStringLiteral("Con_RegICMS")).toInt();
    const int forma = s.taxpayer.value(QStringLiteral("Con_FormaEntrega")).toInt();
    const QString escrita = s.taxpayerText("Con_EscritaFiscal");
    const QString registration = s.taxpayerText("Con_IECNPJCPF");

    // each writes one record per row of the table. once writes a single record from the table's
    // first row, and only when the table has rows.
    auto each = [&](Record r, const char *table) {
        for (const StoredRow &row : s.rows(table))
            plan.append({r, row});
    };
    auto once = [&](Record r, const char *table) {
        if (s.has(table))
            plan.append({r, s.single(table)});
    };

    // Any regime other than 1 and 2 (for example 0 or 3) gets only the invoice records 21 and 22,
    // and returns before every assessment record.
    if (regime != 1 && regime != 2) {
        each(Record::R21, "Nfe");
        each(Record::R22, "Nfs");
        return plan;
    }

    each(Record::R01, "Ziv_CFOP");
    once(Record::R02Apuracao, "Ziv_ApuraICMS");
    each(Record::R02Credito, "Ziv_ApuraICMS_Cred");
    each(Record::R02Debito, "Ziv_ApuraICMS_Deb");
    once(Record::R03, "Ziv_ApuraSubsTrib");
    once(Record::R04, "Ziv_DiferAliquota");
    once(Record::R08, "Ziv_GeraEmprego");
    each(Record::R15, "Ziv_ICMSSubst");
    // Record 13 is written only when the taxpayer flags another company with "S" and its own
    // registration equals Con_InscOutra.
    if (s.taxpayerText("Con_OutraEmpresa") == QLatin1String("S") && registration == s.taxpayerText("Con_InscOutra"))
        once(Record::R13, "Ziv_ApuraICMSCompens");
    // Record 14 is written only under regime 2.
    if (regime == 2)
        once(Record::R14, "Ziv_ApuraSaldoEstimativa");

    // Writes stock record 05, then either the balance sheet records 09, 10 and 11, or the cash
    // movement record 12. The balance sheet is chosen for bookkeeping "S", and for "D" only when
    // the taxpayer's registration equals its head-office registration Con_IEMatriz.
    auto statements = [&] {
        once(Record::R05, "Ziv_Estoque");
        const bool balanceSheet = escrita == QLatin1String("S")
            || (escrita == QLatin1String("D") && registration == s.taxpayerText("Con_IEMatriz"));
        if (balanceSheet) {
            once(Record::R09, "Ziv_BP_Ativo");
            once(Record::R10, "Ziv_BP_Passivo");
            once(Record::R11, "Ziv_ResultExercicio");
        } else {
            once(Record::R12, "Ziv_MovFinanceira");
        }
    };
    // Delivery form 2 always gets the statements and returns without the period checks below.
    if (forma == 2) {
        statements();
        return plan;
    }
    // For other delivery forms the statements are written only when the period ends in June, the
    // declaration is a closing one, or it is a rectifying declaration that replaces a closing one.
    const int substituta = s.header.value(QStringLiteral("Ziv_TipoZivSubstituta")).toInt();
    if (s.key.mesF == QLatin1String("06") || s.key.tipo == ZivEncerramento
        || (s.key.tipo == ZivRetificadora && substituta == ZivEncerramento))
        statements();
    // For years before 2002 whose period ends in February, stock record 05 is added as well.
    if (s.key.ano.toInt() < 2002 && s.key.mesF.toInt() == 2)
        once(Record::R05, "Ziv_Estoque");
    return plan;
}

} // namespace

ZivFileWriter::ZivFileWriter(const QSqlDatabase &db)
    : m_db(db)
    , m_version(QStringLiteral(ZUL_VERSION_TEXT))
{
}

bool ZivFileWriter::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Keeps the first three characters of what RemoveMascara returns for the version text and puts
// "ZUL" in front.
QString ZivFileWriter::versionMark(const QString &versionText)
{
    return QStringLiteral("ZUL") + RemoveMascara(versionText).left(3);
}

bool ZivFileWriter::build(const DeclarationKey &key, const QDateTime &generatedAt, ZivFile *out)
{
    // Resets *out so that nothing from an earlier call survives. The two names are still filled in
    // before the key is checked.
    m_error.clear();
    *out = ZivFile();
    out->fileName = deliveryFileName(key);
    out->receiptName = receiptFileName(key);
    if (out->fileName.isEmpty() || key.chave().isEmpty())
        return fail(QStringLiteral("Chave de declaração inválida: %1.").arg(key.display()));

    QString sqlError;
    // Every statement is prepared once for the writer's life and bound again per declaration.
    auto rowsOf = [&](const QString &sql, const QVariantList &values, QList<StoredRow> *rows) {
        // operator[] inserts a null entry for a new SQL text. When prepare fails that entry is
        // removed, so a later call prepares the statement again instead of finding a null pointer.
        std::shared_ptr<Prepared> &p = m_prepared[sql];
        if (!p) {
            auto made = std::make_shared<Prepared>(Prepared{QSqlQuery(m_db), {}});
            made->query.setForwardOnly(true);
            if (!made->query.prepare(sql)) {
                sqlError = made->query.lastError().text();
                m_prepared.remove(sql);
                return false;
            }
            p = made;
        }
        const std::shared_ptr<Prepared> it = p;
        QSqlQuery &q = it->query;
        // Values bind by position, in the order of the "?" placeholders of the SQL.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            sqlError = q.lastError().text();
            return false;
        }
        while (q.next()) {
            // The column names are taken from the first row ever read by this statement. Every row
            // built from it afterwards shares that one list.
            if (!it->names)
                it->names = StoredRow::columnNames(q);
            rows->append(StoredRow::fromQuery(q, it->names));
        }
        // Releases the result set so that the same prepared query can be bound and run again for
        // the next declaration.
        q.finish();
        return true;
    };
    auto oneOf = [&](const QString &sql, const QVariantList &values, StoredRow *rec) {
        QList<StoredRow> rows;
        if (!rowsOf(sql, values, &rows))
            return false;
        *rec = rows.isEmpty() ? StoredRow() : rows.first();
        return true;
    };
    // A description looked up by code; a code that finds nothing gives an empty description.
    auto describe = [&](const QString &sql, const QVariant &code, QString *text) {
        StoredRow rec;
        // A null or empty code gives an empty description and runs no query.
        if (code.isNull() || code.toString().isEmpty()) {
            text->clear();
            return true;
        }
        if (!oneOf(sql, {code}, &rec))
            return false;
        *text = rec.isEmpty() ? QString() : rec.value(0).toString();
        return true;
    };

    Sources s;
    s.key = key;
    s.version = m_version;
    s.generatedAt = generatedAt;
    const QVariantList keyValues = key.values();
    if (!oneOf(QStringLiteral("SELECT * FROM Ziv WHERE ") + keyCondition(), keyValues, &s.header))
        return fail(sqlError);
    if (s.header.isEmpty())
        return fail(QStringLiteral("Declaração %1 não encontrada.").arg(key.display()));
    if (!oneOf(QStringLiteral("SELECT * FROM Contribuinte WHERE Con_IECNPJCPF = ?"), {key.inscricao}, &s.taxpayer))
        return fail(sqlError);
    if (s.taxpayer.isEmpty())
        return fail(QStringLiteral("Contribuinte %1 da declaração não encontrado.").arg(key.inscricao));
    // The accountant and representative rows are loaded only when the taxpayer names their CPF.
    // Otherwise they stay empty and their fields are written from null values.
    const QString respCpf = s.taxpayerText("Resp_CPF");
    const QString empCpf = s.taxpayerText("ResEmp_CPF");
    if (!respCpf.isEmpty()
        && !oneOf(QStringLiteral("SELECT * FROM Responsavel WHERE Resp_CPF = ?"), {respCpf}, &s.accountant))
        return fail(sqlError);
    if (!empCpf.isEmpty()
        && !oneOf(QStringLiteral("SELECT * FROM RespEmpresa WHERE ResEmp_CPF = ?"), {empCpf}, &s.representative))
        return fail(sqlError);
    for (const QString &table : ZivStore::sectionTables()) {
        QList<StoredRow> rows;
        // The table name is quoted and followed by the key condition. Ziv_TipoNumero is filtered
        // with the table's section number, and rows are ordered by sectionOrder.
        const QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE %2 AND Ziv_TipoNumero = %3 ORDER BY %4")
                                .arg(table, keyCondition())
                                .arg(ZivStore::sectionNumber(table))
                                .arg(sectionOrder(table));
        if (!rowsOf(sql, keyValues, &rows))
            return fail(sqlError);
        s.sections.insert(table, rows);
    }

    // The descriptions and sums of the header line.
    QString municipio, forma, tipo;
    if (!describe(QStringLiteral("SELECT Mun_Descricao FROM Municipio WHERE Mun_Codigo = ?"),
                  s.taxpayer.value(QStringLiteral("Mun_Propriedade")), &municipio)
        || !describe(QStringLiteral("SELECT FormaEntr_Descricao FROM FormaEntr WHERE FormaEntr_Codigo = ?"),
                     s.taxpayer.value(QStringLiteral("Con_FormaEntrega")), &forma)
        || !describe(QStringLiteral("SELECT TipoZiv_Descricao FROM TipoZiv WHERE TipoZiv_Codigo = ?"), key.tipo, &tipo))
        return fail(sqlError);
    s.computed.insert(QStringLiteral("Mun_Descricao"), municipio);
    s.computed.insert(QStringLiteral("FormaEntr_Descricao"), forma);
    s.computed.insert(QStringLiteral("TipoZiv_Descricao"), tipo);

    QString why;
    // An absent row counts as zero. When a value cannot be converted to hundredths, the error is
    // prefixed with the column name and left in `why` for the caller's message.
    auto amountOf = [&](const StoredRow &rec, const char *column, Cents *c) {
        if (rec.isEmpty()) {
            *c = 0;
            return true;
        }
        if (!fixedwidth::hundredths(rec.value(QLatin1String(column)), c, &why)) {
            why = QStringLiteral("%1: %2").arg(QLatin1String(column), why);
            return false;
        }
        return true;
    };
    // These seven columns appear in the same order as the Entrada and Saida groups of header line
    // "1".
    static const char *const cfopColumns[] = {"ValorContabil", "BaseCalcIntegral", "Imposto", "IsentaNaoTributada",
                                              "Outras", "BaseCalcSubstTrib", "ImpostoRetidoSubstTrib"};
    Cents entrada[7] = {}, saida[7] = {};
    // Each CFOP row is added to the entry totals or the exit totals by its code. A code that is
    // neither is still converted, so a bad amount fails the build, but it adds to no total.
    for (const StoredRow &row : s.rows("Ziv_CFOP")) {
        const int code = row.value(QStringLiteral("Cfop_Codigo")).toInt();
        for (int i = 0; i < 7; ++i) {
            Cents c = 0;
            if (!amountOf(row, cfopColumns[i], &c))
                return fail(QStringLiteral("CFOP %1, %2.").arg(code).arg(why));
            if (isEntryLineCode(code))
                entrada[i] += c;
            else if (isExitLineCode(code))
                saida[i] += c;
        }
    }
    for (int i = 0; i < 7; ++i) {
        // Stored under names such as "Entrada.ValorContabil", which the computed fields of header
        // line "1" look up.
        s.computed.insert(QStringLiteral("Entrada.") + QLatin1String(cfopColumns[i]), qlonglong(entrada[i]));
        s.computed.insert(QStringLiteral("Saida.") + QLatin1String(cfopColumns[i]), qlonglong(saida[i]));
    }
    Cents x = 0, y = 0, recolher = 0, transp = 0;
    // Each amount comes from the first row of its section, and a section without rows gives zero.
    if (!amountOf(s.single("Ziv_DiferAliquota"), "ICMSApuradoX", &x)
        || !amountOf(s.single("Ziv_DiferAliquota"), "ICMSApuradoY", &y)
        || !amountOf(s.single("Ziv_ApuraSubsTrib"), "ImpostoRecolher", &recolher)
        || !amountOf(s.single("Ziv_ApuraSubsTrib"), "ImpostoDevidoTransp", &transp)
        || !amountOf(s.single("Ziv_ApuraSaldoEstimativa"), "SaldoEstimativaRecolher", &out->saldoEstimativaRecolher)
        || !amountOf(s.single("Ziv_ApuraICMSCompens"), "ImpostoRecolher", &out->impostoRecolherCompensacao))
        return fail(why);
    // Example: ICMSApuradoX 100 and ICMSApuradoY 250 (hundredths) give 350.
    out->diferencialAliquota = x + y;
    out->substituicaoTributaria = recolher + transp;
    s.computed.insert(QStringLiteral("DiferencialAliquota"), qlonglong(out->diferencialAliquota));
    s.computed.insert(QStringLiteral("SubstituicaoTributaria"), qlonglong(out->substituicaoTributaria));
    for (const char *table : {"Nfe", "Nfs"}) {
        Cents total = 0;
        // "Nfe" gives "NFE_Total" and "Nfs" gives "NFS_Total".
        const QString totalColumn = QLatin1String(table).toString().toUpper() + QStringLiteral("_Total");
        for (const StoredRow &row : s.rows(table)) {
            Cents c = 0;
            if (!amountOf(row, totalColumn.toLatin1().constData(), &c))
                return fail(why);
            total += c;
        }
        s.computed.insert(QLatin1String(table) + QStringLiteral(".Quantidade"), qlonglong(s.rows(table).size()));
        s.computed.insert(QLatin1String(table) + QStringLiteral(".Total"), qlonglong(total));
    }

    out->regime = s.taxpayer.value(QStringLiteral("Con_RegICMS")).toInt();
    // Regime 3 writes header line "3" instead of "1". The four amounts that only line "1" carries
    // are set to zero in *out.
    const bool line3 = out->regime == 3;
    if (line3) {
        out->diferencialAliquota = out->substituicaoTributaria = 0;
        out->saldoEstimativaRecolher = out->impostoRecolherCompensacao = 0;
    }

    // The body: "00", then the records the regime and periodicity call for.
    constexpr int kFirstBodyLine = 6;
    QList<Planned> plan = planBody(s);
    // Record "00" always comes first and is written from an empty row, because all of its fields
    // come from the key, the taxpayer, the header row and the other whole-declaration sources.
    plan.prepend({Record::R00, StoredRow()});
    QByteArray body;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        QByteArray record;
        if (!buildRecord(zivlayout::layout(plan[i].record), plan[i].row, s, kFirstBodyLine + int(i), &record, &why))
            return fail(QStringLiteral("O arquivo %1 não foi gerado. %2").arg(out->fileName, why));
        out->records.append(record);
        // The body keeps each record's CR LF, and those bytes are part of what the checksum
        // covers.
        body += record + kCrLf;
    }

    QByteArray headerLine;
    if (!buildRecord(zivlayout::layout(line3 ? Record::HeaderLine3 : Record::HeaderLine1), StoredRow(), s, 3,
                     &headerLine, &why))
        return fail(QStringLiteral("O arquivo %1 não foi gerado. %2").arg(out->fileName, why));

    // The CRC covers only the body bytes, line ends included. The header block is outside it.
    out->checksum = crcText(crc32Bytes(body));
    out->content = QByteArray("<CABECALHO>") + kCrLf + (out->checksum + versionMark(m_version)).toLatin1() + kCrLf
        + headerLine + kCrLf + kCrLf + QByteArray("</CABECALHO>") + kCrLf + body;
    return true;
}

bool ZivFileWriter::write(const DeclarationKey &key, const QDateTime &generatedAt, const QString &folder,
                          ZivFile *out)
{
    if (!build(key, generatedAt, out))
        return false;

    const QString path = QDir(folder).filePath(out->fileName);
    QString why;
    // out->path is set only after the file has been written. On failure it stays empty and build's
    // other results remain in *out.
    if (!writeFileWhole(path, out->content, &why))
        return fail(QStringLiteral("O arquivo %1 não foi gravado: %2").arg(path, why));
    out->path = path;
    return true;
}

} // namespace zul
