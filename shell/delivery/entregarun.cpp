/*
 * Sends or copies the checked rows of the delivery queue one at a time and records what became of
 * each row in an EntregaResultado. When printing is on, ProcessarSelecao() first checks every file
 * and counts pages. Then, for each row, it either copies the file to a folder (CopiarParaDestino)
 * or checks eligibility and posts the file to the form's server (VerificarEnvio,
 * EnviarFormulario), marking the row in the queue on success. Each step returns Seguir::Proxima to
 * go on or Seguir::Parar to stop. Progress marks reach the caller through onProgresso, and a
 * raised cancel flag is checked before each row.
 */
#include "shell/delivery/entregarun.h"

#include "net/configuracaorede.h"
#include "net/httpclient.h"
#include "net/servidores.h"
#include "registers/proxystore.h"
#include "runtime/clock.h"
#include "runtime/dialogs.h"
#include "runtime/folders.h"
#include "runtime/masks.h"
#include "runtime/win1252.h"
#include "shell/delivery/pedidoentrega.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace zul {

namespace {

const char *const kMascaraInscricaoEntrega = "00.000.000-0;0; ";

// Copies a file whole into its destination, replacing what was there only once the copy is
// complete.
bool copiarArquivo(const QString &origem, const QString &destino, QString *error)
{
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(origem, in.errorString());
        return false;
    }
    QSaveFile out(destino);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(destino, out.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(origem, in.errorString());
        return false;
    }
    // A short write counts as failure, as does a failed commit; either way QSaveFile leaves the
    // previous destination file as it was.
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        *error = QStringLiteral("%1: %2").arg(destino, out.errorString());
        return false;
    }
    return true;
}

} // namespace

QString textoModo(ModoEntrega modo)
{
    return modo == ModoEntrega::Entrega ? QStringLiteral("entrega") : QStringLiteral("cópia");
}

QString EntregaProgresso::textoPasso(Passo p)
{
    switch (p) {
    case Preparando:
        return QStringLiteral("Preparando Arquivo(s)");
    case Conectando:
        return QStringLiteral("Conectando ao Servidor");
    case Enviando:
        return QStringLiteral("Enviando Arquivo(s)");
    case Gravando:
        return QStringLiteral("Gravando Arquivo(s)");
    case Imprimindo:
        return QStringLiteral("Imprimindo Protocolo(s)");
    }
    // Reached only for a value outside the enum.
    return QString();
}

bool EntregaResultado::todasPassaram() const
{
    // An empty list returns false rather than a vacuous true; otherwise every item must be Enviada
    // or Copiada.
    if (itens.isEmpty())
        return false;
    for (const EntregaItem &i : itens)
        if (i.situacao != EntregaItem::Situacao::Enviada && i.situacao != EntregaItem::Situacao::Copiada)
            return false;
    return true;
}

EntregaRun::EntregaRun(TDMEntrega &fila, ProxyStore &proxies, Dialogs &dialogs, const Clock *clock)
    : m_fila(fila)
    , m_proxies(proxies)
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_pasta(DirArquivos)
    , m_timeoutMs(HttpClient::kDefaultTimeoutMs)
{
}

// An injected clock, when given, replaces the system time for the eligibility year and the copy
// stamp.
QDateTime EntregaRun::agora() const { return m_clock ? m_clock->now() : QDateTime::currentDateTime(); }

void EntregaRun::marcar(EntregaProgresso::Passo passo, EntregaProgresso::Marca marca)
{
    // Each mark change and each panel toggle hands the whole progress state to onProgresso, if it
    // is set.
    m_progresso.marcas[passo] = marca;
    if (onProgresso)
        onProgresso(m_progresso);
}

void EntregaRun::mostrarPainel(bool visivel)
{
    m_progresso.visivel = visivel;
    if (onProgresso)
        onProgresso(m_progresso);
}

