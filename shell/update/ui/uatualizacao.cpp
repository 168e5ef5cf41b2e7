/*
 * Builds the three-page update wizard and drives its steps: Verificar fetches the list, Baixar
 * downloads the checked entries, and depoisDeBaixar runs them once the user agrees. Every step
 * goes through emSegundoPlano. It switches the three buttons off, runs the work on a QThread and,
 * back on the window's thread, restores the buttons before calling the step's follow-up. m_thread
 * is the shared busy flag: while it is set, new steps, closing and Escape are refused. Each step
 * builds a fresh AtualizacaoRun with novoRun, which carries over the previous run's update list so
 * that row indices still match.
 */
#include "shell/update/ui/uatualizacao.h"

#include "net/servidores.h"
#include "registers/proxystore.h"
#include "runtime/dialogs.h"
#include "runtime/folders.h"
#include "shell/update/verificadorassinatura.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

namespace zul {

namespace {

constexpr int kNenhumaSelecionada = 1729;

// The page holds a bold title label with `conteudo` stretched beneath it, or only a stretch when
// `conteudo` is null. The label becomes the content's buddy, so its mnemonic moves focus to the
// content.
QWidget *novaPagina(const QString &nome, const QString &titulo, QWidget *conteudo, QWidget *parent)
{
    auto *pagina = new QWidget(parent);
    pagina->setObjectName(nome);
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rotulo = new QLabel(titulo, pagina);
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    layout->addWidget(rotulo);
    if (conteudo) {
        rotulo->setBuddy(conteudo);
        layout->addWidget(conteudo, 1);
    } else {
        layout->addStretch(1);
    }
    return pagina;
}

} // namespace

TuAtualizacao::TuAtualizacao(Dialogs &dialogs, ProxyStore &proxies, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_proxies(proxies)
{
    setObjectName(QStringLiteral("uAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização ") + QStringLiteral("\"ao vivo\""));
    setModal(true);

    m_paginas = new QStackedWidget(this);
    m_inicio = novaPagina(QStringLiteral("Inicio"), QStringLiteral("Bem vindo à atualização ao vivo"), nullptr, m_paginas);
    auto *explicacao = new QLabel(
        QStringLiteral("O programa pergunta ao serviço de atualização quais atualizações existem. Você escolhe "
                       "as desejadas; cada uma é baixada com a sua assinatura e só é executada se a assinatura "
                       "for da autoridade. Antes de executar, a lista do que será executado é mostrada."),
        m_inicio);
    explicacao->setWordWrap(true);
    // Index 1 places the explanation right under the title and above the stretch that novaPagina
    // added.
    static_cast<QVBoxLayout *>(m_inicio->layout())->insertWidget(1, explicacao);

    // Created without a parent; the page layout in novaPagina takes it in.
    m_lista = new QListWidget;
    m_lista->setObjectName(QStringLiteral("lista"));
    m_verificando = novaPagina(QStringLiteral("Verificando"), QStringLiteral("Selecione as Atualizações desejadas:"),
                               m_lista, m_paginas);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setReadOnly(true);
    m_baixando = novaPagina(QStringLiteral("Baixando"), QStringLiteral("Informações sobre o Download:"), m_log, m_paginas);
    m_paginas->addWidget(m_inicio);
    m_paginas->addWidget(m_verificando);
    m_paginas->addWidget(m_baixando);

    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("situacao"));
    m_verificar = new QPushButton(QStringLiteral("&Verificar Atualizações"), this);
    m_baixar = new QPushButton(QStringLiteral("&Baixar Atualizações"), this);
    m_concluir = new QPushButton(QStringLiteral("&Concluir"), this);
    for (QPushButton *b : {m_verificar, m_baixar, m_concluir}) {
        b->setAutoDefault(false); // Enter never presses a button by surprise
        b->setDefault(false);
    }
    // Only Verificar starts enabled, which matches the initial m_estados {true, false, false}.
    m_baixar->setEnabled(false);
    m_concluir->setEnabled(false);
    connect(m_verificar, &QPushButton::clicked, this, &TuAtualizacao::Verificar);
    connect(m_baixar, &QPushButton::clicked, this, &TuAtualizacao::Baixar);
    connect(m_concluir, &QPushButton::clicked, this, &QDialog::accept);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_situacao, 1);
    botoes->addWidget(m_verificar);
    botoes->addWidget(m_baixar);
    botoes->addWidget(m_concluir);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_paginas, 1);
    layout->addLayout(botoes);
    mostrar(m_inicio);
    resize(560, 380);
}

