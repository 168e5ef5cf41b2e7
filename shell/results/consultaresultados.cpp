/*
 * Runs the results query over the ticked rows. lerResultado classifies a reply by its first two
 * letters, and versaoAntigaDemais screens every row before any request is made. executar then
 * walks the rows in tick order, asks ServicoRetorno about each unsettled one, and records
 * non-empty answers through TDMEntrega. Every row gets a ResultadoItem up front, so rows never
 * reached stay NaoAlcancada. The first failure shows its message, marks that item Falhou and stops
 * the loop. Progress is reported through onProgresso, and the cancel flag is read before each row.
 */
#include "shell/results/consultaresultados.h"

#include "net/httpclient.h"
#include "runtime/dialogs.h"
#include "shell/results/servicoretorno.h"

namespace zul {

namespace {

const QString kPainel = QStringLiteral(" Aguarde Consultando Resultado de Processamento");

} // namespace

ResultadoLido lerResultado(const QString &resposta)
{
    ResultadoLido r;
    const QString inicio = resposta.left(2);
    if (inicio == QLatin1String("OK")) {
        r.tipo = ResultadoLido::Tipo::Ok;
        // mid(2, 20) is 0-based, so the class comes from 1-based positions 3-22, and mid(47) gives
        // the text from 48 on.
        r.ResultadoTipo = resposta.mid(2, 20).trimmed();
        r.ResultadoProcessamento = resposta.mid(47).trimmed();
    } else if (inicio == QLatin1String("ER")) {
        r.tipo = ResultadoLido::Tipo::Erro;
        r.ResultadoTipo = resposta.mid(2, 20).trimmed();
        r.ResultadoProcessamento = resposta.mid(22).trimmed();
    } else if (inicio == QLatin1String("EX")) {
        // "EX" leaves both strings empty. Any other prefix keeps the default Inutilizavel.
        r.tipo = ResultadoLido::Tipo::Excecao;
    }
    return r;
}

bool versaoAntigaDemais(const EntregaRow &row)
{
    int digitos = 0;
    int minimo = 0;
    if (row.Sistema == QLatin1String("DUQ")) {
        digitos = 2;
        minimo = 13;
    } else if (row.Sistema == QLatin1String("ZIV")) {
        digitos = 3;
        minimo = 112;
    } else {
        return false;
    }
    QString semMascara;
    // Mask characters are dropped before the digits are read. For "ZIV", Versao "1.12.0" becomes
    // "1120", whose prefix "112" is not below 112. "1.11" becomes "111" and is too old.
    for (const QChar c : row.Versao)
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(',')
            && c != QLatin1Char(' ') && c != QLatin1Char('_'))
            semMascara += c;
    const QString inicio = semMascara.left(digitos);
    if (inicio.size() < digitos)
        return true;
    // A non-digit in the prefix counts as too old, so toInt only ever sees digits.
    for (const QChar c : inicio)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    return inicio.toInt() < minimo;
}

bool ResultadosConsulta::todasPassaram() const
{
    // An empty list never counts as passed.
    if (itens.isEmpty())
        return false;
    for (const ResultadoItem &i : itens)
        if (i.situacao != ResultadoItem::Situacao::Consultada && i.situacao != ResultadoItem::Situacao::JaDefinida)
            return false;
    return true;
}

ConsultaResultadosRun::ConsultaResultadosRun(TDMEntrega &fila, ProxyStore &proxies, Dialogs &dialogs)
    : m_fila(fila)
    , m_proxies(proxies)
    , m_dialogs(dialogs)
    , m_timeoutMs(HttpClient::kDefaultTimeoutMs)
{
}

QString ConsultaResultadosRun::protocoloDaConsulta(const EntregaRow &row)
{
    return row.state() == EntregaRow::State::Entregue ? row.Protocolo : row.CRC;
}

bool ConsultaResultadosRun::precisaConsultar(const EntregaRow &row)
{
    return row.Sistema != QLatin1String("KIX") && row.ResultadoTipo != QLatin1String("Processado")
           && row.ResultadoTipo != QLatin1String("Recusado");
}

