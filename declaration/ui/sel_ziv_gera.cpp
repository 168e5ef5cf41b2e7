#include "declaration/ui/sel_ziv_gera.h"

#include "declaration/ui/datafolderthread.h"
#include "declaration/ui/reciboview.h"
#include "runtime/dialogs.h"
#include "runtime/ui/windowgeometry.h"

#include <QMutex>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

namespace zul {

// What the run's thread hands over to the screen: the latest progress and, at the end, the
// result. The screen takes them on its own timer.
struct TSel_ZIV_Gera::Shared {
    QMutex mutex;
    GenerationProgress progress;
    bool progressChanged = false;
    GenerationResult result;
    std::atomic<bool> cancel{false};
};

namespace {

ZivTickList::Loader candidates(const QSqlDatabase &db)
{
    return [db](const QString &prefix, bool byInscricao, QList<ZivTickRow> *rows, QString *error) {
        rows->clear();
        QList<GenerationCandidate> all;
        if (!generationCandidates(db, &all, error))
            return false;
        // The search keeps the rows that begin with the text, as on the validation screen; the
        // text is only compared, never put into a statement.
        for (const GenerationCandidate &c : std::as_const(all)) {
            const QString &field = byInscricao ? c.key.inscricao : c.nome;
            if (prefix.isEmpty() || field.startsWith(prefix, Qt::CaseInsensitive))
                rows->append({c.key, c.nome, c.tipoDescricao});
        }
        return true;
    };
}

} // namespace

TSel_ZIV_Gera::TSel_ZIV_Gera(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados,
                             const QString &dirArquivos, QWidget *parent)
    : ZivSelectionDialog(QStringLiteral("Seleção de ZIVs para Geração/Disponibilização para Entrega"),
                         QStringLiteral("Selecione uma ou mais ZIVs para geração de arquivo."), candidates(db), dialogs,
                         QStringLiteral("&Gerar Arquivo"), [this] { gerarArquivo(); }, parent)
    , m_db(db)
    , m_dirDados(dirDados)
    , m_dirArquivos(dirArquivos)
{
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    mainLayout()->addWidget(m_status);
    KeepGeometry(this, QStringLiteral("TSel_ZIV_Gera"));

    m_thread = new DataFolderThread(this);
    connect(m_thread, &DataFolderThread::finished, this, &TSel_ZIV_Gera::finish);
    m_pump = new QTimer(this);
    m_pump->setInterval(50);
    connect(m_pump, &QTimer::timeout, this, &TSel_ZIV_Gera::pump);

    mostrarRecibos = [this](const QList<DeclarationKey> &keys) { zul::mostrarRecibos(m_db, keys, m_dialogs, this); };

    list()->reload();
}

TSel_ZIV_Gera::~TSel_ZIV_Gera()
{
    // A screen freed while its run goes on stops the run at the next declaration; the thread's
    // own destructor then waits for it.
    if (m_shared)
        m_shared->cancel = true;
}

void TSel_ZIV_Gera::gerarArquivo()
{
    if (isBusy())
        return;
    // Generation does not ask for a printer: the receipt is a file, and printing it later is
    // where a printer is needed.
    const QList<DeclarationKey> keys = list()->tickedKeys();
    if (keys.isEmpty()) {
        m_dialogs.MsgInfo(QStringLiteral("Nenhuma ZIV foi selecionada: marque as declarações que devem ser geradas."));
        return;
    }
    m_result = GenerationResult();
    m_shared = std::make_shared<Shared>();
    setBusy(true);

    m_progressDialog = new QProgressDialog(QStringLiteral("Gerando as ZIVs selecionadas..."), QStringLiteral("Cancelar"),
                                           0, qMax(1, int(keys.size())), this);
    m_progressDialog->setWindowTitle(QStringLiteral("Geração de ZIV"));
    m_progressDialog->setWindowModality(Qt::WindowModal);
    m_progressDialog->setMinimumDuration(0);
    m_progressDialog->setAutoClose(false);
    m_progressDialog->setAutoReset(false);
    m_progressDialog->setValue(0);
    std::shared_ptr<Shared> shared = m_shared;
    // Stopping is safe between two declarations: each one is generated whole or not at all.
    connect(m_progressDialog, &QProgressDialog::canceled, this, [this, shared] {
        shared->cancel = true;
        if (m_progressDialog) {
            m_progressDialog->setLabelText(QStringLiteral("Interrompendo depois da ZIV em andamento..."));
            m_progressDialog->setCancelButton(nullptr);
        }
    });
    m_progressDialog->show();

    const QString dirArquivos = m_dirArquivos;
    const QString dirDados = m_dirDados;
    m_thread->start(m_dirDados, [shared, dirArquivos, dirDados, keys](const QSqlDatabase &db, const MessageCatalogue &catalogue) {
        GenerationRun run(db, catalogue);
        run.setFolder(dirArquivos);
        run.setLockFile(GenerationRun::lockFileOf(dirDados));
        run.setStopOnFailure(true);
        run.setCancelFlag(&shared->cancel);
        run.onProgress = [shared](const GenerationProgress &p) {
            QMutexLocker lock(&shared->mutex);
            shared->progress = p;
            shared->progressChanged = true;
        };
        GenerationResult result = run.run(keys);
        QMutexLocker lock(&shared->mutex);
        shared->result = std::move(result);
    });
    m_pump->start();
}

void TSel_ZIV_Gera::pump()
{
    if (!m_shared)
        return;
    GenerationProgress p;
    {
        QMutexLocker lock(&m_shared->mutex);
        if (!m_shared->progressChanged)
            return;
        p = m_shared->progress;
        m_shared->progressChanged = false;
    }
    m_status->showMessage(p.text);
    if (m_progressDialog) {
        if (!m_shared->cancel)
            m_progressDialog->setLabelText(p.text);
        m_progressDialog->setValue(qMin(p.index, m_progressDialog->maximum()));
    }
}

void TSel_ZIV_Gera::finish()
{
    m_pump->stop();
    pump();
    {
        QMutexLocker lock(&m_shared->mutex);
        m_result = m_shared->result;
    }
    if (m_progressDialog) {
        m_progressDialog->hide();
        m_progressDialog->deleteLater();
        m_progressDialog = nullptr;
    }
    setBusy(false);

    const int generated = m_result.generatedCount();
    m_status->showMessage(generated == 1 ? QStringLiteral("1 ZIV gerada.")
                                         : QStringLiteral("%1 ZIVs geradas.").arg(generated));
    const QString error = m_thread->errorString();
    if (!error.isEmpty())
        m_dialogs.MsgErro(error);
    // Each failure is told with its reason, then with the run's own message for it.
    QList<const GenerationItem *> failed;
    for (const GenerationItem &item : std::as_const(m_result.items))
        if (!item.generated)
            failed << &item;
    if (!m_result.cleared.isEmpty())
        m_dialogs.MsgInfo(QStringLiteral("Arquivos deixados por uma geração interrompida foram removidos: %1.")
                              .arg(m_result.cleared.join(QStringLiteral(", "))));
    int next = 0;
    for (const GenerationMessage &m : std::as_const(m_result.messages)) {
        if (m.number == 0) {
            // Not from the catalogue: the message is the cause itself.
            if (m.error) {
                m_dialogs.MsgErro(m.text);
                ++next;
            } else {
                m_dialogs.MsgInfo(m.text);
            }
            continue;
        }
        if (m.error) {
            if (m.number == 504 && next < failed.size() && !failed.at(next)->failure.isEmpty())
                m_dialogs.MsgErro(failed.at(next++)->failure);
            m_dialogs.MsgErroBD(m.number);
        } else {
            m_dialogs.MsgInfoBD(m.number);
        }
    }
    if (m_result.cancelled)
        m_dialogs.MsgInfo(QStringLiteral("A geração foi interrompida: %1 de %2 ZIVs selecionadas foram geradas; "
                                         "as demais continuam validadas.")
                              .arg(generated)
                              .arg(m_result.items.size() + m_result.skipped.size()));

    // The generated declarations leave the list.
    list()->reload();

    QList<DeclarationKey> keys;
    for (const GenerationItem &item : std::as_const(m_result.items))
        if (item.generated)
            keys << item.key;
    if (!keys.isEmpty() && mostrarRecibos)
        mostrarRecibos(keys);
}

} // namespace zul
