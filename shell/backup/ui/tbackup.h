#pragma once
// "Cópia de Segurança": the backup of the installation into a chosen folder ("&Copiar") and the
// restore of an archive ("R&estaurar"). Both run on a thread of their own while the progress bar
// follows the bytes processed; " C&ancelar" stops them between entries.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/backuprun.h"
#include "shell/backup/restorerun.h"

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace zul {

class BackgroundRun;
class Dialogs;

class TBackup : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;

    TBackup(Dialogs &dialogs, const DataSafetyFolders &folders, QWidget *parent = nullptr);
    ~TBackup() override;

    // The folder the copy goes to, and the archive chosen for a restore.
    QString destino() const;
    void setDestino(const QString &folder);
    QString arquivoSelecionado() const;
    void selecionarArquivo(const QString &file);
    bool isRunning() const;

    QTabWidget *paginas() const { return m_pages; }
    QProgressBar *progresso() const { return m_progress; }
    QLabel *rotuloProgresso() const { return m_label; }

public Q_SLOTS:
    void copiar();
    void restaurar();
    void cancelar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void running(bool on);
    void copiaTerminada();
    void restauracaoTerminada();

    Dialogs &m_dialogs;
    DataSafetyFolders m_folders;
    QTabWidget *m_pages = nullptr;
    QFileSystemModel *m_dirs = nullptr;
    QFileSystemModel *m_files = nullptr;
    QTreeView *m_copyTree = nullptr;
    QTreeView *m_restoreTree = nullptr;
    QListView *m_fileList = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_label = nullptr;
    QList<QPushButton *> m_buttons;
    QPushButton *m_cancelCopy = nullptr;
    QPushButton *m_cancelRestore = nullptr;
    BackgroundRun *m_run = nullptr;

    BackupRun m_backup;
    BackupRun::Outcome m_backupOutcome = BackupRun::Outcome::Failed;
    RestoreRun m_restore;
    RestoreRun::Outcome m_restoreOutcome = RestoreRun::Outcome::Failed;
};

} // namespace zul