ResultadosConsulta ConsultaResultadosRun::executar(const QList<EntregaRow> &marcadas)
{
    ResultadosConsulta result;
    for (const EntregaRow &row : marcadas) {
        ResultadoItem item;
        item.row = row;
        result.itens.append(item);
    }
    // The empty case returns with no items, so todasPassaram is false.
    if (marcadas.isEmpty()) {
        m_dialogs.MsgInfoBD(506, {QStringLiteral("pesquisado")});
        return result;
    }
    const int total = int(marcadas.size());
    auto painel = [&](bool visivel, int feitas) {
        if (onProgresso)
            onProgresso(visivel, kPainel, feitas, total);
    };
    painel(true, 0);
    // One row that is too old stops the whole run before any request, and every item stays
    // NaoAlcancada.
    for (const EntregaRow &row : marcadas) {
        if (versaoAntigaDemais(row)) {
            painel(false, 0);
            m_dialogs.MsgErroBD(1542);
            result.interrompida = true;
            return result;
        }
    }

    ServicoRetorno servico(m_proxies);
    servico.setTimeout(m_timeoutMs);
    for (int i = 0; i < total; ++i) {
        // The flag is checked only between rows, so a request in flight finishes. Rows after it
        // stay NaoAlcancada.
        if (m_cancel && m_cancel->load()) {
            result.cancelada = true;
            result.interrompida = true;
            break;
        }
        // This reference into result.itens stays valid because the list is not resized inside the
        // loop.
        ResultadoItem &item = result.itens[i];
        const EntregaRow &row = item.row;
        // Settled rows count as done without a request and keep their stored pair.
        if (!precisaConsultar(row)) {
            item.situacao = ResultadoItem::Situacao::JaDefinida;
            item.ResultadoTipo = row.ResultadoTipo;
            item.ResultadoProcessamento = row.ResultadoProcessamento;
            painel(true, i + 1);
            continue;
        }
        // The panel is hidden at i rows done, so the failing row is not counted.
        auto parar = [&](const QString &mensagem, const QString &detalhe) {
            painel(false, i);
            m_dialogs.MsgErro(mensagem);
            item.situacao = ResultadoItem::Situacao::Falhou;
            item.detalhe = detalhe;
            result.interrompida = true;
        };
        const ConsultaResultado consulta = servico.ConsultarResultado(row.Arquivo, protocoloDaConsulta(row));
        if (!consulta.ok) {
            parar(m_dialogs.GetErrorMessage(1568, {row.Arquivo}) + QLatin1Char('\n') + consulta.falha.trimmed(),
                  consulta.falha.trimmed());
            break;
        }
        const ResultadoLido lido = lerResultado(consulta.resposta);
        if (lido.tipo == ResultadoLido::Tipo::Excecao) {
            parar(m_dialogs.GetErrorMessage(1555, {row.Arquivo}) + QStringLiteral("\n\n") + consulta.resposta.trimmed(),
                  consulta.resposta.trimmed());
            break;
        }
        if (lido.tipo == ResultadoLido::Tipo::Inutilizavel) {
            parar(m_dialogs.GetErrorMessage(1568, {row.Arquivo}) + QLatin1Char('\n') + consulta.resposta.trimmed(),
                  QStringLiteral("resposta inutilizável: ") + consulta.resposta.trimmed());
            break;
        }
        item.ResultadoTipo = lido.ResultadoTipo;
        item.ResultadoProcessamento = lido.ResultadoProcessamento;
        // An empty text is not recorded, so gravado stays false, yet the row still ends
        // Consultada.
        if (!lido.ResultadoProcessamento.isEmpty()) {
            if (!m_fila.RegistrarProcessamento(row.Chave.trimmed(), lido.ResultadoProcessamento, lido.ResultadoTipo)) {
                painel(false, i);
                m_dialogs.MsgErroBD(1556);
                item.situacao = ResultadoItem::Situacao::Falhou;
                item.detalhe = m_fila.errorString();
                result.interrompida = true;
                break;
            }
            item.gravado = true;
        }
        item.situacao = ResultadoItem::Situacao::Consultada;
        painel(true, i + 1);
    }
    // The panel is hidden on every path that leaves the loop, whether interrupted, cancelled or
    // complete.
    painel(false, total);
    return result;
}

} // namespace zul
