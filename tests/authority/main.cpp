// authority_double: the authority double as a program, for walk-throughs and benchmarks.
//
//   authority_double [--port N] [--tls] [--settings FILE] [--proxy USER:PASSWORD]
//                    [--script FILE] [--contribuinte NIRE;CNPJ;NOME] [--updates DIR] [--quiet]
//
// With --updates it serves every file of DIR under "updates/" (signatures "NAME.sig" included)
// and answers `carregarUpdates` with the text of DIR/lista.txt (UTF-8), when there is one.
//
// With --settings it points that settings file at itself ("Servidor/<kind>", "Processamento",
// "LiveUpdate"). It prints its addresses, then one line per request received, until ended
// (Ctrl+C or SIGTERM). A script file holds one answer per line, used in order per channel:
//
//   entrega texto -1 Arquivo com erro    a reply body as it stands
//   entrega status 500                   an HTTP status (optionally followed by a body)
//   entrega redirecoes 3                 that many redirections, then the next answer
//   entrega parar                        reads the request and never answers
//   entrega derrubar                     drops the connection
//   entrega padrao                       the default answer (an acceptance)
//   retorno texto OKProcessado ...       the value the results service returns
//   retorno falha Texto da falha         a SOAP fault
//   wsdl status 404                      the service description refused
//   liveupdate texto ERRO: fora do ar    the text carregarUpdates returns
//   download status 404                  the next update file asked is refused
//   download truncado 100                the next update file announced 100 bytes longer
//
// Channels: entrega, wsdl, retorno, liveupdate, download. Lines beginning with "#" are comments.

#include "authoritydouble.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using zultest::Answer;
using zultest::AuthorityDouble;

namespace {

int signalPipe[2];

void onSignal(int) { (void)!::write(signalPipe[1], "x", 1); }

// The update files of `dir` and, from its "lista.txt", the list of updates.
bool loadUpdates(AuthorityDouble &dbl, const QString &dir, QString *error)
{
    const QDir d(dir);
    if (!d.exists()) {
        *error = QStringLiteral("a pasta %1 não existe").arg(dir);
        return false;
    }
    for (const QFileInfo &fi : d.entryInfoList(QDir::Files)) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            *error = fi.fileName() + QStringLiteral(": ") + f.errorString();
            return false;
        }
        if (fi.fileName() == QLatin1String("lista.txt"))
            dbl.setUpdateList(QString::fromUtf8(f.readAll()).trimmed());
        else
            dbl.setUpdateFile(fi.fileName(), f.readAll());
    }
    return true;
}

