#pragma once
// "Reparar banco de dados do ZUL": one button checks every table of the data folder, repairs the
// ones that fail (a copy of a damaged database is kept before any rebuild), runs the index
// scripts, and reports 1424, 1425 or 1426. The engine's lines and the script lines, failures
// included, go to the memo; three bars follow verify, repair and scripts.

#include "shell/backup/datasafetyfolders.h"
#include "shell/backup/repairrun.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zul {

class BackgroundRun;
class Dialogs;

class TRepararBaseZUL : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSairDoSistema = 100;

    TRepararBaseZUL(Dialogs &dialogs, const DataSafetyFolders &folders, QWidget *parent = nullptr);
    ~TRepararBaseZUL() override;

    bool isRunning() const;
    QPlainTextEdit *memo() const { return m_memo; }
    QProgressBar *pbVerify() const { return m_pbVerify; }
    QProgressBar *pbRepair() const { return m_pbRepair; }
    QProgressBar *progressBar1() const { return m_pbScripts; }
    const RepairRun &ultimaExecucao() const { return m_repair; }

public Q_SLOTS:
    void verificarReparar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void terminado();

    Dialogs &m_dialogs;
    DataSafetyFolders m_folders;
    QLabel *m_verificando = nullptr;
    QLabel *m_reparando = nullptr;
    QLabel *m_criando = nullptr;
    QProgressBar *m_pbVerify = nullptr;
    QProgressBar *m_pbRepair = nullptr;
    QProgressBar *m_pbScripts = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QList<QPushButton *> m_buttons;
    BackgroundRun *m_run = nullptr;
    RepairRun m_repair;
    RepairRun::Outcome m_outcome = RepairRun::Outcome::Failed;
};

} // namespace zul
