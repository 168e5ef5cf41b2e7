/*
 * Builds the delivery screen: each of the three tabs pairs an EntregaLista model with a read-only
 * table, and the buttons act on the ticked rows of the active tab. The send, copy and results runs
 * start in comecar, which marks the screen busy and opens the panel, then go to
 * ExecucaoEmSegundoPlano. That job posts its progress back as queued calls and leaves its outcome
 * in a Compartilhado under its mutex. Its finished signal brings terminar, which takes the
 * outcome, closes the panel, reads the lists again and frees the screen. m_ocupado guards every
 * action while a run is under way; receipt printing alone runs on the screen's own thread, without
 * the panel.
 */
#include "shell/ui/sel_entrega.h"

#include "registers/proxystore.h"
#include "runtime/dialogs.h"
#include "runtime/ui/recordtablemodel.h"
#include "runtime/ui/utemplate.h"
#include "shell/delivery/respostaentrega.h"
#include "shell/ui/execucaofundo.h"
#include "shell/ui/frmcopiararquivo.h"
#include "shell/ui/painelentrega.h"
#include "shell/ui/resultadoprocessamento.h"
#include "shell/ui/visualizacao.h"

#include <QButtonGroup>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace zul {

// What a run's thread hands back to the screen when it ends.
struct TSel_Entrega::Compartilhado {
    // Guards entrega, consulta and protocolos, which the run's thread writes once at its end and
    // terminar reads.
    QMutex mutex;
    EntregaResultado entrega;
    ResultadosConsulta consulta;
    QList<ProtocoloPagina> protocolos;
    // The run reads this through setCancelFlag; the panel's Cancelar and the destructor set it.
    std::atomic<bool> cancelar{false};
};

namespace {

// The search box keeps what is typed in upper case, as the registrations and names are kept.
class MaiusculasValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Every text is accepted and rewritten in place, so typed or pasted text shows in upper
        // case and buscar always receives it that way.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TSel_Entrega::TSel_Entrega(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                           const QString &dirArquivos, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_dialogs(dialogs)
    , m_dirDados(dirDados)
    , m_dirArquivos(dirArquivos)
    , m_timeoutMs(30000)
{
    setWindowTitle(QStringLiteral("Entrega de Formulários Eletrônicos"));
    auto *layout = new QVBoxLayout(this);

    auto *busca = new QGroupBox(QStringLiteral(" Busca de Formulários Eletrônico "), this);
    auto *buscaLayout = new QHBoxLayout(busca);
    rbInscricao = new QRadioButton(QStringLiteral("Por Inscrição Estadual"), busca);
    rbNome = new QRadioButton(QStringLiteral("Por Nome"), busca);
    // Search by registration is the default; buscar reads this button on each call.
    rbInscricao->setChecked(true);
    // The group serves to run the search again when the user switches between the two modes.
    auto *grupo = new QButtonGroup(this);
    grupo->addButton(rbInscricao);
    grupo->addButton(rbNome);
    edBusca = new QLineEdit(busca);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setValidator(new MaiusculasValidator(edBusca));
    buscaLayout->addWidget(edBusca, 1);
    buscaLayout->addWidget(rbInscricao);
    buscaLayout->addWidget(rbNome);
    layout->addWidget(busca);

    PageControl = new QTabWidget(this);
    const QStringList titulos = {QStringLiteral("Pendentes de Entrega"), QStringLiteral("Arquivos Copiados"),
                                 QStringLiteral("Enviados pela Internet")};
    // The tab index, the Aba value and the index into m_listas and m_grades are the same number;
    // abaAtiva, lista and grade rely on this.
    for (int i = 0; i < 3; ++i) {
        m_listas[i] = new EntregaLista(EntregaLista::Aba(i), this);
        auto *grid = new QTableView(PageControl);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        prepararGrade(grid);
        grid->setModel(m_listas[i]);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setTabKeyNavigation(false); // Tab leaves the grid for the buttons
        // The filter gives Enter and Space their meaning in eventFilter.
        grid->installEventFilter(this);
        // The pending tab has no processing result, so only the copied and sent grids open one on
        // double click.
        if (i > 0) {
            grid->setColumnWidth(0, 61);
            connect(grid, &QTableView::doubleClicked, this, &TSel_Entrega::abrirResultado);
        }
        m_grades[i] = grid;
        PageControl->addTab(grid, titulos.at(i));
    }
    layout->addWidget(PageControl, 1);

    auto *botoes = new QHBoxLayout;
    auto botao = [this, botoes](const QString &nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btEnviar = botao(QStringLiteral("btEnviar"), QStringLiteral("&Enviar pela Internet"));
    btCopiar = botao(QStringLiteral("btCopiar"), QStringLiteral("&Copiar Arquivo"));
    btImprimir = botao(QStringLiteral("btImprimir"), QStringLiteral("&Imprimir Protocolo"));
    btResultado = botao(QStringLiteral("btResultado"), QStringLiteral("Resultado Processamento"));
    botoes->addStretch(1);
    btRetornar = botao(QStringLiteral("btRetornar"), QStringLiteral("&Retornar"));
    btSair = botao(QStringLiteral("btSair"), QStringLiteral("&Sair"));
    layout->addLayout(botoes);

    connect(btEnviar, &QPushButton::clicked, this, &TSel_Entrega::enviarPelaInternet);
    connect(btCopiar, &QPushButton::clicked, this, &TSel_Entrega::copiarArquivo);
    connect(btImprimir, &QPushButton::clicked, this, &TSel_Entrega::imprimirProtocolo);
    connect(btResultado, &QPushButton::clicked, this, &TSel_Entrega::resultadoProcessamento);
    // Retornar goes through reject, which refuses while a run is under way.
    connect(btRetornar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSair, &QPushButton::clicked, this, &TSel_Entrega::sair);
    // Switching tabs applies the current search text to the new tab as well.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        regrasDosBotoes();
        focarGrade();
        buscar();
    });
    connect(edBusca, &QLineEdit::textChanged, this, &TSel_Entrega::buscar);
    connect(grupo, &QButtonGroup::idClicked, this, &TSel_Entrega::buscar);

