#pragma once
// The launcher's bar: across the top of the screen, one button per installed module, and
// "Sair". Pressing a module's button switches to it; closing the bar ends every module.

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace zul {

class ModuleHost;

class LauncherBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAltura = 40;

    explicit LauncherBar(ModuleHost &host, QWidget *parent = nullptr);

    QPushButton *moduleButton(const QString &name) const { return m_buttons.value(name); }
    // Places the bar at the top of the primary screen's work area, full width.
    void place();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void moduleState();

    ModuleHost &m_host;
    QButtonGroup *m_group = nullptr;
    QHash<QString, QPushButton *> m_buttons;
};

} // namespace zul