// Returns true for an eligible row. On refusal, *mensagem holds a message number and *argumento
// its text, or *mensagem stays 0 for a system not sent this way. For example, a DUQ row with
// Motivo 030 and Referencia 2023 passes when anoAtual is 2024, while Referencia 2022 gets 510.
bool EntregaRun::podeEnviar(const EntregaRow &row, int anoAtual, int *mensagem, QString *argumento)
{
    *mensagem = 0;
    argumento->clear();
    const QString inscricao = FormatarComMascara(row.Inscricao, QLatin1String(kMascaraInscricaoEntrega));
    if (row.Sistema == QLatin1String("ZIV")) {
        if (row.Motivo == QLatin1String("1") || row.Motivo == QLatin1String("3") || row.Motivo == QLatin1String("4"))
            return true;
        *mensagem = 511;
        *argumento = QStringLiteral("A ZIV ") + inscricao + QStringLiteral(" - ") + row.Referencia;
        return false;
    }
    if (row.Sistema == QLatin1String("DUQ")) {
        *argumento = QStringLiteral("A DUQ ") + inscricao + QStringLiteral(" - ") + row.Referencia
                     + QStringLiteral(" - ") + row.Motivo;
        // For DUQ the argument is built first so that both refusals carry it, and it is cleared on
        // success.
        if (row.Motivo != QLatin1String("030") && row.Motivo != QLatin1String("043")) {
            *mensagem = 511;
            return false;
        }
        if (row.Referencia != QString::number(anoAtual - 1)) {
            *mensagem = 510;
            return false;
        }
        argumento->clear();
        return true;
    }
    static const QStringList sempre = {QStringLiteral("PIW"), QStringLiteral("PIW/Com"), QStringLiteral("QEL"),
                                       QStringLiteral("YOD"), QStringLiteral("KIX"), QStringLiteral("JUV"),
                                       QStringLiteral("XUF")};
    // These systems pass with no further check; any other system returns false with *mensagem left
    // at 0.
    return sempre.contains(row.Sistema);
}

EntregaResultado EntregaRun::ProcessarSelecao(const QList<EntregaRow> &marcadas, ModoEntrega modo,
                                              const QString &destino)
{
    EntregaResultado result;
    for (const EntregaRow &row : marcadas)
        result.itens.append(EntregaItem{row, EntregaItem::Situacao::NaoAlcancada, QString(), ReciboEntrega()});
    if (marcadas.isEmpty()) {
        m_dialogs.MsgInfoBD(170);
        return result;
    }
    const QString modoTexto = textoModo(modo);
    // Printing is on only when the user agrees and m_impressao is set; the question is asked even
    // when it is not set.
    m_imprimir = m_dialogs.MsgSimNaoBD(508, {modoTexto}) == Dialogs::mrYes && m_impressao;

    // Before anything is sent, each file's name and existence are checked and its pages are
    // counted. The first failure marks that item Falhou and ends the whole run, so nothing is sent
    // or copied.
    if (m_imprimir) {
        int paginas = 0;
        for (EntregaItem &item : result.itens) {
            QString motivo;
            if (!nomeArquivoAceitavel(item.row.Arquivo, &motivo)) {
                m_dialogs.MsgErro(motivo);
                item.situacao = EntregaItem::Situacao::Falhou;
                item.detalhe = motivo;
                result.interrompida = true;
                return result;
            }
            if (!QFileInfo::exists(m_pasta + item.row.Arquivo)) {
                const QString a = QStringLiteral("a ") + modoTexto;
                m_dialogs.MsgErroBD(505, {a, a, item.row.Sistema});
                item.situacao = EntregaItem::Situacao::Falhou;
                item.detalhe = m_dialogs.GetErrorMessage(505, {a, a, item.row.Sistema});
                result.interrompida = true;
                return result;
            }
            int n = 0;
            QString error;
            if (!m_impressao->ContarPaginas(item.row, &n, &error)) {
                m_dialogs.MsgErroBD(513);
                item.situacao = EntregaItem::Situacao::Falhou;
                item.detalhe = error;
                result.interrompida = true;
                return result;
            }
            paginas += n;
        }
        // The page total of all rows is shown once before the loop; for example, files of 3 and 4
        // pages give 7.
        m_dialogs.MsgInfoBD(509, {paginas});
    }

    const int total = int(marcadas.size());
    for (int i = 0; i < total; ++i) {
        // The flag is checked only between rows, so the current row always finishes its step.
        if (m_cancel && m_cancel->load()) {
            result.cancelada = true;
            result.interrompida = true;
            break;
        }
        EntregaItem &item = result.itens[i];
        Seguir seguir = Seguir::Proxima;
        if (modo == ModoEntrega::Copia) {
            seguir = CopiarParaDestino(item, destino);
        } else {
            m_progresso.titulo = QStringLiteral("Enviando Declaração %1 de %2.").arg(i + 1).arg(total);
            m_progresso.indice = i;
            m_progresso.total = total;
            // The step marks are cleared only before the first row, so each later row starts from
            // the marks the previous row left.
            if (i == 0)
                m_progresso.marcas.fill(EntregaProgresso::Marca::Nenhuma);
            mostrarPainel(true);
            // The panel is shown around each row's send and hidden afterwards, whatever the
            // outcome.
            seguir = VerificarEnvio(item);
            mostrarPainel(false);
        }
        if (seguir == Seguir::Parar) {
            result.interrompida = true;
            break;
        }
    }
    return result;
}