    m_execucao = new ExecucaoEmSegundoPlano(this);
    connect(m_execucao, &ExecucaoEmSegundoPlano::finished, this, &TSel_Entrega::terminar);

    // Defaults that can be replaced from outside: the preview, the result dialog and the
    // destination dialog. escolherDestino fills pasta and disquete only when the user confirms.
    mostrarProtocolos = [this](const QList<ProtocoloPagina> &p) { visualizarProtocolos(p, this); };
    mostrarResultado = [this](const EntregaRow &row) {
        TResultadoProcessamento dlg(row, m_dialogs, this);
        dlg.exec();
    };
    escolherDestino = [this](QString *pasta, bool *disquete) {
        TFrmCopiarArquivo dlg(QString(), this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        *pasta = dlg.pasta();
        *disquete = dlg.destino() == TFrmCopiarArquivo::Destino::Disquete;
        return true;
    };

    // The index is already 0 after the first addTab, so no currentChanged fires here; the three
    // calls below do what the tab handler would.
    PageControl->setCurrentIndex(0);
    atualizarListas();
    regrasDosBotoes();
    focarGrade();
    resize(1000, 560);
}

TSel_Entrega::~TSel_Entrega()
{
    // A screen freed during a run stops it after the file under way; the thread's own
    // destructor waits for that.
    if (m_compartilhado)
        m_compartilhado->cancelar = true;
}

EntregaLista::Aba TSel_Entrega::abaAtiva() const { return EntregaLista::Aba(PageControl->currentIndex()); }

void TSel_Entrega::setAbaAtiva(EntregaLista::Aba aba) { PageControl->setCurrentIndex(int(aba)); }

bool TSel_Entrega::atualizarListas()
{
    // A fresh TDMEntrega on the screen's own connection for each call. A query that fails leaves
    // its tab with the rows it had, one message covers every failure, and the return value is
    // false if any query failed.
    TDMEntrega fila(m_db);
    const std::optional<QList<EntregaRow>> listas[3] = {fila.Q_Pendente(), fila.Q_Disquete(), fila.Q_Entregue()};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        if (listas[i]) {
            m_listas[i]->setRows(*listas[i]);
        } else {
            ok = false;
        }
    }
    if (!ok)
        m_dialogs.MsgErro(QStringLiteral("A fila de entrega não pôde ser lida: %1").arg(fila.errorString()));
    for (QTableView *g : m_grades)
        g->resizeColumnsToContents();
    // resizeColumnsToContents also resizes the tick column of the copied and sent tabs, so its
    // width is set back afterwards.
    for (int i = 1; i < 3; ++i)
        m_grades[i]->setColumnWidth(0, 61);
    return ok;
}

