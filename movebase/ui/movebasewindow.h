#pragma once
// The window of MoveBase, "Alterar Banco de Dados": one log line per stage of the upgrade. The
// upgrade runs on a worker thread with a connection of its own, so the window keeps repainting;
// it cannot be closed while the upgrade runs (the transaction would be cut short).

#include "movebase/upgraderun.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QThread;

namespace zul {

class MoveBaseWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MoveBaseWindow(const UpgradeFolders &folders, QWidget *parent = nullptr);
    ~MoveBaseWindow() override;

    // Starts the upgrade (once; a second call while it runs is ignored).
    void start();
    bool isRunning() const { return m_thread != nullptr; }

    QStringList logLines() const;
    UpgradeRun::Outcome outcome() const { return m_outcome; }
    QString errorString() const { return m_error; }
    QPushButton *iniciarButton() const { return m_iniciar; }

    // Places the window in the middle of the screen's free area.
    void centre();

Q_SIGNALS:
    void finished(zul::UpgradeRun::Outcome outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void appendLine(const QString &line);
    void runEnded();

    UpgradeFolders m_folders;
    QPlainTextEdit *m_log = nullptr;
    QPushButton *m_iniciar = nullptr;
    QThread *m_thread = nullptr;
    UpgradeRun::Outcome m_outcome = UpgradeRun::Outcome::Failed;
    QString m_error;
};

} // namespace zul