EntregaRun::Seguir EntregaRun::VerificarEnvio(EntregaItem &item)
{
    int mensagem = 0;
    QString argumento;
    // The current year feeds the DUQ reference check.
    if (!podeEnviar(item.row, agora().date().year(), &mensagem, &argumento)) {
        item.situacao = EntregaItem::Situacao::NaoElegivel;
        if (mensagem) {
            m_dialogs.MsgInfoBD(mensagem, {argumento});
            item.detalhe = m_dialogs.GetErrorMessage(mensagem, {argumento});
        } else {
            item.detalhe = QStringLiteral("Arquivos do sistema %1 não são entregues pela internet.").arg(item.row.Sistema);
        }
        // An ineligible row is skipped, and the run goes on to the next one.
        return Seguir::Proxima;
    }
    return EnviarFormulario(item);
}

// Shows 515 with the text and marks the item Falhou, unless an earlier step already gave it
// another state; then it stops the run.
EntregaRun::Seguir EntregaRun::falhaGeral(EntregaItem &item, const QString &texto)
{
    mostrarPainel(false);
    m_dialogs.MsgErroBD(515, {texto});
    if (item.situacao == EntregaItem::Situacao::NaoAlcancada)
        item.situacao = EntregaItem::Situacao::Falhou;
    item.detalhe = texto;
    return Seguir::Parar;
}