void TSel_Entrega::regrasDosBotoes()
{
    // Pendentes allows send and copy; Copiados allows all four actions; Enviados allows print and
    // results. While busy, every button and the tab bar are off, so the active tab whose ticks the
    // run took cannot change before terminar.
    const EntregaLista::Aba aba = abaAtiva();
    const bool livre = !m_ocupado;
    btRetornar->setEnabled(livre);
    btSair->setEnabled(livre);
    btImprimir->setEnabled(livre && aba != EntregaLista::Aba::Pendentes);
    btEnviar->setEnabled(livre && aba != EntregaLista::Aba::Enviados);
    btCopiar->setEnabled(livre && aba != EntregaLista::Aba::Enviados);
    btResultado->setEnabled(livre && aba != EntregaLista::Aba::Pendentes);
    PageControl->tabBar()->setEnabled(livre);
}

void TSel_Entrega::buscar()
{
    const int aba = PageControl->currentIndex();
    const QString texto = edBusca->text();
    // With an empty box, the current row stays where it is.
    if (texto.isEmpty())
        return;
    // rbInscricao decides whether the text is matched by registration or by name; a negative row
    // means no match, and nothing moves.
    const int row = m_listas[aba]->buscar(texto, rbInscricao->isChecked());
    if (row < 0)
        return;
    QTableView *grid = m_grades[aba];
    grid->setCurrentIndex(m_listas[aba]->index(row, 0));
    grid->scrollTo(m_listas[aba]->index(row, 0));
}

