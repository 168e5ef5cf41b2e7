/*
 * Runs the live update without a user interface in three calls: Verificar fills m_updates from the
 * service, Baixar downloads the ticked entries into m_arquivos, and Executar runs the approved
 * files into m_execucoes. Each step clears its own outputs first. m_texto carries the reason the
 * last step failed or was refused. Each step builds its own HTTP client through prepararCliente,
 * which applies the address check, timeout, CA file and proxy.
 */
#include "shell/update/atualizacaorun.h"

#include "net/httpclient.h"
#include "net/servidores.h"
#include "shell/update/thttpdownload.h"
#include "shell/update/verificadorassinatura.h"
#include "shell/update/wszulinformasoap.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace zul {

AtualizacaoRun::AtualizacaoRun(const QString &base, const QString &pastaUpd, const std::optional<ProxySettings> &proxy,
                               const QString &chaveiro)
    : m_base(base.endsWith(QLatin1Char('/')) || base.isEmpty() ? base : base + QLatin1Char('/'))
    , m_pastaUpd(pastaUpd.endsWith(QLatin1Char('/')) ? pastaUpd : pastaUpd + QLatin1Char('/'))
    , m_proxy(proxy)
    , m_chaveiro(chaveiro)
    , m_timeoutMs(HttpClient::kDefaultTimeoutMs)
{
}

void AtualizacaoRun::log(const QString &linha) const
{
    if (m_log)
        m_log(linha);
}

bool AtualizacaoRun::prepararCliente(HttpClient &http, bool escolhaAutenticacao)
{
    if (m_base.isEmpty() || m_base == QLatin1String("Erro/")) {
        m_texto = QStringLiteral("O endereço do serviço de atualização (\"Servidor/LiveUpdate\") não está configurado.");
        return false;
    }
    http.setTimeout(m_timeoutMs);
    http.setCaFile(arquivoCertificados());
    // Verificar passes false and Baixar passes true as HttpProxy::fromRow's second argument.
    if (m_proxy)
        http.setProxy(HttpProxy::fromRow(*m_proxy, escolhaAutenticacao));
    else
        http.setProxy(std::nullopt);
    return true;
}

AtualizacaoRun::Resultado AtualizacaoRun::Verificar()
{
    m_texto.clear();
    m_updates.clear();
    HttpClient http;
    if (!prepararCliente(http, false))
        return Resultado::Falha;
    wszulinformaSoap servico(http, m_base);
    const SoapResult r = servico.carregarUpdates();
    if (!r.ok) {
        m_texto = QStringLiteral("O serviço de atualização não respondeu: %1").arg(r.failure);
        return Resultado::Falha;
    }
    // A refusal leaves m_updates empty, and the service's text becomes texto().
    if (r.value.left(4) == QLatin1String("ERRO")) {
        m_texto = r.value;
        return Resultado::Recusa;
    }
    m_updates = lerListaUpdates(r.value);
    return Resultado::Ok;
}

AtualizacaoRun::Resultado AtualizacaoRun::Baixar(const QList<int> &marcados)
{
    m_texto.clear();
    m_arquivos.clear();
    m_execucoes.clear();
    // The order follows the list, not marcados, and indexes that repeat or fall outside the list
    // are dropped. For example, marcados {3,0,3,9} with four entries gives {0,3}.
    QList<int> ordem;
    for (int i = 0; i < m_updates.size(); ++i)
        if (marcados.contains(i))
            ordem.append(i);
    if (ordem.isEmpty())
        return Resultado::NadaMarcado;

    // One download object and one client serve every file and signature in this step.
    THttpDownload download([this](const QString &linha) { log(linha); });
    if (!prepararCliente(download.cliente(), true))
        return Resultado::Falha;
    if (!QDir().mkpath(m_pastaUpd)) {
        m_texto = QStringLiteral("A pasta de atualizações %1 não pôde ser criada.").arg(m_pastaUpd);
        return Resultado::Falha;
    }
    const VerificadorAssinatura verificador(m_chaveiro);
    for (int i : ordem) {
        const TUpdate &u = m_updates.at(i);
        Arquivo a;
        a.nome = u.Arquivo;
        // A skipped entry is still recorded, with an empty caminho and its reason, so plano lists
        // it.
        const QString problema = u.problemaArquivo();
        if (!problema.isEmpty()) {
            a.motivo = problema;
            log(QStringLiteral("Atualização \"%1\" ignorada: %2.").arg(u.Descricao, problema));
            m_arquivos.append(a);
            continue;
        }
        log(QStringLiteral("Baixando o arquivo ") + u.Arquivo);
        // The name is one path segment of the address, whatever characters it holds.
        const QString url = m_base + QStringLiteral("updates/") + QString::fromLatin1(QUrl::toPercentEncoding(u.Arquivo));
        a.caminho = m_pastaUpd + u.Arquivo;
        download.setDestino(a.caminho);
        if (!download.Baixar(url)) {
            m_texto = download.errorString();
            log(m_texto);
            return Resultado::Falha;
        }
        const QString assinatura = a.caminho + QStringLiteral(".sig");
        QFile::remove(assinatura); // an older signature must not vouch for this download
        log(QStringLiteral("Baixando a assinatura ") + u.Arquivo + QStringLiteral(".sig"));
        download.setDestino(assinatura);
        // A 404 on the signature does not end the step. No .sig file is left, so verification
        // fails and only this file goes unapproved.
        if (!download.Baixar(url + QStringLiteral(".sig"))) {
            if (download.status() != 404) {
                m_texto = download.errorString();
                log(m_texto);
                return Resultado::Falha;
            }
        }
        QString motivo;
        // The verifier's verdict alone decides approval; its reason is kept on rejection.
        a.aprovado = verificador.verificar(a.caminho, assinatura, &motivo);
        if (a.aprovado) {
            log(QStringLiteral("Assinatura do arquivo %1 verificada.").arg(a.nome));
        } else {
            a.motivo = motivo;
            log(QStringLiteral("O arquivo %1 não será executado: %2.").arg(a.nome, motivo));
        }
        m_arquivos.append(a);
    }
    return Resultado::Ok;
}

