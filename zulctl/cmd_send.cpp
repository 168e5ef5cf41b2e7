// zulctl send: the delivery queue's files sent to the authority's delivery servers, as the
// delivery screen sends them; zulctl results: their processing results asked of the results
// service. One line per file with what happened to it.

#include "zulctl/command.h"
#include "zulctl/session.h"
#include "zulctl/consoledialogs.h"

#include "queue/entregastore.h"
#include "registers/database.h"
#include "registers/proxystore.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "shell/delivery/entregarun.h"
#include "shell/results/consultaresultados.h"

#include <optional>

namespace zulctl {
namespace {


// Options shared by both commands: "--timeout SECONDS" and the keys. False on a usage error.
bool parse(const QString &command, const QStringList &args, QStringList *keys, int *timeoutMs, Io &io)
{
    // Keys are kept in the order given, with duplicates dropped. A "--timeout" with no following
    // value falls to the unknown-option branch.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            // toInt fails on text such as "abc" or "1.5", and zero or negative values are refused.
            // For example, "--timeout 45" gives 45000 ms.
            const int seconds = args[++i].toInt(&ok);
            if (!ok || seconds <= 0) {
                io.err << "zulctl " << command << ": --timeout espera um número de segundos maior que zero.\n";
                return false;
            }
            *timeoutMs = seconds * 1000;
        } else if (args[i].startsWith(QLatin1String("-"))) {
            // Any other dash argument is refused, so a key can never start with '-'.
            io.err << "zulctl " << command << ": opção desconhecida \"" << args[i] << "\".\n";
            return false;
        } else if (!keys->contains(args[i])) {
            keys->append(args[i]);
        }
    }
    return true;
}

using View = std::optional<QList<zul::EntregaRow>> (zul::TDMEntrega::*)();

// The rows of `views`, in order, whose Chave is one of `keys` (every row when there are none).
// A key with no row is reported. Returns nothing, with *exit set, when the command ends here:
// the queue could not be read, or there is nothing to do (`nothing` is then printed).
std::optional<QList<zul::EntregaRow>> chooseRows(const QString &command, zul::TDMEntrega &fila,
                                                 std::initializer_list<View> views, const QStringList &keys,
                                                 const QString &nothing, const QString &noRowForKey,
                                                 QStringList *missing, Io &io, int *exit)
{
    // Rows are gathered view by view, in the order of views, so all rows of the first list come
    // before those of the second.
    QList<zul::EntregaRow> rows;
    for (View view : views) {
        // Calls the member function pointer on fila, for example Q_Pendente.
        const auto list = (fila.*view)();
        // If any list fails to read, the whole command stops with Failure, even when earlier lists
        // were read.
        if (!list) {
            io.err << "zulctl " << command << ": a fila de entrega não pôde ser lida: " << fila.errorString() << '\n';
            *exit = Failure;
            return std::nullopt;
        }
        // With no keys every row is kept; otherwise only rows whose Chave was named.
        for (const zul::EntregaRow &r : *list)
            if (keys.isEmpty() || keys.contains(r.Chave))
                rows.append(r);
    }
    // Each named key without a matching row is reported once on the error stream and added to
    // missing, which the callers use later for the exit code.
    for (const QString &k : keys) {
        bool found = false;
        for (const zul::EntregaRow &r : rows)
            found = found || r.Chave == k;
        if (!found) {
            missing->append(k);
            io.err << "zulctl " << command << ": " << noRowForKey << ' ' << k << ".\n";
        }
    }
    // There is nothing to process. If no key was missing, the `nothing` message is printed and the
    // exit is Ok. If some key was missing, the exit is Failure and no message is printed, because
    // the missing keys were already reported.
    if (rows.isEmpty()) {
        if (missing->isEmpty())
            io.out << nothing << '\n';
        *exit = missing->isEmpty() ? Ok : Failure;
        return std::nullopt;
    }
    return rows;
}

