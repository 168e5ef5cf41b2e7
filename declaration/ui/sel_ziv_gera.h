#pragma once
// The generation selection screen: the validated declarations (status "N") with a tick per row.
// "&Gerar Arquivo" writes the delivery file and receipt of every ticked declaration and queues
// the file for delivery. The run works on a thread of its own with its own connection to the
// data folder while a modal progress dialog shows the step under way; it can be stopped between
// two declarations. Afterwards the run's messages are shown, the list is read again (the
// generated declarations leave it) and the receipts just made are shown in a preview.

#include "declaration/file/geracaorun.h"
#include "declaration/ui/zivselectiondialog.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>

class QProgressDialog;
class QStatusBar;
class QTimer;

namespace zul {

class DataFolderThread;

class TSel_ZIV_Gera : public ZivSelectionDialog
{
    Q_OBJECT
public:
    // `db` is the module's connection the list is read from; the run opens its own connection
    // to `dirDados` and writes the files into `dirArquivos`.
    TSel_ZIV_Gera(const QSqlDatabase &db, Dialogs &dialogs, const QString &dirDados, const QString &dirArquivos,
                  QWidget *parent = nullptr);
    ~TSel_ZIV_Gera() override;

    QStatusBar *statusBar() const { return m_status; }
    QProgressDialog *progressDialog() const { return m_progressDialog; }
    bool isRunning() const { return isBusy(); }
    const GenerationResult &lastResult() const { return m_result; }

    // What follows a run that generated declarations: by default the preview of their receipts.
    std::function<void(const QList<DeclarationKey> &generated)> mostrarRecibos;

public Q_SLOTS:
    // "&Gerar Arquivo": the run over the ticked declarations, in list order.
    void gerarArquivo();

private:
    struct Shared;
    void pump();
    void finish();

    QSqlDatabase m_db;
    QString m_dirDados;
    QString m_dirArquivos;
    GenerationResult m_result;

    std::shared_ptr<Shared> m_shared;
    DataFolderThread *m_thread = nullptr;
    QTimer *m_pump = nullptr;
    QProgressDialog *m_progressDialog = nullptr;
    QStatusBar *m_status = nullptr;
};

} // namespace zul
