// zulctl taxpayer: the taxpayer register for scripts. "add" stores taxpayers through the same
// rules as the register screen, from CAMPO=VALOR arguments or from a CSV file, so an office can
// register many clients at once and every refusal reads as the screen shows it.

#include "zulctl/command.h"
#include "zulctl/consoledialogs.h"

#include "registers/commonstore.h"
#include "registers/database.h"
#include "registers/rules/contribuinteeditor.h"
#include "registers/schema.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/settings.h"

#include <QFile>
#include <QFileInfo>

namespace zulctl {
namespace {

// Prefix for every error message of this command.
const char kName[] = "zulctl taxpayer: ";

// Fields typed with their display masks ("28.123.456-6", "79.000-100") are stored as digits.
const QStringList kMasked = {QStringLiteral("End_CPF"),       QStringLiteral("Con_CEP"),
                             QStringLiteral("Con_CEPEstab"),  QStringLiteral("Con_InscOutra"),
                             QStringLiteral("Con_IEMatriz"),  QStringLiteral("Con_NIRE"),
                             QStringLiteral("Resp_CPF"),      QStringLiteral("ResEmp_CPF")};

// Removes every '.', '-' and '/' anywhere in the value, so "79.000-100" becomes "79000100". Spaces
// and other characters stay.
QString unmasked(QString v)
{
    for (const QChar c : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/')})
        v.remove(c);
    return v;
}

// One input row: the column values, checked against the table's columns; integer and boolean
// columns must hold what they can store. *problem says what is wrong.
std::optional<zul::Row> rowFrom(const QList<QPair<QString, QString>> &pairs, QString *problem)
{
    // If the Contribuinte table is not in the schema, every field is reported as unknown.
    const zul::schema::Table *t = zul::schema::findTable(QStringLiteral("Contribuinte"));
    zul::Row row;
    for (const auto &[key, rawValue] : pairs) {
        // The key is trimmed for the lookup, but the error quotes it as typed.
        const zul::schema::Column *col = t ? zul::schema::findColumn(*t, key.trimmed()) : nullptr;
        if (!col) {
            *problem = QStringLiteral("campo desconhecido \"%1\" (use os nomes das colunas da tabela Contribuinte).")
                           .arg(key);
            return std::nullopt;
        }
        // The row is keyed by the schema's spelling of the column name, not by the key as typed.
        const QString name = QLatin1String(col->name);
        QString value = rawValue.trimmed();
        switch (col->type) {
        case zul::schema::ColType::Integer:
        case zul::schema::ColType::Small: {
            // toLongLong overwrites ok, so the check below applies only when a value was given.
            bool ok = value.isEmpty();
            const qlonglong n = value.toLongLong(&ok);
            // Integer and Small columns share one range check. For example, "3000000000" is above
            // INT_MAX and is refused.
            if (!value.isEmpty() && (!ok || n < INT_MIN || n > INT_MAX)) {
                *problem = QStringLiteral("%1: \"%2\" não é um número inteiro.").arg(name, rawValue);
                return std::nullopt;
            }
            // An empty value is stored as a null QVariant, not as 0.
            row.insert(name, value.isEmpty() ? QVariant() : QVariant(n));
            break;
        }
        case zul::schema::ColType::Bool: {
            const QString v = value.toLower();
            // Only 0, 1, S and N are accepted, in any case; "1" and "s" are true and "0" and "n"
            // are false. A word such as "sim" is refused.
            if (!v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("s")
                && v != QLatin1String("n")) {
                *problem = QStringLiteral("%1: use S ou N (ou 1 e 0).").arg(name);
                return std::nullopt;
            }
            row.insert(name, v.isEmpty() ? QVariant() : QVariant(v == QLatin1String("1") || v == QLatin1String("s")));
            break;
        }
        default:
            // Every other column type is stored as trimmed text, and the masked fields also lose
            // their punctuation.
            row.insert(name, kMasked.contains(name) ? unmasked(value) : value);
        }
    }
    // The identification number loses its mask too, except for other registrations, whose
    // punctuation may be part of the number.
    const QString kind = row.value(QStringLiteral("Con_Tipo")).toString().trimmed();
    // Con_Tipo is read after all the pairs, so the order of the arguments does not matter. A
    // missing type gives an empty kind, which unmasks the number.
    if (kind != QLatin1String("OI") && row.contains(QStringLiteral("Con_IECNPJCPF")))
        row.insert(QStringLiteral("Con_IECNPJCPF"), unmasked(row.value(QStringLiteral("Con_IECNPJCPF")).toString()));
    return row;
}

// One line of CSV: fields separated by `sep`, optionally in double quotes ("" is a quote).
QStringList csvFields(const QString &line, QChar sep)
{
    // Quotes switch quoting on and off anywhere in the field, and "" inside quotes is a literal
    // quote. For example, a,"b,c","d""e" gives a, b,c and d"e.
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so "a," gives two fields and an empty line gives one
    // empty field.
    out << field;
    return out;
}

// The text of a refusal as the screen would show it.
QString refusalText(const zul::Refusal &r, const zul::MessageCatalogue &catalogue)
{
    // A non-zero message number is looked up in the catalogue with the refusal's arguments;
    // otherwise the refusal's own text is used.
    QString text = r.message ? catalogue.GetErrorMessage(r.message, r.args) : r.text;
    // shown marks a question that was put to the user and answered "Não"; the note says so.
    if (r.shown)
        text += QStringLiteral(" (respondido \"Não\")");
    if (!r.field.isEmpty())
        text += QStringLiteral(" [campo %1]").arg(r.field);
    if (!r.detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(r.detail);
    return text;
}

// A console dialog that answers "Sim" when the user said so on the command line.
class AnsweringDialogs : public ConsoleDialogs
{
public:
    // Keeps its own reference to the error stream so it can echo the questions it answers.
    AnsweringDialogs(const zul::MessageCatalogue *catalogue, QTextStream &err, bool yes)
        : ConsoleDialogs(catalogue, err)
        , m_err(err)
        , m_yes(yes)
    {
    }

protected:
    int present(Kind kind, Buttons buttons, const QString &text, int number) override
    {
        // Plain OK messages, and every question when --sim was not given, are passed to the base
        // console dialog. Otherwise the text is echoed with "-> Sim" and the answer is mrYes.
        if (!m_yes || buttons == Buttons::Ok)
            return ConsoleDialogs::present(kind, buttons, text, number);
        m_err << text << " -> Sim\n";
        return mrYes;
    }

private:
    QTextStream &m_err;
    bool m_yes;
};

// Holds the database and message catalogue this file's subcommands use. open() fills both.
struct Session {
    zul::Database database;
    zul::MessageCatalogue catalogue;
};

// Opens the installation's data folder and catalogue; false after printing why.
bool open(Session &s, Io &io)
{
    // The settings file is checked first, so a missing installation gets the hint to run "zulctl
    // init".
    if (!QFileInfo::exists(zul::settingsFilePath())) {
        io.err << kName << "arquivo de configuração não encontrado: " << zul::settingsFilePath()
               << "\nExecute \"zulctl init\" para preparar a instalação.\n";
        return false;
    }
    QString error;
    // Runs before zul::DirDados is read on the next line; an error from it ends the command.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << kName << error << '\n';
        return false;
    }
    if (!s.database.open(zul::DirDados)) {
        io.err << kName << "não foi possível abrir a pasta de dados " << zul::DirDados << ": "
               << s.database.errorString() << '\n';
        return false;
    }
    // The catalogue is read from the database just opened; the refusal and dialog texts depend on
    // it.
    if (!s.catalogue.load(s.database.db(), &error)) {
        io.err << kName << "não foi possível ler o catálogo de mensagens: " << error << '\n';
        return false;
    }
    return true;
}

// Writes one line per taxpayer: the number formatted by Calc_IECNPJCPF for its type (padded to
// 20), the type (padded to 5) and the name, followed by a count line.
int list(Io &io)
{
    Session s;
    if (!open(s, io))
        return Failure;
    zul::ContribuinteStore store(s.database.db());
    const auto rows = store.all();
    if (!rows) {
        io.err << kName << "não foi possível ler os contribuintes: " << store.errorString() << '\n';
        return Failure;
    }
    for (const zul::Row &r : *rows) {
        const QString numero = r.value(QStringLiteral("Con_IECNPJCPF")).toString();
        const QString tipo = r.value(QStringLiteral("Con_Tipo")).toString();
        io.out << zul::TDM_Comuns::Calc_IECNPJCPF(numero, tipo).leftJustified(20) << ' ' << tipo.leftJustified(5)
               << r.value(QStringLiteral("Con_Nome")).toString() << '\n';
    }
    io.out << rows->size() << (rows->size() == 1 ? " contribuinte\n" : " contribuintes\n");
    return Ok;
}

// The number is unmasked before lookup, so "28.123.456-6" and its digits find the same row. An
// empty optional with an error text is a read failure; with no error text the taxpayer does not
// exist, which returns Findings.
int show(const QString &numero, Io &io)
{
    Session s;
    if (!open(s, io))
        return Failure;
    zul::ContribuinteStore store(s.database.db());
    const std::optional<zul::Row> row = store.find(unmasked(numero));
    if (!row) {
        if (!store.errorString().isEmpty()) {
            io.err << kName << "não foi possível ler o contribuinte: " << store.errorString() << '\n';
            return Failure;
        }
        io.err << kName << "contribuinte " << numero << " não cadastrado.\n";
        return Findings;
    }
    const zul::schema::Table *t = zul::schema::findTable(QStringLiteral("Contribuinte"));
    // Fields are printed in schema column order, skipping null, invalid and empty values.
    for (const zul::schema::Column &col : t->columns) {
        const QVariant v = row->value(QLatin1String(col.name));
        if (!v.isNull() && v.isValid() && !v.toString().isEmpty())
            io.out << col.name << '=' << v.toString() << '\n';
    }
    return Ok;
}

// Collects options and CAMPO=VALOR pairs or a CSV file, checks every row, and only then opens the
// installation and stores the rows one by one.
int add(const QStringList &args, Io &io)
{
    QString programa = QStringLiteral("ZUL_Mod");
    QString csvFile;
    bool yes = false;
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option given without its value falls through to the unexpected-argument branch.
        if (a == QLatin1String("--programa") && i + 1 < args.size()) {
            programa = args[++i];
        } else if (a == QLatin1String("--csv") && i + 1 < args.size()) {
            csvFile = args[++i];
        } else if (a == QLatin1String("--sim")) {
            yes = true;
        } else if (!a.startsWith(QLatin1Char('-')) && a.contains(QLatin1Char('='))) {
            const int eq = a.indexOf(QLatin1Char('='));
            pairs.append({a.left(eq), a.mid(eq + 1)});
        } else {
            io.err << kName << "argumento inesperado \"" << a << "\". Veja \"zulctl taxpayer --help\".\n";
            return Usage;
        }
    }
    // Exactly one input source is allowed: giving both, or neither, is refused.
    if (csvFile.isEmpty() == pairs.isEmpty()) {
        io.err << kName << "informe os campos (CAMPO=VALOR ...) ou --csv ARQUIVO, um dos dois.\n";
        return Usage;
    }

    // The input, as rows of (column, value) with the line each came from.
    QList<QPair<int, QList<QPair<QString, QString>>>> inputs;
    if (!csvFile.isEmpty()) {
        QFile f;
        // "-" reads standard input; otherwise the comma expression sets the file name and then
        // opens it.
        const bool opened = csvFile == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                          : (f.setFileName(csvFile), f.open(QIODevice::ReadOnly));
        if (!opened) {
            io.err << kName << "não foi possível ler " << csvFile << ": " << f.errorString() << '\n';
            return Usage;
        }
        // The whole file is decoded as UTF-8 and split on '\n'. The '\r' of CRLF files is chopped
        // below.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        QStringList header;
        QChar sep = QLatin1Char(',');
        for (int n = 0; n < lines.size(); ++n) {
            QString line = lines[n];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Blank lines are skipped anywhere. They still count toward the line numbers in
            // messages, because the number comes from the index.
            if (line.trimmed().isEmpty())
                continue;
            if (header.isEmpty()) {
                // The separator is chosen from the header alone: ';' only when the header has ';'
                // and no ','. For example, "Con_Tipo;Con_Nome" selects ';'.
                if (line.contains(QLatin1Char(';')) && !line.contains(QLatin1Char(',')))
                    sep = QLatin1Char(';');
                header = csvFields(line, sep);
                continue;
            }
            const QStringList fields = csvFields(line, sep);
            // A line whose field count differs from the header's rejects the whole file before
            // anything is stored.
            if (fields.size() != header.size()) {
                io.err << kName << csvFile << ", linha " << n + 1 << ": " << fields.size() << " campos, o cabeçalho tem "
                       << header.size() << ".\n";
                return Usage;
            }
            QList<QPair<QString, QString>> p;
            for (int c = 0; c < header.size(); ++c)
                p.append({header[c], fields[c]});
            // Each row keeps its 1-based line number in the file for later messages.
            inputs.append({n + 1, p});
        }
    } else {
        inputs.append({0, pairs});
    }

    // Every row is read before anything is stored, so a typing error stores nothing.
    QList<QPair<int, zul::Row>> rows;
    // The first row that cannot be converted stops the command with Usage, and nothing has been
    // stored yet.
    for (const auto &[line, p] : inputs) {
        QString problem;
        const std::optional<zul::Row> row = rowFrom(p, &problem);
        if (!row) {
            io.err << kName << (line ? QStringLiteral("linha %1: ").arg(line) : QString()) << problem << '\n';
            return Usage;
        }
        rows.append({line, *row});
    }

    Session s;
    if (!open(s, io))
        return Failure;
    AnsweringDialogs dialogs(&s.catalogue, io.err, yes);
    // A default Clock is handed to the editor together with the database and the dialogs.
    const zul::Clock clock{};
    zul::ContribuinteEditor editor({s.database.db(), &dialogs, &clock}, programa);
    int refused = 0;
    for (auto &[line, row] : rows) {
        const QString where = line ? QStringLiteral("linha %1: ").arg(line) : QString();
        // A non-empty RuleResult is a refusal. Each row is posted on its own, so a refusal does
        // not stop the later rows.
        const zul::RuleResult r = editor.post(row, std::nullopt);
        // The number printed is as stored, already unmasked unless the type is "OI".
        const QString numero = row.value(QStringLiteral("Con_IECNPJCPF")).toString();
        if (r) {
            ++refused;
            io.err << kName << where << numero << " recusado: " << refusalText(*r, s.catalogue) << '\n';
        } else {
            io.out << where << numero << " cadastrado\n";
        }
    }
    // Any refusal gives Findings, even when other rows were stored.
    return refused ? Findings : Ok;
}

// Picks the subcommand. "list" takes no more arguments, "show" takes exactly one, and "add"
// receives everything after it.
int runTaxpayer(const QStringList &args, Io &io)
{
    const QString sub = args.value(0);
    if (sub == QLatin1String("list") && args.size() == 1)
        return list(io);
    if (sub == QLatin1String("show") && args.size() == 2)
        return show(args[1], io);
    if (sub == QLatin1String("add"))
        return add(args.mid(1), io);
    io.err << kName << "use \"list\", \"show NÚMERO\" ou \"add ...\". Veja \"zulctl taxpayer --help\".\n";
    return Usage;
}

// Registers "taxpayer" with its summary, help text and handler.
const Registration reg(
    {QStringLiteral("taxpayer"), QStringLiteral("lista, mostra e cadastra contribuintes"),
     QStringLiteral(
         "Uso: zulctl taxpayer list\n"
         "     zulctl taxpayer show NÚMERO\n"
         "     zulctl taxpayer add [--programa NOME] [--sim] CAMPO=VALOR ...\n"
         "     zulctl taxpayer add [--programa NOME] [--sim] --csv ARQUIVO|-\n\n"
         "list: os contribuintes cadastrados (número formatado, tipo, nome).\n"
         "show: os campos preenchidos de um contribuinte, um CAMPO=VALOR por linha.\n"
         "add: cadastra contribuintes passando pelas mesmas regras da tela de cadastro. Os campos\n"
         "têm os nomes das colunas da tabela Contribuinte (Con_Tipo=IE Con_IECNPJCPF=281234566\n"
         "Con_Nome=...); números podem vir com máscara. Com --csv, a primeira linha do arquivo\n"
         "(UTF-8, separado por vírgula ou ponto e vírgula) traz os nomes dos campos e cada linha\n"
         "seguinte um contribuinte; \"-\" lê a entrada padrão. --programa escolhe as regras do\n"
         "programa (\"ZUL_Mod\", o padrão, ou \"ZIV\"). As perguntas das regras são respondidas\n"
         "\"Não\", ou \"Sim\" com --sim. Cada recusa mostra a mensagem do catálogo e o campo.\n\n"
         "Saída: 0 quando tudo foi cadastrado; 1 quando algum contribuinte foi recusado (ou, em\n"
         "show, não existe); 2 para argumentos ou arquivo inválidos (nada é gravado); 3 em falha\n"
         "ao abrir a instalação.\n"),
     runTaxpayer});

} // namespace
} // namespace zulctl