EntregaRun::Seguir EntregaRun::EnviarFormulario(EntregaItem &item)
{
    using Marca = EntregaProgresso::Marca;
    const EntregaRow &row = item.row;

    // 1. The proxy of the table, or a direct connection.
    HttpClient http;
    prepararClienteEntrega(http);
    http.setTimeout(m_timeoutMs);
    QString error;
    if (!configurarCliente(http, m_proxies, false, &error))
        return falhaGeral(item, error);

    // 2. The body, with the whole file.
    QString motivo;
    // The name is checked again here, since the earlier pass runs only when printing is on.
    if (!nomeArquivoAceitavel(row.Arquivo, &motivo)) {
        mostrarPainel(false);
        m_dialogs.MsgErro(motivo);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = motivo;
        return Seguir::Parar;
    }
    const QString caminho = m_pasta + row.Arquivo;
    QFile file(caminho);
    QByteArray conteudo;
    if (file.open(QIODevice::ReadOnly))
        conteudo = file.readAll();
    // A file that failed to open or read stops the run, and the empty content is never sent.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        const QString texto = QStringLiteral("%1: %2").arg(caminho, file.errorString());
        mostrarPainel(false);
        m_dialogs.MsgErro(texto);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = texto;
        return Seguir::Parar;
    }
    const QByteArray corpo = MontarCorpoEntrega(row.Arquivo, conteudo);
    marcar(EntregaProgresso::Preparando, Marca::Feito);

    // 3. The server of the form kind.
    const QString url = LerServidor(valorServidorDoSistema(row.Sistema));
    // LerServidor reports a missing server with the text Erro, which stops the run with 516.
    if (url == QLatin1String("Erro")) {
        marcar(EntregaProgresso::Conectando, Marca::Falhou);
        mostrarPainel(false);
        m_dialogs.MsgErroBD(516);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = m_dialogs.GetErrorMessage(516);
        return Seguir::Parar;
    }

    // 4. The post. Anything but a reply of status 200 stops the run.
    const HttpResult resposta = http.post(url, corpo, kContentTypeEntrega);
    // A reply with no status is reported as -1 in 519, and falhaGeral then shows 515 with the
    // failure text.
    if (!resposta.isStatus(200)) {
        marcar(EntregaProgresso::Conectando, Marca::Falhou);
        m_dialogs.MsgErroBD(519, {resposta.replied ? QString::number(resposta.status) : QStringLiteral("-1")});
        return falhaGeral(item, resposta.failureText());
    }
    marcar(EntregaProgresso::Conectando, Marca::Feito);
    // The reply is turned into text once; that text is checked, parsed and stored in the row.
    const QString texto = fromWindows1252(resposta.body);

    // 6. A refusal leaves the row where it was; the run goes on.
    if (!respostaAceita(texto)) {
        marcar(EntregaProgresso::Enviando, Marca::Falhou);
        const QString razao = motivoRecusa(texto);
        m_dialogs.MsgErro(m_dialogs.GetErrorMessage(1340, {row.Arquivo}) + QStringLiteral("\n\n") + razao);
        item.situacao = EntregaItem::Situacao::Recusada;
        item.detalhe = razao;
        // A refusal marks the Enviando step failed and the item Recusada, and the next row is
        // still tried.
        return Seguir::Proxima;
    }

    // 7. The acceptance: the reply is kept on disk until the row records it.
    // It is forced to disk only when it has to stay, so a long run does not wait on the disk
    // once per file for a copy it deletes a moment later.
    const QString arquivoResposta = caminho + QStringLiteral(".txt");
    QFile txt(arquivoResposta);
    auto falhaGravacao = [&](const QString &why) {
        // After an acceptance the reply file is kept on any failure, so it is forced to disk first
        // when it is open.
        if (txt.isOpen())
            ::fsync(txt.handle());
        mostrarPainel(false);
        m_dialogs.MsgErroBD(517, {row.Arquivo});
        return falhaGeral(item, why);
    };
    // The raw reply is written before it is parsed, so an accepted file whose reply cannot be read
    // or recorded still leaves the reply on disk to be checked.
    if (!txt.open(QIODevice::WriteOnly | QIODevice::Truncate) || txt.write(resposta.body) != resposta.body.size()
        || !txt.flush())
        return falhaGravacao(QStringLiteral("A resposta do servidor não pôde ser guardada em %1: %2\nResposta: %3")
                                 .arg(arquivoResposta, txt.errorString(), texto.trimmed()));
    ReciboEntrega recibo;
    if (!LerRecibo(row.Sistema, texto, &recibo)) {
        marcar(EntregaProgresso::Enviando, Marca::Falhou);
        return falhaGravacao(QStringLiteral("O servidor aceitou o arquivo %1, mas a sua resposta não pôde ser lida; "
                                            "ela foi guardada em %2. Não envie o arquivo de novo antes de conferir "
                                            "a entrega.\nResposta: %3")
                                 .arg(row.Arquivo, arquivoResposta, texto.trimmed()));
    }
    // Zero marked rows also counts as failure; when the queue gives no error text, the row is
    // taken to have left the queue.
    int marcadas = 0;
    if (!m_fila.MarcarEntrega(row.Sistema, row.Versao, row.Chave, row.Arquivo, recibo.recepcao, texto,
                              recibo.protocolo, &marcadas)
        || marcadas == 0) {
        marcar(EntregaProgresso::Enviando, Marca::Falhou);
        const QString why = marcadas == 0 && m_fila.errorString().isEmpty()
                                ? QStringLiteral("a linha do arquivo não está mais na fila de entrega")
                                : m_fila.errorString();
        return falhaGravacao(QStringLiteral("O servidor aceitou o arquivo %1 (protocolo %2), mas a entrega não pôde "
                                            "ser registrada: %3. A resposta foi guardada em %4.")
                                 .arg(row.Arquivo, recibo.protocolo, why, arquivoResposta));
    }
    item.situacao = EntregaItem::Situacao::Enviada;
    item.recibo = recibo;
    marcar(EntregaProgresso::Enviando, Marca::Feito);
    // The reply now lives in the row; a copy left behind on disk does no harm.
    txt.close();
    QFile::remove(arquivoResposta);
    marcar(EntregaProgresso::Gravando, Marca::Feito);

    // 8. The receipt.
    if (m_imprimir) {
        const DadosRecepcao dados{recibo.protocolo, recibo.recepcao, recibo.documento, recibo.nome};
        // A print failure after the row was recorded stops the run, but the item stays Enviada,
        // since falhaGeral changes only NaoAlcancada items.
        if (!m_impressao->ImprimirProtocolo(row, ModoProtocolo::Internet, dados, &error)) {
            mostrarPainel(false);
            m_dialogs.MsgErroBD(513);
            item.detalhe = error;
            return falhaGeral(item, error);
        }
        marcar(EntregaProgresso::Imprimindo, Marca::Feito);
    }
    return Seguir::Proxima;
}

