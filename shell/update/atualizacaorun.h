#pragma once
// The live update, headless: the list of updates asked of the service, the ticked files
// downloaded into the update folder with their signatures, and the verified ones run strictly
// in list order, each started without a shell and waited for before the next one starts. The
// wizard and "zulctl update" drive the same run; the wizard runs each step on a worker thread.
//
// A file is run only when its download arrived whole and its detached signature checks against
// the installed keyring. An entry whose file name is empty or is not a bare file name is skipped
// with a line saying so; a file whose signature is missing or wrong is not run and the others
// still are. A failed download (of a file, or of a signature other than a missing one) ends
// the step: files already downloaded stay, nothing is run.

#include "registers/proxystore.h"
#include "shell/update/tupdate.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zul {

class HttpClient;

class AtualizacaoRun
{
public:
    using Log = std::function<void(const QString &)>;

    enum class Resultado {
        Ok,          // the step did its work
        Recusa,      // the service answered with a text beginning with "ERRO" (texto())
        NadaMarcado, // no entry was ticked: message 1729, nothing was asked of the server
        Falha,       // the service or a download failed (texto())
    };

    // One ticked entry after the download step.
    struct Arquivo {
        QString nome;
        QString caminho;   // in the update folder; empty when nothing was downloaded
        bool aprovado = false; // downloaded whole with a good signature: it will be run
        QString motivo;    // why it will not be run
    };

    // One run.
    struct Execucao {
        QString nome;
        bool iniciado = false;
        int codigo = 0; // exit code when it ended normally
        bool terminouNormalmente = false;
        QString falha;  // why it could not be started or how it ended badly
    };

    // `base`: the service's base address ("Servidor/LiveUpdate"; "Erro" when unreadable).
    // `pastaUpd`: the update folder. `proxy`: the row of table "Proxy", read by the caller.
    // `chaveiro`: the keyring the signatures are checked against.
    AtualizacaoRun(const QString &base, const QString &pastaUpd, const std::optional<ProxySettings> &proxy,
                   const QString &chaveiro);

    void setLog(Log log) { m_log = std::move(log); }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Asks the service for its list ("Verificar Atualizações").
    Resultado Verificar();
    const QList<TUpdate> &updates() const { return m_updates; }
    // Replaces the list (a caller that kept it from an earlier Verificar).
    void setUpdates(const QList<TUpdate> &updates) { m_updates = updates; }

    // Downloads the entries at `marcados` (indexes into updates()), in list order, and checks
    // their signatures ("Baixar Atualizações", first half).
    Resultado Baixar(const QList<int> &marcados);
    const QList<Arquivo> &arquivos() const { return m_arquivos; }
    // The files that will be run, in order, and those that will not, with why: what the user
    // sees before anything runs.
    QString plano() const;
    int aprovados() const;

    // Runs the approved files in order, each waited for ("Baixar Atualizações", second half).
    // True when every one was started and ended with code 0.
    bool Executar();
    const QList<Execucao> &execucoes() const { return m_execucoes; }

    QString texto() const { return m_texto; }

private:
    void log(const QString &linha) const;
    bool prepararCliente(HttpClient &http, bool escolhaAutenticacao);

    QString m_base;
    QString m_pastaUpd;
    std::optional<ProxySettings> m_proxy;
    QString m_chaveiro;
    Log m_log;
    int m_timeoutMs;
    QList<TUpdate> m_updates;
    QList<Arquivo> m_arquivos;
    QList<Execucao> m_execucoes;
    QString m_texto;
};

} // namespace zul