void TSel_Entrega::focarGrade()
{
    // The user ticks first: the active grid takes the keys, on its first row.
    QTableView *grid = m_grades[PageControl->currentIndex()];
    // A row that is already current is kept, so returning to a tab resumes where the user was; an
    // empty grid only takes the focus.
    if (!grid->currentIndex().isValid() && grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    grid->setFocus();
}

bool TSel_Entrega::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a copied or sent row opens its result, as a double click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the pending grid is not taken here; it falls through to the Space check and
        // then to QDialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            for (int i = 1; i < 3; ++i)
                if (watched == m_grades[i]) {
                    // The key is consumed even when no row is current; abrirResultado ignores an
                    // invalid index.
                    abrirResultado(m_grades[i]->currentIndex());
                    return true;
                }
    }
    // Space ticks or unticks the current row, whatever its column.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
        for (int i = 0; i < 3; ++i)
            if (watched == m_grades[i]) {
                const QModelIndex current = m_grades[i]->currentIndex();
                if (current.isValid())
                    m_listas[i]->alternar(current.row());
                // Space is consumed whether or not a row was toggled, so the table never handles
                // it itself.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void TSel_Entrega::abrirResultado(const QModelIndex &index)
{
    const int aba = PageControl->currentIndex();
    // Double click and Enter both land here; nothing opens while busy or on the pending tab.
    if (m_ocupado || aba == 0 || !index.isValid())
        return;
    const EntregaRow &row = m_listas[aba]->row(index.row());
    // Rows with no recorded result open nothing.
    if (TResultadoProcessamento::temResultado(row) && mostrarResultado)
        mostrarResultado(row);
}

void TSel_Entrega::comecar(const QString &titulo, bool comPassos)
{
    // m_ocupado is set before regrasDosBotoes, so the buttons and the tab bar go off at once.
    m_ocupado = true;
    regrasDosBotoes();
    setCursor(Qt::BusyCursor);
    // A new shared state for each run, so a cancel or an outcome from an earlier run never carries
    // over.
    m_compartilhado = std::make_shared<Compartilhado>();
    m_painel = new PainelEntrega(titulo, this);
    m_painel->setPassosVisiveis(comPassos);
    std::shared_ptr<Compartilhado> c = m_compartilhado;
    // The connection holds its own copy of the pointer and sets only the flag; the run checks it
    // between files.
    connect(m_painel, &PainelEntrega::cancelar, this, [c] { c->cancelar = true; });
    // show, not exec: the event loop keeps running, so queued progress calls and finished still
    // reach the screen while the panel is application-modal.
    m_painel->show();
}

void TSel_Entrega::enviarPelaInternet()
{
    if (m_ocupado || abaAtiva() == EntregaLista::Aba::Enviados)
        return;
    executarEntrega(ModoEntrega::Entrega, QString());
}

void TSel_Entrega::copiarArquivo()
{
    if (m_ocupado || abaAtiva() == EntregaLista::Aba::Enviados)
        return;
    QString pasta;
    bool disquete = false;
    if (!escolherDestino || !escolherDestino(&pasta, &disquete))
        return;
    if (disquete) {
        // The medium must be empty, so files of another taxpayer never go along with these.
        QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        // Any file at any depth, hidden or system ones included, counts as content and stops the
        // copy before anything starts.
        if (it.hasNext()) {
            m_dialogs.MsgInfoBD(520);
            return;
        }
    }
    // A folder the user picked gets no emptiness check.
    executarEntrega(ModoEntrega::Copia, pasta);
}

void TSel_Entrega::executarEntrega(ModoEntrega modo, const QString &destino)
{
    // The ticked rows are taken before the run starts and passed to the thread by value; with the
    // tab bar off, the list cannot change underneath.
    const QList<EntregaRow> marcadas = m_listas[PageControl->currentIndex()]->marcadas();
    m_run = modo == ModoEntrega::Entrega ? Run::Entrega : Run::Copia;
    comecar(modo == ModoEntrega::Entrega ? QStringLiteral("Entrega pela Internet") : QStringLiteral("Cópia de Arquivos"),
            modo == ModoEntrega::Entrega);
    // Only the copy run gets a fixed text here; the send run's panel is filled by mostrar from its
    // progress.
    if (modo == ModoEntrega::Copia)
        m_painel->mostrarTexto(QStringLiteral("Copiando os arquivos selecionados para %1").arg(destino), 0,
                               int(marcadas.size()));
    // Everything the job needs is copied here, so it reads no member of the screen; this is used
    // only to post progress back.
    std::shared_ptr<Compartilhado> c = m_compartilhado;
    Dialogs *dialogs = &m_dialogs;
    const QString pasta = m_dirArquivos;
    const int timeout = m_timeoutMs;
    // The job receives the thread's own connection to m_dirDados, so its queue and proxy stores
    // never share the screen's m_db.
    m_execucao->iniciar(m_dirDados, [this, c, dialogs, pasta, timeout, marcadas, modo, destino](const QSqlDatabase &db) {
        TDMEntrega fila(db);
        ProxyStore proxies(db);
        ProtocolosColetados impressao(pasta);
        EntregaRun run(fila, proxies, *dialogs);
        run.setPasta(pasta);
        run.setTimeout(timeout);
        run.setImpressao(&impressao);
        run.setCancelFlag(&c->cancelar);
        run.onProgresso = [this](const EntregaProgresso &p) {
            // Progress is posted to the screen's thread; m_painel is a QPointer checked there, so
            // a panel already gone is skipped.
            QMetaObject::invokeMethod(this, [this, p] {
                if (m_painel)
                    m_painel->mostrar(p);
            }, Qt::QueuedConnection);
        };
        EntregaResultado r = run.ProcessarSelecao(marcadas, modo, destino);
        // The outcome and the collected receipt pages are stored under the mutex for terminar.
        QMutexLocker lock(&c->mutex);
        c->entrega = std::move(r);
        c->protocolos = impressao.paginas();
    });
}

void TSel_Entrega::resultadoProcessamento()
{
    // Results apply only to rows already copied or sent.
    if (m_ocupado || abaAtiva() == EntregaLista::Aba::Pendentes)
        return;
    const QList<EntregaRow> marcadas = m_listas[PageControl->currentIndex()]->marcadas();
    m_run = Run::Consulta;
    comecar(QStringLiteral("Resultado Processamento"), false);
    m_painel->mostrarTexto(QStringLiteral(" Aguarde Consultando Resultado de Processamento"), 0, int(marcadas.size()));
    std::shared_ptr<Compartilhado> c = m_compartilhado;
    Dialogs *dialogs = &m_dialogs;
    const int timeout = m_timeoutMs;
    m_execucao->iniciar(m_dirDados, [this, c, dialogs, timeout, marcadas](const QSqlDatabase &db) {
        TDMEntrega fila(db);
        ProxyStore proxies(db);
        ConsultaResultadosRun run(fila, proxies, *dialogs);
        run.setTimeout(timeout);
        run.setCancelFlag(&c->cancelar);
        run.onProgresso = [this](bool visivel, const QString &texto, int feitas, int total) {
            QMetaObject::invokeMethod(this, [this, visivel, texto, feitas, total] {
                // Only updates marked visible change the panel.
                if (m_painel && visivel)
                    m_painel->mostrarTexto(texto, feitas, total);
            }, Qt::QueuedConnection);
        };
        ResultadosConsulta r = run.executar(marcadas);
        QMutexLocker lock(&c->mutex);
        c->consulta = std::move(r);
    });
}

void TSel_Entrega::terminar()
{
    // m_run is reset at once; the local copy decides which outcome is taken.
    const Run run = m_run;
    m_run = Run::Nenhuma;
    QList<ProtocoloPagina> protocolos;
    {
        QMutexLocker lock(&m_compartilhado->mutex);
        if (run == Run::Consulta)
            m_consulta = m_compartilhado->consulta;
        else
            m_entrega = m_compartilhado->entrega;
        // The shared state is new for each run, so after a results query protocolos is still
        // empty.
        protocolos = m_compartilhado->protocolos;
    }
    if (m_painel) {
        m_painel->hide();
        m_painel->deleteLater();
        // Clearing the pointer at once makes progress calls still queued skip the panel before
        // deleteLater frees it.
        m_painel = nullptr;
    }
    const QString erro = m_execucao->erro();
    // An error reported by the job's thread is shown after the panel is gone.
    if (!erro.isEmpty())
        m_dialogs.MsgErro(erro);
    atualizarListas();
    // The lists are read again before the ticks are cleared: a send clears the pending and copied
    // ticks, a copy only the pending ones, a results query none.
    if (run == Run::Entrega) {
        lista(EntregaLista::Aba::Pendentes)->limparMarcas();
        lista(EntregaLista::Aba::Copiados)->limparMarcas();
    } else if (run == Run::Copia) {
        lista(EntregaLista::Aba::Pendentes)->limparMarcas();
    }
    unsetCursor();
    // The screen is freed before the receipt preview opens, and execucaoTerminada comes last,
    // after the lists were read.
    m_ocupado = false;
    regrasDosBotoes();
    if (!protocolos.isEmpty() && mostrarProtocolos)
        mostrarProtocolos(protocolos);
    emit execucaoTerminada();
}

void TSel_Entrega::imprimirProtocolo()
{
    const EntregaLista::Aba aba = abaAtiva();
    if (m_ocupado || aba == EntregaLista::Aba::Pendentes)
        return;
    // Printing runs on this thread with m_ocupado left unset; only the button and the cursor show
    // that it is busy.
    btImprimir->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // Restores the cursor and the button rules on every return below.
    struct Restaurar {
        TSel_Entrega *s;
        ~Restaurar()
        {
            s->unsetCursor();
            s->regrasDosBotoes();
        }
    } restaurar{this};

    const QList<EntregaRow> marcadas = lista(aba)->marcadas();
    if (marcadas.isEmpty()) {
        m_dialogs.MsgInfoBD(506, {QStringLiteral("impresso")});
        return;
    }
    ProtocolosColetados impressao(m_dirArquivos);
    int paginas = 0;
    // Every file and receipt is checked and every page counted before anything prints, so one
    // missing file stops the whole print. For JUV the receipt is the file name with P in front
    // (X.TXT gives PX.TXT); other systems use NomeRecibo.
    for (const EntregaRow &row : marcadas) {
        const QString recibo = row.Sistema == QLatin1String("JUV") ? QStringLiteral("P") + row.Arquivo
                                                                     : NomeRecibo(row.Sistema, row.Arquivo);
        // Paths are joined by plain concatenation, so m_dirArquivos has to end with a separator.
        if (!QFileInfo::exists(m_dirArquivos + row.Arquivo) || !QFileInfo::exists(m_dirArquivos + recibo)) {
            const QString a = QStringLiteral("a impressão");
            m_dialogs.MsgErroBD(505, {a, a, row.Sistema});
            return;
        }
        int n = 0;
        QString error;
        if (!impressao.ContarPaginas(row, &n, &error)) {
            m_dialogs.MsgErroBD(513);
            return;
        }
        paginas += n;
    }
    // The user is told the page total of all ticked rows before printing starts.
    m_dialogs.MsgInfoBD(509, {paginas});
    // Sent rows print in Internet mode, copied rows in Agenfa mode.
    const ModoProtocolo modo = aba == EntregaLista::Aba::Enviados ? ModoProtocolo::Internet : ModoProtocolo::Agenfa;
    for (const EntregaRow &row : marcadas) {
        ReciboEntrega recibo;
        LerRecibo(row.Sistema, row.Dados_Entrega, &recibo);
        const DadosRecepcao dados{row.Protocolo, row.Data_Entrega, recibo.documento, recibo.nome};
        QString error;
        // The first failure stops the loop, and the pages already collected are not shown.
        if (!impressao.ImprimirProtocolo(row, modo, dados, &error)) {
            m_dialogs.MsgErroBD(513);
            m_dialogs.MsgErro(error);
            return;
        }
    }
    atualizarListas();
    lista(EntregaLista::Aba::Enviados)->limparMarcas();
    if (mostrarProtocolos)
        mostrarProtocolos(impressao.paginas());
}

void TSel_Entrega::sair()
{
    if (m_ocupado)
        return;
    // The kSairDoSistema code lets the caller tell leaving the program apart from Retornar, which
    // rejects.
    if (m_dialogs.MsgSimNaoBD(86) == Dialogs::mrYes)
        done(TFtemplate::kSairDoSistema);
}

void TSel_Entrega::reject()
{
    if (m_ocupado)
        return; // the run ends first; its panel tells how far it got
    QDialog::reject();
}

} // namespace zul
