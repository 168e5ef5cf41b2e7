#pragma once
// The main window every module program of the suite derives its own from. It carries the
// module's side of the conversation with the launcher: it reads the command line, places itself
// below the launcher's bar, registers and keeps the number the launcher gave it (`Id`), tells
// the launcher when it is shown, activated and destroyed, and obeys the launcher's commands.
// It also keeps a module program to one running instance.

#include "runtime/moduleprotocol.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QScreen;

namespace zul {

class SingleInstance;

class TZULModuleForm : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(bool CanClose READ canClose WRITE SetCanClose)
public:
    enum class StartResult {
        Registered,     // placed, registered with the launcher: show the window and run
        Refused,        // not started by the launcher: the refusal was shown; end the program
        AlreadyRunning, // another instance came forward: end the program
    };

    // `moduleName` names the program's instance guard ("ZIV", "ZUL_Mod").
    explicit TZULModuleForm(const QString &moduleName, QWidget *parent = nullptr);
    ~TZULModuleForm() override;

    // The creation steps, run once after the descendant's constructor: one instance per module,
    // the two arguments after the program name, placement below the bar, registration.
    StartResult start(const QStringList &arguments);

    qint64 Id() const { return m_id; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool canClose() const { return m_canClose; }
    void SetCanClose(bool value) { m_canClose = value; }
    static constexpr int kHelpContext = 17000;

    QLabel *Image1() const { return m_image; }
    // The two status panels: hints (centred) and the program's version.
    QLabel *statusPanel0() const { return m_panel0; }
    QLabel *statusPanel1() const { return m_panel1; }

    // Module -> launcher. Lost without error when there is no launcher to hear it.
    void NotificarZUL(qint64 wParam, qint64 lParam);
    void SendHandleToZUL();
    bool isRegistered() const { return m_link && m_link->isConnected(); }

    // Places the window below the bar in the primary screen's work area (not with tag 333).
    void placeBelowBar();
    int barHeight() const { return m_barHeight; }

Q_SIGNALS:
    // Command 13 arrived; the application is about to end.
    void terminating();
    // A later start of the same module asked this instance to come forward.
    void broughtForward();

protected:
    void showEvent(QShowEvent *event) override;
    // Shows the refusal in a plain message box.
    virtual void showRefusal(const QString &text);
    // Ends the application's event loops; main() frees the window afterwards.
    virtual void terminateApplication();
    // Answers one message from the launcher; window work is queued so the answer goes first.
    virtual qint64 launcherMessage(quint32 message, qint64 wParam, qint64 lParam);

private:
    qint64 activeFormHandle() const;
    QList<QWidget *> visibleForms() const;
    void hideApplication();
    void CMShowNOActivate();
    void CMShowActivate();
    void showForms(QWidget *activate);
    void WMSettingChange();
    void watchScreen(QScreen *screen);
    void bringForward();

    QString m_moduleName;
    SingleInstance *m_instance = nullptr;
    ZulConnection *m_link = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;
    QList<QPointer<QWidget>> m_hiddenByLauncher;
    QPointer<QScreen> m_screen;
    qint64 m_id = 0;
    int m_tag = 0;
    int m_barHeight = 0;
    bool m_placed = false;
    bool m_canClose = false;
};

} // namespace zul