EntregaRun::Seguir EntregaRun::CopiarParaDestino(EntregaItem &item, const QString &destino)
{
    const EntregaRow &row = item.row;
    QString motivo;
    if (!nomeArquivoAceitavel(row.Arquivo, &motivo)) {
        m_dialogs.MsgErro(motivo);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = motivo;
        return Seguir::Parar;
    }
    QString error;
    // The destination must be an existing folder other than the generated-files folder. The two
    // are compared by canonical path, so different spellings of the same folder are caught.
    const QString pastaDestino = QDir::cleanPath(destino);
    if (destino.isEmpty() || !QFileInfo(pastaDestino).isDir())
        error = QStringLiteral("A pasta de destino \"%1\" não existe.").arg(destino);
    else if (QFileInfo(pastaDestino).canonicalFilePath() == QFileInfo(m_pasta).canonicalFilePath())
        error = QStringLiteral("A pasta de destino é a própria pasta dos arquivos gerados.");
    if (error.isEmpty())
        copiarArquivo(m_pasta + row.Arquivo, pastaDestino + QLatin1Char('/') + row.Arquivo, &error);
    if (!error.isEmpty()) {
        m_dialogs.MsgErroBD(521);
        m_dialogs.MsgErro(QStringLiteral("ERRO: ") + error);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = error;
        return Seguir::Parar;
    }
    if (m_imprimir) {
        // The receipt of a copy uses the row's CRC where a sent file uses the protocol, and has no
        // reception time or document.
        const DadosRecepcao dados{row.CRC, QDateTime(), QString(), row.Nome.trimmed()};
        if (!m_impressao->ImprimirProtocolo(row, ModoProtocolo::Agenfa, dados, &error)) {
            m_dialogs.MsgErroBD(513);
            item.situacao = EntregaItem::Situacao::Falhou;
            item.detalhe = error;
            return Seguir::Parar;
        }
    }
    int marcadas = 0;
    // The row is marked copied only after the file copy and any printing succeeded, with the
    // current time as its stamp.
    if (!m_fila.MarcarCopia(row.Sistema, row.Versao, row.Chave, row.Arquivo, agora(), &marcadas) || marcadas == 0) {
        m_dialogs.MsgErroBD(513);
        item.situacao = EntregaItem::Situacao::Falhou;
        item.detalhe = marcadas == 0 && m_fila.errorString().isEmpty()
                           ? QStringLiteral("a linha do arquivo não está mais na fila de entrega")
                           : m_fila.errorString();
        return Seguir::Parar;
    }
    item.situacao = EntregaItem::Situacao::Copiada;
    return Seguir::Proxima;
}

} // namespace zul
