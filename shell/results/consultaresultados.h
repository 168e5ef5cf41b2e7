#pragma once
// The results query ("Resultado Processamento") over the ticked copied or sent rows of the
// delivery queue: each row not yet settled is asked of the results service, and the class and
// text of the answer are recorded in every queue row with that Chave. Headless, blocking, every
// message through the injected Dialogs; the screen runs it on a worker thread, zulctl as it is.
//
// The service's reply is one text read by position (1-based):
//   "OK" class in 3-22, text from 48 on (23-47 unused)
//   "ER" class in 3-22, text from 23 on (the authority found errors in the file)
//   "EX" the service failed (message 1555, no further rows)
//   other: unusable (message 1568, no further rows)
// A pair is recorded only when its text is not empty. Only a real reply is read this way:
// transport failures, HTTP statuses and SOAP faults are failures (message 1568 with their
// text), whatever letters they begin with.

#include "queue/entregastore.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace zul {

class Dialogs;
class ProxyStore;

struct ResultadoLido {
    enum class Tipo { Ok, Erro, Excecao, Inutilizavel };
    Tipo tipo = Tipo::Inutilizavel;
    QString ResultadoTipo;
    QString ResultadoProcessamento;
};

// Cuts a reply of the results service.
ResultadoLido lerResultado(const QString &resposta);

// Whether a row was made by a module too old for the results service: "DUQ" whose Versao,
// without mask characters, begins with a two-digit number below 13; "ZIV" whose Versao, the
// same way, begins with a three-digit number below 112. A Versao that does not begin with
// enough digits is taken as too old rather than guessed at. Other kinds are never too old.
bool versaoAntigaDemais(const EntregaRow &row);

struct ResultadoItem {
    enum class Situacao { NaoAlcancada, Consultada, JaDefinida, Falhou };

    EntregaRow row;
    Situacao situacao = Situacao::NaoAlcancada;
    QString ResultadoTipo;          // as answered (Consultada) or as stored (JaDefinida)
    QString ResultadoProcessamento;
    bool gravado = false;           // the pair was recorded
    QString detalhe;                // why it failed
};

struct ResultadosConsulta {
    QList<ResultadoItem> itens; // every ticked row, in tick order
    bool interrompida = false;
    bool cancelada = false;
    // Every ticked row was asked, or had its result settled already.
    bool todasPassaram() const;
};

class ConsultaResultadosRun
{
public:
    ConsultaResultadosRun(TDMEntrega &fila, ProxyStore &proxies, Dialogs &dialogs);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // The progress panel: shown with its text and the rows done, hidden (visible false).
    std::function<void(bool visivel, const QString &texto, int feitas, int total)> onProgresso;

    ResultadosConsulta executar(const QList<EntregaRow> &marcadas);

    // The protocol a row is asked with: Protocolo of a delivered row, CRC of a copied one.
    static QString protocoloDaConsulta(const EntregaRow &row);
    // Whether a row is asked at all: not "KIX", not already "Processado" or "Recusado".
    static bool precisaConsultar(const EntregaRow &row);

private:
    TDMEntrega &m_fila;
    ProxyStore &m_proxies;
    Dialogs &m_dialogs;
    int m_timeoutMs;
    const std::atomic<bool> *m_cancel = nullptr;
};

} // namespace zul
