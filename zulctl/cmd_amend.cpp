// zulctl amend: a retifying declaration (type 3) of a delivered one, with its sections copied.

#include "zulctl/command.h"

#include "declaration/import/retificadora.h"
#include "registers/database.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"

namespace zulctl {
namespace {

// Flags may come in any order around the key. A wrong argument returns Usage before anything is
// opened. Later problems return Failure after the refusal texts are written to standard error.
int runAmend(const QStringList &args, Io &io)
{
    zul::DeclarationKey key;
    QString type, justificativa, anoMudanca, mesMudanca;
    bool haveKey = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // For "--opt=v" this takes everything after the first '=', so "--type=1=2" gives "1=2".
        // Otherwise it consumes the next argument, advancing the outer i, and fails when the
        // option is the last argument.
        auto value = [&](QString *out) {
            if (a.contains(QLatin1Char('='))) {
                *out = a.section(QLatin1Char('='), 1);
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--type") || a.startsWith(QLatin1String("--type=")))
            ok = value(&type);
        else if (a == QLatin1String("--justificativa") || a.startsWith(QLatin1String("--justificativa=")))
            ok = value(&justificativa);
        else if (a == QLatin1String("--ano-mudanca") || a.startsWith(QLatin1String("--ano-mudanca=")))
            ok = value(&anoMudanca);
        else if (a == QLatin1String("--mes-mudanca") || a.startsWith(QLatin1String("--mes-mudanca=")))
            ok = value(&mesMudanca);
        else if (!a.startsWith(QLatin1String("--")) && !haveKey && zul::DeclarationKey::fromChave(a, &key))
            haveKey = true;
        else
            ok = false;
        if (!ok) {
            io.err << "zulctl amend: argumento \"" << a << "\" não entendido (veja zulctl amend --help).\n";
            return Usage;
        }
    }
    if (!haveKey) {
        io.err << "zulctl amend: informe a chave da declaração a retificar (18 dígitos).\n";
        return Usage;
    }
    // An empty type leaves the value that informar puts into the draft. Only the strings "1", "2"
    // and "4" pass; "3" or "01" are refused.
    if (!type.isEmpty() && type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4")) {
        io.err << "zulctl amend: --type deve ser 1 (Normal), 2 (Encerramento) ou 4 (Sem Movimento).\n";
        return Usage;
    }

    QString error;
    // This runs before DirDados is read, since the data folder path is one of those globals.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl amend: " << error << '\n';
        return Failure;
    }
    zul::Database db;
    if (!db.open(zul::DirDados)) {
        io.err << "zulctl amend: a pasta de dados " << zul::DirDados << " não pôde ser aberta: " << db.errorString()
               << "\n(use \"zulctl init\" para prepará-la)\n";
        return Failure;
    }
    zul::MessageCatalogue catalogue;
    if (!catalogue.load(db.db(), &error)) {
        io.err << "zulctl amend: o catálogo de mensagens não pôde ser lido: " << error << '\n';
        return Failure;
    }

    // informar fills the draft from the key. A non-null result is a refusal, and its catalogue
    // texts are printed one per line.
    zul::Retificadora retificadora(db.db());
    zul::RetificadoraDados draft;
    if (auto stop = retificadora.informar({key}, &draft)) {
        for (const QString &t : stop->texts(catalogue))
            io.err << t << '\n';
        return Failure;
    }
    // When informar raises no stop but leaves draft.amended empty, the code reports the taxpayer
    // as not registered.
    if (draft.amended.isEmpty()) {
        io.err << "zulctl amend: o contribuinte " << key.inscricao << " não está cadastrado.\n";
        return Failure;
    }
    if (!type.isEmpty())
        draft.tipoSubstituta = type.toInt();
    if (!justificativa.isEmpty())
        draft.justificativa = justificativa.toInt();
    // Both fields are assigned unconditionally, so an omitted option stores an empty string in the
    // draft.
    draft.anoMudanca = anoMudanca;
    draft.mesMudanca = mesMudanca;
    zul::DeclarationKey created;
    int copied = 0;
    // On success, created holds the new declaration's key and copied the number of section lines
    // copied into it. On refusal nothing is written.
    if (auto stop = retificadora.retificar(draft, &created, &copied)) {
        for (const QString &t : stop->texts(catalogue))
            io.err << t << '\n';
        io.err << "zulctl amend: nada foi gravado.\n";
        return Failure;
    }
    // The noun follows the count: 1 gives "1 linha copiada"; 0 or 2 gives "linhas copiadas".
    io.out << created.chave() << "  retifica " << draft.amended.chave() << ", " << copied
           << (copied == 1 ? " linha copiada" : " linhas copiadas") << '\n';
    io.out << catalogue.GetErrorMessage(zul::Retificadora::kMensagemSucesso) << '\n';
    return Ok;
}

// The handler, its name, summary and help are registered during static initialisation of this
// file.
const Registration reg(
    {QStringLiteral("amend"), QStringLiteral("cria a ZIV retificadora de uma declaração já entregue"),
     QStringLiteral("Uso: zulctl amend CHAVE [--type 1|2|4] [--justificativa N] [--ano-mudanca AAAA]\n"
                    "                  [--mes-mudanca MM]\n\n"
                    "Cria a declaração retificadora (tipo 3) do mesmo contribuinte e período da declaração\n"
                    "CHAVE (18 dígitos: inscrição, ano, mês inicial, mês final, tipo) e copia para ela todas as\n"
                    "linhas dos quadros da declaração retificada. A nova declaração fica pendente, para ser\n"
                    "alterada, validada e gerada.\n"
                    "  --type           o tipo que a retificadora substitui: 1 Normal, 2 Encerramento,\n"
                    "                   4 Sem Movimento (padrão: o da declaração retificada)\n"
                    "  --justificativa  código da justificativa, exigida de quem entrega por período quando os\n"
                    "                   meses não são 01 a 12; com 3, também --ano-mudanca e --mes-mudanca\n\n"
                    "Escreve a chave da nova declaração. Uma recusa (por exemplo 550, quando o período já tem\n"
                    "retificadora) vai para a saída de erros e nada é gravado.\n\n"
                    "Saída: 0 quando a retificadora foi criada; outro valor caso contrário.\n"),
     runAmend});

} // namespace
} // namespace zulctl
