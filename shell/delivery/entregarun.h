#pragma once
// The send and copy runs over the rows ticked in one list of the delivery queue: each file goes
// to the delivery server of its form kind (or is copied into a folder for hand delivery), the
// server's reply is read by position and the row is marked delivered (or copied) with the
// server's reception time and protocol.
//
// The run is headless and blocking: it asks and tells the user everything through the injected
// Dialogs, in the order the delivery screen has always shown them, and reports its progress
// (the counter and the five step marks) through onProgresso. The screen runs it on a worker
// thread; zulctl runs it as it is. Besides the messages, the result lists what happened to
// every row, for a batch to print.
//
// Where the old program went wrong we go right, and say so here:
// - an accepted upload whose reply cannot be read (or not recorded) is reported (517), its reply
//   kept in "<Arquivo>.txt" beside the file and shown, and the run stops, so nobody sends twice
//   a file the authority already has;
// - a file name that would break the request header or leave the files folder is refused;
// - the proxy row is used for every call, and a row that cannot be used stops the run.

#include "queue/entregastore.h"
#include "shell/delivery/impressaoprotocolo.h"
#include "shell/delivery/respostaentrega.h"

#include <QList>
#include <QString>
#include <array>
#include <atomic>
#include <functional>

namespace zul {

class Clock;
class Dialogs;
class ProxyStore;

enum class ModoEntrega { Entrega, Copia };

// "entrega" or "cópia", as the questions and messages name the run.
QString textoModo(ModoEntrega modo);

struct EntregaProgresso {
    enum Passo { Preparando, Conectando, Enviando, Gravando, Imprimindo };
    enum class Marca { Nenhuma, Feito, Falhou };
    // "Preparando Arquivo(s)", "Conectando ao Servidor", "Enviando Arquivo(s)",
    // "Gravando Arquivo(s)", "Imprimindo Protocolo(s)".
    static QString textoPasso(Passo p);

    bool visivel = false;
    QString titulo; // "Enviando Declaração 2 de 5."
    int indice = 0; // rows done before the current one
    int total = 0;
    std::array<Marca, 5> marcas{};
};

struct EntregaItem {
    enum class Situacao { NaoAlcancada, Enviada, Recusada, NaoElegivel, Copiada, Falhou };

    EntregaRow row;
    Situacao situacao = Situacao::NaoAlcancada;
    QString detalhe;       // the reason of a refusal, a failure or an ineligible row
    ReciboEntrega recibo;  // what the server's acceptance said
};

struct EntregaResultado {
    QList<EntregaItem> itens; // every ticked row, in tick order
    bool interrompida = false; // a failure or a refusal of the user's ended the run early
    bool cancelada = false;    // the cancel flag ended it between two rows
    // Every ticked row was sent (send run) or copied (copy run).
    bool todasPassaram() const;
};

class EntregaRun
{
public:
    EntregaRun(TDMEntrega &fila, ProxyStore &proxies, Dialogs &dialogs, const Clock *clock = nullptr);

    // The files folder; DirArquivos unless set.
    void setPasta(const QString &pasta) { m_pasta = pasta; }
    // How long a delivery server may stay silent; 30 s unless set.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Receipts are printed through this; without it a "yes" to printing prints nothing.
    void setImpressao(ImpressaoProtocolo *impressao) { m_impressao = impressao; }
    // Checked between rows; a run stopped there leaves the later rows untouched.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    std::function<void(const EntregaProgresso &)> onProgresso;

    // The run over the ticked rows (ProcessarSelecao). `destino` is the folder of a copy run.
    EntregaResultado ProcessarSelecao(const QList<EntregaRow> &marcadas, ModoEntrega modo,
                                      const QString &destino = QString());

    // Whether a row may be sent over the internet (the check of VerificarEnvio). When it may
    // not, *mensagem is the catalogue message to show (510, 511, or 0 for none) and *argumento
    // its argument.
    static bool podeEnviar(const EntregaRow &row, int anoAtual, int *mensagem, QString *argumento);

private:
    enum class Seguir { Proxima, Parar };

    Seguir VerificarEnvio(EntregaItem &item);
    Seguir EnviarFormulario(EntregaItem &item);
    Seguir CopiarParaDestino(EntregaItem &item, const QString &destino);
    // The general report of a failed exchange: panel hidden, message 515 with the text, stop.
    Seguir falhaGeral(EntregaItem &item, const QString &texto);
    void marcar(EntregaProgresso::Passo passo, EntregaProgresso::Marca marca);
    void mostrarPainel(bool visivel);
    QDateTime agora() const;

    TDMEntrega &m_fila;
    ProxyStore &m_proxies;
    Dialogs &m_dialogs;
    const Clock *m_clock;
    QString m_pasta;
    int m_timeoutMs;
    ImpressaoProtocolo *m_impressao = nullptr;
    const std::atomic<bool> *m_cancel = nullptr;
    bool m_imprimir = false;
    EntregaProgresso m_progresso;
};

} // namespace zul