// A step still running is waited for before its thread object is deleted, because destroying a
// running QThread aborts the program.
TuAtualizacao::~TuAtualizacao()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QString TuAtualizacao::pagina() const { return m_paginas->currentWidget()->objectName(); }

QStringList TuAtualizacao::logLines() const
{
    const QString text = m_log->toPlainText();
    // An empty log yields no lines. Splitting an empty text would instead yield one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TuAtualizacao::mostrar(QWidget *pagina) { m_paginas->setCurrentWidget(pagina); }

void TuAtualizacao::log(const QString &linha) { m_log->appendPlainText(linha); }

void TuAtualizacao::emSegundoPlano(const QString &situacao, std::function<void()> trabalho, std::function<void()> depois)
{
    // Saved so that the end of the step gives back exactly these states. The follow-up `depois`
    // runs after the restore, so it can still override them.
    m_estados[0] = m_verificar->isEnabled();
    m_estados[1] = m_baixar->isEnabled();
    m_estados[2] = m_concluir->isEnabled();
    for (QPushButton *b : {m_verificar, m_baixar, m_concluir})
        b->setEnabled(false);
    m_situacao->setText(situacao);
    setCursor(Qt::BusyCursor);
    // The thread object has no parent. It is deleted either by the finished handler or by the
    // destructor.
    m_thread = QThread::create(std::move(trabalho));
    // The connection is queued so the handler runs on the window's thread, although finished is
    // emitted on the worker. The wait() inside it ensures run() has returned before the delete.
    connect(
        m_thread, &QThread::finished, this,
        [this, depois = std::move(depois)] {
            m_thread->wait();
            delete m_thread;
            m_thread = nullptr;
            unsetCursor();
            m_situacao->clear();
            m_verificar->setEnabled(m_estados[0]);
            m_baixar->setEnabled(m_estados[1]);
            m_concluir->setEnabled(m_estados[2]);
            depois();
            // Emitted after `depois`, so a listener sees the step's results and its final button
            // states.
            Q_EMIT passoTerminado();
        },
        Qt::QueuedConnection);
    m_thread->start();
}

bool TuAtualizacao::novoRun()
{
    // The proxy row is read here, on the window's thread, which owns the data folder's connection.
    std::optional<ProxySettings> proxy;
    // On failure the previous run stays in place and the caller returns without starting a thread.
    if (!m_proxies.qProxy(&proxy)) {
        m_dialogs.MsgErro(m_proxies.errorString());
        return false;
    }
    // The old list is copied before m_run is replaced. Baixar's row indices refer to this list,
    // because the new run is not asked to verify again.
    const QList<TUpdate> anteriores = m_run ? m_run->updates() : QList<TUpdate>();
    m_run = std::make_unique<AtualizacaoRun>(LerServidor(QStringLiteral("LiveUpdate")), DirUpd, proxy,
                                             VerificadorAssinatura::chaveiroInstalado());
    m_run->setUpdates(anteriores);
    // The callback is invoked on the worker thread. Each line is posted to the window's thread,
    // the only one that touches m_log.
    m_run->setLog([this](const QString &linha) {
        QMetaObject::invokeMethod(this, [this, linha] { log(linha); }, Qt::QueuedConnection);
    });
    return true;
}

void TuAtualizacao::Verificar()
{
    // Refused while a step runs. resultado is shared between the work lambda and the follow-up
    // lambda. The worker writes it, and the follow-up reads it only after the thread has finished.
    if (m_thread || !novoRun())
        return;
    auto resultado = std::make_shared<AtualizacaoRun::Resultado>(AtualizacaoRun::Resultado::Falha);
    // A raw pointer into m_run. It stays valid because m_run is replaced only by novoRun, which is
    // never reached while m_thread is set.
    AtualizacaoRun *run = m_run.get();
    emSegundoPlano(
        QStringLiteral("Consultando o serviço de atualização..."), [run, resultado] { *resultado = run->Verificar(); },
        [this, resultado] { depoisDeVerificar(*resultado); });
}

void TuAtualizacao::depoisDeVerificar(AtualizacaoRun::Resultado r)
{
    switch (r) {
    case AtualizacaoRun::Resultado::Recusa:
        // A refusal by the authority is informational, not an error, and leaves the pages and
        // buttons as they were.
        m_dialogs.MsgInfo(m_run->texto()); // the authority's own words, unchanged
        return;
    case AtualizacaoRun::Resultado::Ok:
        break;
    default:
        m_dialogs.MsgErro(m_run->texto());
        return;
    }
    // The list is rebuilt with one unchecked row per update, in list order, so row i corresponds
    // to update i.
    m_lista->clear();
    for (const TUpdate &u : m_run->updates()) {
        auto *item = new QListWidgetItem(u.Descricao, m_lista);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // After a good check only Baixar stays enabled. This overrides the states emSegundoPlano
    // restored just before.
    m_verificar->setEnabled(false);
    m_baixar->setEnabled(true);
    m_concluir->setEnabled(false);
    mostrar(m_verificando);
}

void TuAtualizacao::Baixar()
{
    if (m_thread || !m_run)
        return;
    QList<int> marcados;
    // Collects the indices of the checked rows, in row order. These are indices into the update
    // list that novoRun carries over.
    for (int i = 0; i < m_lista->count(); ++i)
        if (m_lista->item(i)->checkState() == Qt::Checked)
            marcados.append(i);
    if (marcados.isEmpty()) {
        // Nothing to fetch: said at once, without a word to the server.
        m_dialogs.MsgInfoBD(kNenhumaSelecionada);
        // Nothing to download: the pick page stays shown and the buttons are left untouched.
        mostrar(m_verificando);
        return;
    }
    // Even here a fresh run is built. If the proxy row cannot be read, nothing is downloaded and
    // the page does not change.
    if (!novoRun())
        return;
    mostrar(m_baixando);
    auto resultado = std::make_shared<AtualizacaoRun::Resultado>(AtualizacaoRun::Resultado::Falha);
    AtualizacaoRun *run = m_run.get();
    emSegundoPlano(
        QStringLiteral("Baixando as atualizações..."), [run, resultado, marcados] { *resultado = run->Baixar(marcados); },
        [this, resultado] { depoisDeBaixar(*resultado); });
}

void TuAtualizacao::depoisDeBaixar(AtualizacaoRun::Resultado r)
{
    // All three refusals below log the same line. The buttons keep the states restored by
    // emSegundoPlano, so Baixar stays available and the user can pick again.
    if (r != AtualizacaoRun::Resultado::Ok) {
        log(QStringLiteral("Nenhum arquivo foi executado."));
        m_dialogs.MsgErro(m_run->texto() + QStringLiteral("\n\nNenhum arquivo foi executado."));
        return;
    }
    if (m_run->aprovados() == 0) {
        log(QStringLiteral("Nenhum arquivo foi executado."));
        // No file was approved: the plan text, which holds what would and would not run, is shown
        // as the error.
        m_dialogs.MsgErro(m_run->plano());
        return;
    }
    if (m_dialogs.MsgSimNao(m_run->plano() + QStringLiteral("\n\nDeseja executá-los agora?")) != Dialogs::mrYes) {
        log(QStringLiteral("Nenhum arquivo foi executado."));
        return;
    }
    // Shared between the worker and the follow-up in the same way as resultado in Verificar.
    auto tudoBem = std::make_shared<bool>(false);
    AtualizacaoRun *run = m_run.get();
    emSegundoPlano(
        QStringLiteral("Executando as atualizações..."), [run, tudoBem] { *tudoBem = run->Executar(); },
        [this, tudoBem] { depoisDeExecutar(*tudoBem); });
}

void TuAtualizacao::depoisDeExecutar(bool tudoBem)
{
    // Concluir is offered only when every execution reports that it started. An empty list of
    // executions counts as all started.
    bool todosIniciados = true;
    QStringList falhas;
    for (const auto &e : m_run->execucoes()) {
        todosIniciados = todosIniciados && e.iniciado;
        if (!e.falha.isEmpty())
            falhas << e.falha;
    }
    if (todosIniciados) {
        m_verificar->setEnabled(false);
        m_baixar->setEnabled(false);
        m_concluir->setEnabled(true);
    }
    if (!tudoBem)
        m_dialogs.MsgErro(falhas.join(QLatin1Char('\n')));
}

void TuAtualizacao::closeEvent(QCloseEvent *event)
{
    // Closing is ignored while a step runs, so the window outlives the worker that posts log lines
    // and results to it.
    if (m_thread)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TuAtualizacao::reject()
{
    // Escape reaches reject(). It is ignored while busy, for the same reason as closeEvent.
    if (!m_thread)
        QDialog::reject();
}

} // namespace zul
