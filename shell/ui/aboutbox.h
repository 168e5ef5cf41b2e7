#pragma once
// TAboutBox, "ZUL - Tavolaria": the shell's version, the versions of the suite's other programs
// installed beside it, and the credits scrolling up and down.
//
// The versions come from the build that made the programs; no program file is opened or run to
// learn them.

#include <QDialog>
#include <QStringList>

class QLabel;
class QScrollArea;
class QTableWidget;
class QTimer;

namespace zul {

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // `programDir`: the folder the suite's programs are installed in.
    explicit TAboutBox(const QString &programDir, QWidget *parent = nullptr);

    // The suite's programs found in `programDir` other than the shell, each with its version,
    // in name order: {name, version}.
    static QList<QStringList> programasInstalados(const QString &programDir);

    QTableWidget *grade() const { return m_grid; }
    QLabel *versao() const { return m_version; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rolar();

    QLabel *m_version = nullptr;
    QTableWidget *m_grid = nullptr;
    QScrollArea *m_credits = nullptr;
    QTimer *m_timer = nullptr;
    int m_step = 1;
};

} // namespace zul