// Reception timestamp as printed after a protocol; an invalid date prints as empty text.
QString when(const QDateTime &dt) { return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Sends the pending and copied files, optionally narrowed to some keys, and prints one line per
// file plus a total.
int runSend(const QStringList &args, Io &io)
{
    QStringList keys;
    // The default of 30000 ms applies unless "--timeout" replaces it.
    int timeoutMs = 30000;
    if (!parse(QStringLiteral("send"), args, &keys, &timeoutMs, io))
        return Usage;
    Session s;
    if (!openSession(QStringLiteral("send"), s, io))
        return Failure;
    zul::TDMEntrega fila(s.db.db());
    QStringList missing;
    int exit = Ok;
    // Sending takes pending rows first, then copied ones (Q_Disquete).
    const auto chosen = chooseRows(QStringLiteral("send"), fila, {&zul::TDMEntrega::Q_Pendente, &zul::TDMEntrega::Q_Disquete},
                                   keys, QStringLiteral("Nenhum arquivo pendente de entrega."),
                                   QStringLiteral("nenhum arquivo a entregar na fila com a chave"), &missing, io, &exit);
    // exit was set by chooseRows: Ok when there was simply nothing to send, Failure otherwise.
    if (!chosen)
        return exit;
    const QList<zul::EntregaRow> &rows = *chosen;

    // Dialog messages go to the error stream, so standard output carries only the per-file lines
    // and the total.
    ConsoleDialogs dialogs(&s.catalogue, io.err);
    zul::ProxyStore proxies(s.db.db());
    // The run updates the queue through fila and looks up proxies in the same database.
    zul::EntregaRun run(fila, proxies, dialogs);
    run.setTimeout(timeoutMs);
    // The chosen rows are sent in delivery mode, and the result holds one item per row.
    const zul::EntregaResultado result = run.ProcessarSelecao(rows, zul::ModoEntrega::Entrega);
    int sent = 0;
    for (const zul::EntregaItem &item : result.itens) {
        io.out << item.row.Chave << "  " << item.row.Arquivo << "  ";
        switch (item.situacao) {
        case zul::EntregaItem::Situacao::Enviada:
            // Only items marked Enviada count toward the "entregue" total.
            ++sent;
            io.out << "entregue, protocolo " << item.recibo.protocolo << " em " << when(item.recibo.recepcao);
            break;
        case zul::EntregaItem::Situacao::Recusada:
            // The server's reason is appended only when it sent one.
            io.out << "recusado pelo servidor" << (item.detalhe.isEmpty() ? QString() : QStringLiteral(": ") + item.detalhe);
            break;
        case zul::EntregaItem::Situacao::NaoElegivel:
            io.out << "não pode ser entregue pela internet";
            break;
        case zul::EntregaItem::Situacao::Falhou:
            // Newlines in the detail are turned into spaces, so each file stays on a single output
            // line.
            io.out << "falhou: " << QString(item.detalhe).replace(QLatin1Char('\n'), QLatin1Char(' '));
            break;
        // A copied item and one the run never reached both print as not sent because the run
        // stopped earlier.
        case zul::EntregaItem::Situacao::Copiada:
        case zul::EntregaItem::Situacao::NaoAlcancada:
            io.out << "não enviado (a entrega parou antes)";
            break;
        }
        io.out << '\n';
    }
    // The total counts every item, including those not reached. For example, 3 items with 2
    // Enviada print "2 de 3 arquivos entregues".
    const int total = int(result.itens.size());
    io.out << sent << " de " << total << (total == 1 ? " arquivo entregue" : " arquivos entregues") << '\n';
    // Ok needs every item to pass and every named key to have been found; a key missing from the
    // queue alone makes the exit Failure.
    return result.todasPassaram() && missing.isEmpty() ? Ok : Failure;
}

// Same flow as runSend, but it asks for processing results of delivered rows first, then copied
// ones, and prints no total line.
int runResults(const QStringList &args, Io &io)
{
    QStringList keys;
    int timeoutMs = 30000;
    if (!parse(QStringLiteral("results"), args, &keys, &timeoutMs, io))
        return Usage;
    Session s;
    if (!openSession(QStringLiteral("results"), s, io))
        return Failure;
    zul::TDMEntrega fila(s.db.db());
    QStringList missing;
    int exit = Ok;
    const auto chosen = chooseRows(QStringLiteral("results"), fila,
                                   {&zul::TDMEntrega::Q_Entregue, &zul::TDMEntrega::Q_Disquete}, keys,
                                   QStringLiteral("Nenhum arquivo entregue ou copiado."),
                                   QStringLiteral("nenhum arquivo entregue ou copiado na fila com a chave"), &missing,
                                   io, &exit);
    if (!chosen)
        return exit;
    const QList<zul::EntregaRow> &rows = *chosen;

    ConsoleDialogs dialogs(&s.catalogue, io.err);
    zul::ProxyStore proxies(s.db.db());
    zul::ConsultaResultadosRun run(fila, proxies, dialogs);
    run.setTimeout(timeoutMs);
    // Queries the results service for each chosen row; result holds one item per row.
    const zul::ResultadosConsulta result = run.executar(rows);
    for (const zul::ResultadoItem &item : result.itens) {
        io.out << item.row.Chave << "  " << item.row.Arquivo << "  ";
        switch (item.situacao) {
        case zul::ResultadoItem::Situacao::Consultada:
            // gravado means a result was recorded, so its type and its text are printed on one
            // line. Otherwise the file has no result yet, and the type is added in parentheses
            // only when one is known.
            if (item.gravado)
                io.out << item.ResultadoTipo << ": " << QString(item.ResultadoProcessamento).replace(QLatin1Char('\n'), QLatin1Char(' '));
            else
                io.out << "sem resultado ainda" << (item.ResultadoTipo.isEmpty() ? QString() : QStringLiteral(" (") + item.ResultadoTipo + QLatin1Char(')'));
            break;
        // Rows not queried: an empty type marks a KIX file; otherwise the type the row already had
        // is shown after "já".
        case zul::ResultadoItem::Situacao::JaDefinida:
            io.out << (item.ResultadoTipo.isEmpty() ? QStringLiteral("não consultado (KIX)")
                                                    : QStringLiteral("já ") + item.ResultadoTipo);
            break;
        case zul::ResultadoItem::Situacao::Falhou:
            io.out << "falhou: " << QString(item.detalhe).replace(QLatin1Char('\n'), QLatin1Char(' '));
            break;
        case zul::ResultadoItem::Situacao::NaoAlcancada:
            io.out << "não consultado (a consulta parou antes)";
            break;
        }
        io.out << '\n';
    }
    // The exit code follows the same rule as runSend: all items passed and no key was missing.
    return result.todasPassaram() && missing.isEmpty() ? Ok : Failure;
}

// Registers "send" with its summary, help text and handler.
const Registration regSend({QStringLiteral("send"), QStringLiteral("envia os arquivos da fila de entrega pela internet"),
                         QStringLiteral("Uso: zulctl send [--timeout SEGUNDOS] [chave ...]\n\n"
                                        "Envia ao servidor de recepção de cada sistema (Servidor/<sistema> do arquivo de\n"
                                        "configuração) os arquivos pendentes e copiados da fila de entrega, pelo proxy da\n"
                                        "tabela \"Proxy\" quando houver, e registra o protocolo e a hora de recepção que o\n"
                                        "servidor devolve. Sem argumentos, todos; com chaves (a coluna Chave da fila, a\n"
                                        "chave de 18 dígitos das ZIVs), só esses. Protocolos não são impressos.\n\n"
                                        "Escreve uma linha por arquivo: chave, arquivo e o que aconteceu (entregue com o\n"
                                        "protocolo, recusado com o motivo, não elegível, falhou com o motivo). As\n"
                                        "mensagens do sistema vão para a saída de erros. Uma recusa deixa o arquivo na\n"
                                        "fila e a entrega segue; uma falha de comunicação para a entrega.\n"
                                        "--timeout: quanto o servidor pode ficar sem responder (30 segundos).\n\n"
                                        "Saída: 0 quando todos os arquivos foram entregues; outro valor caso contrário.\n"),
                         runSend});

// Registers "results" with its summary, help text and handler.
const Registration regResults({QStringLiteral("results"),
                            QStringLiteral("consulta o resultado de processamento dos arquivos entregues"),
                            QStringLiteral("Uso: zulctl results [--timeout SEGUNDOS] [chave ...]\n\n"
                                           "Pergunta ao serviço de resultados (Servidor/Processamento do arquivo de\n"
                                           "configuração) o resultado de processamento dos arquivos entregues pela\n"
                                           "internet e dos copiados para entrega em agência, e o grava na fila.\n"
                                           "Arquivos já \"Processado\" ou \"Recusado\" e os do sistema KIX não são\n"
                                           "consultados. Sem argumentos, todos; com chaves, só esses.\n\n"
                                           "Escreve uma linha por arquivo: chave, arquivo e o resultado (classe e texto),\n"
                                           "ou o motivo da falha. A primeira falha para a consulta.\n\n"
                                           "Saída: 0 quando todos os arquivos foram consultados ou já tinham resultado\n"
                                           "definitivo; outro valor caso contrário.\n"),
                            runResults});

} // namespace
} // namespace zulctl
