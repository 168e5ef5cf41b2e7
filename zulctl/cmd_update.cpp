// zulctl update: the live update without a window. "--list" shows what the authority's update
// service offers; "--apply" downloads the chosen entries with their signatures, shows which
// files will run and which will not (and why), then runs the verified ones in list order, each
// waited for.

#include "zulctl/command.h"
#include "zulctl/consoledialogs.h"

#include "net/httpclient.h"
#include "net/servidores.h"
#include "registers/database.h"
#include "registers/proxystore.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "shell/update/atualizacaorun.h"
#include "shell/update/verificadorassinatura.h"

#include <optional>

namespace zulctl {
namespace {

// Catalogue message number shown through the dialogs when --apply names no entry. The help text
// below cites the same number, so the two must change together.
constexpr int kNenhumaSelecionada = 1729;

// Returns an Exit value. Usage means an argument problem. Failure means setup, the service or a
// download failed. Findings means a chosen file did not run or ended badly. Otherwise Ok.
int runUpdate(const QStringList &args, Io &io)
{
    bool listar = false;
    bool aplicar = false;
    // Kept unless --timeout is given. The value is given in seconds and stored in milliseconds, so
    // "--timeout 45" becomes 45000.
    int timeoutMs = zul::HttpClient::kDefaultTimeoutMs;
    QStringList escolhas;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--list")) {
            listar = true;
        } else if (args[i] == QLatin1String("--apply")) {
            aplicar = true;
        } else if (args[i] == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            // The pre-increment consumes the value, so the number is not also taken as a chosen
            // entry.
            const int seconds = args[++i].toInt(&ok);
            if (!ok || seconds <= 0) {
                io.err << "zulctl update: --timeout espera um número de segundos maior que zero.\n";
                return Usage;
            }
            timeoutMs = seconds * 1000;
        } else if (args[i].startsWith(QLatin1String("-"))) {
            io.err << "zulctl update: opção desconhecida \"" << args[i] << "\".\n";
            return Usage;
        } else {
            // Bare words are choices, either list numbers or file names. They can only be resolved
            // after the service has answered.
            escolhas.append(args[i]);
        }
    }
    // Both flags set, or neither, is a usage error: exactly one mode is required.
    if (listar == aplicar) {
        io.err << "zulctl update: use --list ou --apply (veja zulctl update --help).\n";
        return Usage;
    }
    if (listar && !escolhas.isEmpty()) {
        io.err << "zulctl update: --list não recebe argumentos.\n";
        return Usage;
    }

    QString error;
    // Runs before zul::DirDados and zul::DirUpd are read below. On failure its error text is
    // printed and the command stops.
    if (!zul::InicializarVariaveisGlobais(&error)) {
        io.err << "zulctl update: " << error << '\n';
        return Failure;
    }
    zul::Database db;
    if (!db.open(zul::DirDados)) {
        io.err << "zulctl update: a pasta de dados " << zul::DirDados << " não pôde ser aberta: " << db.errorString()
               << "\n(use \"zulctl init\" para prepará-la)\n";
        return Failure;
    }
    zul::MessageCatalogue catalogue;
    if (!catalogue.load(db.db(), &error)) {
        io.err << "zulctl update: o catálogo de mensagens não pôde ser lido: " << error << '\n';
        return Failure;
    }
    ConsoleDialogs dialogs(&catalogue, io.err);
    // Checked after the catalogue is loaded, because the message comes from it, but before the
    // proxy is read or the server is contacted.
    if (aplicar && escolhas.isEmpty()) {
        // Nothing chosen: said before anything is asked of the server.
        dialogs.MsgInfoBD(kNenhumaSelecionada);
        return Usage;
    }
    zul::ProxyStore proxies(db.db());
    std::optional<zul::ProxySettings> proxy;
    // Only a read failure stops here. An empty optional is handed to the run as it is.
    if (!proxies.qProxy(&proxy)) {
        io.err << "zulctl update: " << proxies.errorString() << '\n';
        return Failure;
    }