int AtualizacaoRun::aprovados() const
{
    int n = 0;
    for (const Arquivo &a : m_arquivos)
        n += a.aprovado ? 1 : 0;
    return n;
}

QString AtualizacaoRun::plano() const
{
    QStringList linhas;
    // Only approved files are numbered. For example, with a and c approved and b not, the plan
    // reads "1. a", "2. c", then "b: " followed by its reason.
    if (aprovados() > 0) {
        linhas << QStringLiteral("Serão executados, nesta ordem:");
        int n = 0;
        for (const Arquivo &a : m_arquivos)
            if (a.aprovado)
                linhas << QStringLiteral("  %1. %2").arg(++n).arg(a.nome);
    } else {
        linhas << QStringLiteral("Nenhum arquivo será executado.");
    }
    if (aprovados() < m_arquivos.size()) {
        linhas << QStringLiteral("Não serão executados:");
        for (const Arquivo &a : m_arquivos)
            if (!a.aprovado)
                linhas << QStringLiteral("  %1: %2").arg(a.nome.isEmpty() ? QStringLiteral("(sem nome)") : a.nome, a.motivo);
    }
    return linhas.join(QLatin1Char('\n'));
}

bool AtualizacaoRun::Executar()
{
    m_execucoes.clear();
    bool tudoBem = true;
    for (const Arquivo &a : m_arquivos) {
        if (!a.aprovado)
            continue;
        Execucao e;
        e.nome = a.nome;
        log(QStringLiteral("Instalando o arquivo ") + a.nome);
        QFile arquivo(a.caminho);
        // The owner's execute bits are added so that the downloaded file can be started as a
        // program.
        arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        // Started directly, never through a shell: the name is a program, not a command line.
        QProcess p;
        p.setProgram(a.caminho);
        p.setWorkingDirectory(m_pastaUpd);
        // Standard input is the null device, so a program that reads input gets end-of-file
        // instead of waiting. Its output goes straight to this process's channels.
        p.setStandardInputFile(QProcess::nullDevice());
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        // -1 waits with no timeout, both for the start and for the exit.
        if (!p.waitForStarted(-1)) {
            e.falha = QStringLiteral("O arquivo %1 não pôde ser iniciado: %2").arg(a.nome, p.errorString());
            log(e.falha);
            m_execucoes.append(e);
            tudoBem = false;
            continue;
        }
        e.iniciado = true;
        p.waitForFinished(-1);
        e.terminouNormalmente = p.exitStatus() == QProcess::NormalExit;
        e.codigo = p.exitCode();
        if (!e.terminouNormalmente)
            e.falha = QStringLiteral("O arquivo %1 terminou de forma anormal.").arg(a.nome);
        else if (e.codigo != 0)
            e.falha = QStringLiteral("O arquivo %1 terminou com o código %2.").arg(a.nome).arg(e.codigo);
        // A failure is logged and marks the result false, but the remaining approved files still
        // run.
        if (!e.falha.isEmpty()) {
            log(e.falha);
            tudoBem = false;
        }
        m_execucoes.append(e);
    }
    return tudoBem;
}

} // namespace zul
