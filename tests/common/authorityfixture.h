#pragma once
// A throw-away installation pointed at a running authority double: settings file, data folder
// with the message catalogue, the delivery queue, the proxy table, scripted dialogs and a fixed
// clock (10/03/2009 09:00). Header-only; the tests that include it link zulauthority.

#include "authoritydouble.h"
#include "common/testinstall.h"
#include "queue/entregastore.h"
#include "registers/datafolder.h"
#include "registers/proxystore.h"
#include "runtime/clock.h"
#include "runtime/folders.h"
#include "runtime/mensagem.h"
#include "runtime/scripteddialogs.h"

#include <QFile>
#include <QSettings>

namespace zultest {

struct AuthorityFixture {
    TestInstall install{false};
    AuthorityDouble dbl;
    zul::MessageCatalogue catalogue;
    zul::ScriptedDialogs dialogs;
    zul::FixedClock clock{QDateTime(QDate(2009, 3, 10), QTime(9, 0, 0))};
    zul::TDMEntrega fila{install.db(), &clock};
    zul::ProxyStore proxies{install.db()};
    QString error;

    explicit AuthorityFixture(const AuthorityDouble::Options &options = AuthorityDouble::Options())
    {
        if (!install.ok()) {
            error = install.error();
            return;
        }
        const QString file = zul::DataFolder::referenceDataDir() + QStringLiteral("/mensagem.tsv");
        if (zul::DataFolder::loadReferenceFile(install.db(), QStringLiteral("mensagem"), file, &error) < 0
            || !catalogue.load(install.db(), &error))
            return;
        dialogs.setCatalogue(&catalogue);
        if (!dbl.start(options)) {
            error = dbl.errorString();
            return;
        }
        QSettings s(install.settingsFile(), QSettings::IniFormat);
        dbl.writeSettings(s);
        if (options.tls)
            s.setValue(QStringLiteral("Servidor/ArquivoCA"), AuthorityDouble::testCaFile());
    }
    bool ok() const { return error.isEmpty(); }

    // Queues a file of form kind `sistema` the way a generation run does, with its file (and
    // receipt) in the files folder. The Chave is the registration, "2008", "01", "03" and the
    // motive, as a ZIV key.
    zul::EntregaRow queue(const QString &sistema, const QString &inscricao, const QString &motivo,
                          const QByteArray &content = QByteArray("conteudo do arquivo\r\n"),
                          const QString &arquivo = QString(), const QString &versao = QStringLiteral("2.1.1.0"),
                          const QString &referencia = QStringLiteral("2008 - 01/03"))
    {
        const QString chave = inscricao + QStringLiteral("20080103") + motivo;
        const QString nome = arquivo.isEmpty() ? QStringLiteral("G%1.C08").arg(inscricao.mid(2, 7)) : arquivo;
        QFile f(zul::DirArquivos + nome);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        f.close();
        zul::EntregaRow row;
        row.Sistema = sistema;
        row.Versao = versao;
        row.Nome = QStringLiteral("Loja ") + inscricao;
        row.Motivo = motivo;
        row.Referencia = referencia;
        row.Inscricao = inscricao;
        row.CRC = QStringLiteral("0A1B2C3D");
        row.Chave = chave;
        row.Arquivo = nome;
        fila.IncluirEntrega(row);
        const auto stored = fila.localizar(sistema, versao, chave);
        return stored ? *stored : zul::EntregaRow();
    }

    std::optional<zul::EntregaRow> reread(const zul::EntregaRow &row)
    {
        return fila.localizar(row.Sistema, row.Versao, row.Chave, row.Arquivo);
    }

    // The catalogue numbers shown, with -1 for literal texts.
    QList<int> shown() const { return dialogs.numbers(); }
    QString lastText() const { return dialogs.shown().isEmpty() ? QString() : dialogs.shown().last().text; }
};

} // namespace zultest