    // The service address comes from the "LiveUpdate" server setting. Downloads go to zul::DirUpd
    // and are checked against the installed keyring.
    zul::AtualizacaoRun run(zul::LerServidor(QStringLiteral("LiveUpdate")), zul::DirUpd, proxy,
                            zul::VerificadorAssinatura::chaveiroInstalado());
    run.setTimeout(timeoutMs);
    // Each log line is flushed at once, so progress appears while the run is still working.
    run.setLog([&io](const QString &linha) {
        io.out << linha << '\n';
        io.out.flush();
    });
    // A Recusa is shown through the dialogs on the error stream. Any other non-Ok result is
    // printed with the command prefix. Both return Failure.
    switch (run.Verificar()) {
    case zul::AtualizacaoRun::Resultado::Ok:
        break;
    case zul::AtualizacaoRun::Resultado::Recusa:
        dialogs.MsgInfo(run.texto());
        return Failure;
    default:
        io.err << "zulctl update: " << run.texto() << '\n';
        return Failure;
    }
    // Indices into this list are what both --list numbering and Baixar refer to.
    const QList<zul::TUpdate> &updates = run.updates();
    if (listar) {
        if (updates.isEmpty())
            io.out << "Nenhuma atualização disponível.\n";
        for (int i = 0; i < updates.size(); ++i)
            io.out << (i + 1) << '\t' << updates[i].Descricao << '\t' << updates[i].Arquivo << '\n';
        return Ok;
    }

    // The chosen entries: numbers as --list shows them, or file names.
    QList<int> marcados;
    // Each choice is first tried as a 1-based number. An out-of-range number, such as "7" with
    // five entries, falls back to matching file names. Choices keep their command-line order in
    // marcados.
    for (const QString &e : escolhas) {
        bool numero = false;
        const int n = e.toInt(&numero);
        int achado = -1;
        if (numero && n >= 1 && n <= updates.size()) {
            achado = n - 1;
        } else {
            // There is no break, so when names repeat the last matching entry wins. Entries with
            // an empty file name never match.
            for (int i = 0; i < updates.size(); ++i)
                if (!updates[i].Arquivo.isEmpty() && updates[i].Arquivo == e)
                    achado = i;
        }
        // One unknown choice aborts the whole command before anything is downloaded.
        if (achado < 0) {
            io.err << "zulctl update: \"" << e << "\" não é uma atualização da lista (veja zulctl update --list).\n";
            return Usage;
        }
        marcados.append(achado);
    }
    // If any download fails, the command stops here, so Executar is never reached and no file
    // runs.
    const auto baixa = run.Baixar(marcados);
    if (baixa != zul::AtualizacaoRun::Resultado::Ok) {
        io.err << "zulctl update: " << run.texto() << "\nNenhum arquivo foi executado.\n";
        return Failure;
    }
    // The plan is flushed before the first file starts, so it is visible even while a long-running
    // file blocks.
    io.out << run.plano() << '\n';
    io.out.flush();
    const bool execucoesBoas = run.Executar();
    // One line per execution: the name, then either the failure text or "executado".
    for (const auto &e : run.execucoes())
        io.out << e.nome << '\t' << (e.falha.isEmpty() ? QStringLiteral("executado") : e.falha) << '\n';
    // Ok needs both a good Executar and every file approved. For example, three files with two
    // approved give Findings even when both of those two ran well.
    return execucoesBoas && run.aprovados() == run.arquivos().size() ? Ok : Findings;
}

// Constructed during static initialisation, which appends "update" to commands().
const Registration regUpdate({QStringLiteral("update"), QStringLiteral("lista e aplica as atualizações do serviço de atualização"),
                              QStringLiteral(
                                  "Uso: zulctl update --list [--timeout SEGUNDOS]\n"
                                  "     zulctl update --apply [--timeout SEGUNDOS] N|ARQUIVO ...\n\n"
                                  "--list pergunta ao serviço de atualização (Servidor/LiveUpdate do arquivo de\n"
                                  "configuração) quais atualizações existem e escreve uma linha por atualização:\n"
                                  "número, descrição e arquivo.\n\n"
                                  "--apply baixa para a pasta de atualizações as escolhidas (pelo número da lista\n"
                                  "ou pelo nome do arquivo), cada uma com a sua assinatura NOME.sig, e verifica a\n"
                                  "assinatura com o gpgv contra o chaveiro instalado ao lado dos programas\n"
                                  "(atualizacoes.gpg). Escreve quais arquivos serão executados e quais não (e por\n"
                                  "quê) e então executa os verificados, na ordem da lista, um depois do fim do\n"
                                  "outro, sem passar por um shell. Arquivos sem assinatura válida nunca são\n"
                                  "executados; um nome que não seja só um nome de arquivo é ignorado. Uma falha\n"
                                  "de download para a atualização sem executar nada.\n"
                                  "--timeout: quanto o servidor pode ficar sem responder (30 segundos).\n\n"
                                  "Saída: 0 quando todos os escolhidos foram executados e terminaram bem; 1 quando\n"
                                  "algum não foi executado ou terminou com erro; 2 em erro de uso (nenhuma\n"
                                  "escolhida: mensagem 1729); 3 quando o serviço ou um download falhou.\n"),
                              runUpdate});

} // namespace
} // namespace zulctl