bool loadScript(AuthorityDouble &dbl, const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = f.errorString();
        return false;
    }
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const QString channelName = line.section(QLatin1Char(' '), 0, 0);
        const QString kind = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        AuthorityDouble::Channel channel;
        if (channelName == QLatin1String("entrega"))
            channel = AuthorityDouble::Channel::Entrega;
        else if (channelName == QLatin1String("wsdl"))
            channel = AuthorityDouble::Channel::Wsdl;
        else if (channelName == QLatin1String("retorno"))
            channel = AuthorityDouble::Channel::Retorno;
        else if (channelName == QLatin1String("liveupdate"))
            channel = AuthorityDouble::Channel::LiveUpdate;
        else if (channelName == QLatin1String("download"))
            channel = AuthorityDouble::Channel::Download;
        else {
            *error = QStringLiteral("linha %1: canal \"%2\" desconhecido").arg(lineNo).arg(channelName);
            return false;
        }
        Answer a;
        if (kind == QLatin1String("texto"))
            a = Answer::text(channel == AuthorityDouble::Channel::Entrega ? rest.toLatin1() : rest.toUtf8());
        else if (kind == QLatin1String("status"))
            a = Answer::httpStatus(rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1).toUtf8());
        else if (kind == QLatin1String("redirecoes"))
            a = Answer::redirects(rest.toInt());
        else if (kind == QLatin1String("parar"))
            a = Answer::stall();
        else if (kind == QLatin1String("derrubar"))
            a = Answer::drop();
        else if (kind == QLatin1String("falha"))
            a = Answer::fault(rest);
        else if (kind == QLatin1String("truncado"))
            a = Answer::truncated(rest.toInt());
        else if (kind == QLatin1String("padrao"))
            a = Answer::standard();
        else {
            *error = QStringLiteral("linha %1: resposta \"%2\" desconhecida").arg(lineNo).arg(kind);
            return false;
        }
        dbl.enqueue(channel, a);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("authority_double"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Dublê local dos servidores da autoridade (entrega, resultados, atualização).\n\n"
        "Roteiro (--script): uma resposta por linha, usadas em ordem por canal\n"
        "(entrega, wsdl, retorno, liveupdate, download); depois delas, a resposta padrão:\n"
        "  entrega texto -1 Arquivo com erro   corpo da resposta como está\n"
        "  entrega status 500 [corpo]         um código HTTP\n"
        "  entrega redirecoes 3               redirecionamentos, depois a próxima resposta\n"
        "  entrega parar | derrubar           não responde | derruba a conexão\n"
        "  entrega padrao                     a resposta padrão (aceitação)\n"
        "  retorno texto OKProcessado...      o texto devolvido pelo serviço de resultados\n"
        "  retorno falha Texto                uma falha SOAP\n"
        "  wsdl status 404                    a descrição do serviço recusada\n"
        "  liveupdate texto ERRO: fora do ar  o texto devolvido por carregarUpdates\n"
        "  download status 404 | truncado 100 o próximo arquivo de atualização pedido\n\n"
        "--updates PASTA serve os arquivos da pasta em updates/ (com as assinaturas NOME.sig)\n"
        "e responde carregarUpdates com o texto de PASTA/lista.txt."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("porta (0: qualquer livre)"), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tlsOpt(QStringLiteral("tls"), QStringLiteral("atende por HTTPS com o certificado de teste"));
    const QCommandLineOption settingsOpt(QStringLiteral("settings"), QStringLiteral("arquivo de configuração a apontar para o dublê"), QStringLiteral("FILE"));
    const QCommandLineOption proxyOpt(QStringLiteral("proxy"), QStringLiteral("abre também um proxy que exige USER:PASSWORD"), QStringLiteral("USER:PASSWORD"));
    const QCommandLineOption scriptOpt(QStringLiteral("script"), QStringLiteral("respostas roteirizadas, uma por linha"), QStringLiteral("FILE"));
    const QCommandLineOption contribOpt(QStringLiteral("contribuinte"), QStringLiteral("NIRE;CNPJ;NOME das aceitações"), QStringLiteral("NIRE;CNPJ;NOME"));
    const QCommandLineOption updatesOpt(QStringLiteral("updates"), QStringLiteral("pasta dos arquivos de atualização e de lista.txt"), QStringLiteral("DIR"));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("não lista os pedidos recebidos"));
    parser.addOptions({portOpt, tlsOpt, settingsOpt, proxyOpt, scriptOpt, contribOpt, updatesOpt, quietOpt});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    AuthorityDouble dbl;
    AuthorityDouble::Options options;
    options.port = quint16(parser.value(portOpt).toUInt());
    options.tls = parser.isSet(tlsOpt);
    if (parser.isSet(contribOpt)) {
        const QStringList parts = parser.value(contribOpt).split(QLatin1Char(';'));
        dbl.setContribuinte(parts.value(0), parts.value(1), parts.value(2));
    }
    QString error;
    if (parser.isSet(scriptOpt) && !loadScript(dbl, parser.value(scriptOpt), &error)) {
        err << "authority_double: roteiro " << parser.value(scriptOpt) << ": " << error << Qt::endl;
        return 2;
    }
    if (parser.isSet(updatesOpt) && !loadUpdates(dbl, parser.value(updatesOpt), &error)) {
        err << "authority_double: atualizações " << parser.value(updatesOpt) << ": " << error << Qt::endl;
        return 2;
    }
    if (!parser.isSet(quietOpt)) {
        dbl.setOnRequest([](const zultest::RecordedRequest &r) {
            QTextStream o(stdout);
            o << r.channel << ' ' << r.method << ' ' << r.target;
            if (!r.fileName.isEmpty())
                o << " arquivo=" << r.fileName << " (" << r.fileBytes.size() << " bytes)";
            if (!r.bodyProblem.isEmpty())
                o << " problema=" << r.bodyProblem;
            if (!r.params.isEmpty())
                o << " nomearq=" << r.params.value(QStringLiteral("nomearq"))
                  << " protocolo=" << r.params.value(QStringLiteral("protocolo"));
            o << Qt::endl;
        });
    }
    if (!dbl.start(options)) {
        err << "authority_double: " << dbl.errorString() << Qt::endl;
        return 1;
    }
    if (parser.isSet(proxyOpt)) {
        const QString creds = parser.value(proxyOpt);
        const quint16 proxyPort = dbl.startProxy(creds.section(QLatin1Char(':'), 0, 0), creds.section(QLatin1Char(':'), 1));
        if (!proxyPort) {
            err << "authority_double: proxy: " << dbl.errorString() << Qt::endl;
            return 1;
        }
        out << "proxy 127.0.0.1:" << proxyPort << Qt::endl;
    }
    if (parser.isSet(settingsOpt)) {
        QSettings settings(parser.value(settingsOpt), QSettings::IniFormat);
        dbl.writeSettings(settings);
        if (settings.status() != QSettings::NoError) {
            err << "authority_double: não foi possível gravar " << parser.value(settingsOpt) << Qt::endl;
            return 1;
        }
    }
    out << "entrega " << dbl.entregaUrl(QStringLiteral("<Sistema>")) << Qt::endl;
    out << "resultados " << dbl.wsdlUrl() << Qt::endl;
    out << "liveupdate " << dbl.liveUpdateUrl() << Qt::endl;
    out << "porta " << dbl.port() << Qt::endl;

    // Ends cleanly on SIGINT/SIGTERM so a benchmark or a walk-through can stop it.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const int rc = app.exec();
    dbl.stop();
    return rc;
}
