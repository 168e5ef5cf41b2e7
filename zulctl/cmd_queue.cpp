// zulctl queue: the delivery queue (table "Entrega"), every row or one of its three lists.

#include "zulctl/command.h"
#include "zulctl/session.h"

#include "queue/entregastore.h"
#include "registers/database.h"
#include "runtime/folders.h"

#include <optional>

namespace zulctl {
namespace {

// Maps each queue state to the word shown in the Situacao column.
QString stateText(zul::EntregaRow::State s)
{
    switch (s) {
    case zul::EntregaRow::State::Pendente:
        return QStringLiteral("Pendente");
    case zul::EntregaRow::State::Copiado:
        return QStringLiteral("Copiado");
    case zul::EntregaRow::State::Entregue:
        return QStringLiteral("Entregue");
    }
    // Reached only for a value outside the three enumerators; it leaves the cell empty.
    return QString();
}

// An invalid date, such as a copy date for a file never copied, gives an empty cell instead of
// Qt's text for an invalid date.
QString dateText(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The only option accepted is "--state" with a value. It is lowercased, so "Entregue" works. If it
// is given twice, the last value wins, and without it every row is listed.
int runQueue(const QStringList &args, Io &io)
{
    QString which;
    for (int i = 0; i < args.size(); ++i) {
        // "--state" given as the last argument has no value, so it falls through to the
        // unexpected-argument branch.
        if (args[i] == QLatin1String("--state") && i + 1 < args.size()) {
            which = args[++i].toLower();
            if (which != QLatin1String("pendente") && which != QLatin1String("copiado")
                && which != QLatin1String("entregue")) {
                io.err << "zulctl queue: situação \"" << args[i] << "\" desconhecida (pendente, copiado, entregue).\n";
                return Usage;
            }
        } else {
            io.err << "zulctl queue: argumento inesperado \"" << args[i] << "\".\n";
            return Usage;
        }
    }

    Session session;
    if (!openSession(QStringLiteral("queue"), session, io))
        return Failure;
    zul::Database &db = session.db;
    zul::TDMEntrega queue(db.db());
    std::optional<QList<zul::EntregaRow>> rows;
    // The state "copiado" is served by Q_Disquete; the other two states map to the query of the
    // same name.
    if (which == QLatin1String("pendente"))
        rows = queue.Q_Pendente();
    else if (which == QLatin1String("copiado"))
        rows = queue.Q_Disquete();
    else if (which == QLatin1String("entregue"))
        rows = queue.Q_Entregue();
    else
        rows = queue.todas();
    // An empty optional means the table could not be read. An empty list is a normal result and
    // prints only the count line.
    if (!rows) {
        io.err << "zulctl queue: a fila de entrega não pôde ser lida: " << queue.errorString() << '\n';
        return Failure;
    }

    // The header is the table's first row, so the column widths below also fit the column names.
    QList<QStringList> table{{QStringLiteral("Sistema"), QStringLiteral("Versao"), QStringLiteral("Arquivo"),
                              QStringLiteral("CRC"), QStringLiteral("Chave"), QStringLiteral("Inscricao"),
                              QStringLiteral("Referencia"), QStringLiteral("Motivo"), QStringLiteral("Situacao"),
                              QStringLiteral("Data_Geracao"), QStringLiteral("Data_Copia"),
                              QStringLiteral("Data_Entrega"), QStringLiteral("Protocolo"),
                              QStringLiteral("ResultadoTipo"), QStringLiteral("Nome")}};
    // Every row has the same 15 cells as the header, in the same order.
    for (const zul::EntregaRow &r : *rows)
        table.append({r.Sistema, r.Versao, r.Arquivo, r.CRC, r.Chave, r.Inscricao, r.Referencia, r.Motivo,
                      stateText(r.state()), dateText(r.Data_Geracao), dateText(r.Data_Copia),
                      dateText(r.Data_Entrega), r.Protocolo, r.ResultadoTipo, r.Nome});
    // The number of columns comes from the header. Each width is the longest cell in that column,
    // header included.
    QList<int> widths(table.first().size(), 0);
    for (const QStringList &line : table)
        for (int c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], int(line[c].size()));
    for (const QStringList &line : table) {
        QString text;
        for (int c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? line[c].leftJustified(widths[c] + 2) : line[c];
        // trimmed() drops the padding left at the end of a line whose last cells are empty. It
        // also drops leading spaces when the first cell is empty.
        io.out << text.trimmed() << '\n';
    }
    // Singular wording only when exactly one row is listed, so an empty queue prints "0 arquivos".
    io.out << rows->size() << (rows->size() == 1 ? " arquivo" : " arquivos") << " na fila de entrega\n";
    return Ok;
}

const Registration reg({QStringLiteral("queue"), QStringLiteral("lista a fila de entrega"),
                        QStringLiteral("Uso: zulctl queue [--state pendente|copiado|entregue]\n\n"
                                       "Lista os arquivos da fila de entrega (tabela \"Entrega\"): sistema, versão,\n"
                                       "arquivo, CRC, chave, inscrição, referência, motivo, situação, datas de\n"
                                       "geração, cópia e entrega, protocolo, resultado e nome. Sem --state, todas\n"
                                       "as linhas na ordem em que entraram na fila; com --state, só a lista pedida\n"
                                       "(na ordem da tela de entrega).\n\n"
                                       "Saída: 0 em sucesso; outro valor com uma mensagem em caso de erro.\n"),
                        runQueue});

} // namespace
} // namespace zulctl
