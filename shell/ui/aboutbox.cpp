/*
 * Builds the about dialog. It shows a title, the running program's version, a two-column grid of
 * the other programs found in the program folder, and a credits area moved by a timer.
 * programasInstalados scans executable files in name order and drops the ".exe" suffix and
 * "ZUL_Mod". It keeps only files for which GetVersionExe gives a non-empty version. The
 * constructor starts the timer, which calls rolar every 30 ms to bounce the credits between the
 * ends of their scroll range; closeEvent stops it.
 */
#include "shell/ui/aboutbox.h"

#include "runtime/programinfo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zul {

QList<QStringList> TAboutBox::programasInstalados(const QString &programDir)
{
    QList<QStringList> out;
    // Only files flagged executable, sorted by name; a missing or empty folder yields an empty
    // list.
    const QFileInfoList files = QDir(programDir).entryInfoList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QFileInfo &file : files) {
        QString name = file.fileName();
        // The suffix is removed regardless of case, so "Tool.EXE" is listed as "Tool".
        if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            name.chop(4);
        // Matched regardless of case, so "zul_mod.exe" is skipped as well.
        if (name.compare(QLatin1String("ZUL_Mod"), Qt::CaseInsensitive) == 0)
            continue;
        const QString version = GetVersionExe(file.filePath());
        if (version.isEmpty()) // not one of ours: its version is unknown and it is not listed
            continue;
        out.append({name, version});
    }
    return out;
}

TAboutBox::TAboutBox(const QString &programDir, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ZUL - Tavolaria"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("<b>ZUL - Tavolaria</b>"), this);
    title->setAlignment(Qt::AlignCenter);
    m_version = new QLabel(QStringLiteral("Versão %1").arg(GetVersionExe(QCoreApplication::applicationFilePath())),
                           this);
    m_version->setObjectName(QStringLiteral("versao"));
    m_version->setAlignment(Qt::AlignCenter);

    const QList<QStringList> programs = programasInstalados(programDir);
    // One grid row per program, with name and version in columns 0 and 1.
    m_grid = new QTableWidget(int(programs.size()), 2, this);
    m_grid->setObjectName(QStringLiteral("grade"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 90);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < programs.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(programs.at(i).at(0)));
        m_grid->setItem(i, 1, new QTableWidgetItem(programs.at(i).at(1)));
    }
    m_grid->setFixedWidth(184);
    // The height fits 18-pixel rows plus 4, keeping room for one row when the list is empty: 3
    // programs give 58, none gives 22.
    m_grid->setFixedHeight(qMax(1, int(programs.size())) * 18 + 4);

    m_credits = new QScrollArea(this);
    m_credits->setFixedHeight(90);
    m_credits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both bars are hidden, but the vertical one still has a range that rolar moves.
    m_credits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *text = new QLabel(QStringLiteral("ZUL - Tavolaria\n\n"
                                           "Sistema de registros, declarações e entrega de formulários\n"
                                           "da Secretaria de Fazenda.\n\n"
                                           "Contribuintes, contabilistas, municípios,\n"
                                           "declarações ZIV, validação, geração e entrega.\n\n"
                                           "KORV"),
                            m_credits);
    text->setAlignment(Qt::AlignCenter);
    text->setMargin(8);
    m_credits->setWidget(text);
    // The label may be taller than the 90-pixel area, which gives the hidden bar a range to
    // scroll.
    m_credits->setWidgetResizable(true);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    layout->addWidget(title);
    layout->addWidget(m_version);
    layout->addWidget(m_grid, 0, Qt::AlignHCenter);
    layout->addWidget(m_credits);
    layout->addWidget(ok, 0, Qt::AlignRight);

    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &TAboutBox::rolar);
    m_timer->start();
}

void TAboutBox::rolar()
{
    QScrollBar *bar = m_credits->verticalScrollBar();
    // Direction flips at each end, so the text moves one pixel per tick toward one end and then
    // back. When the text fits and the maximum equals the minimum, the first branch applies and
    // the value stays at the minimum.
    if (bar->value() >= bar->maximum())
        m_step = -1;
    else if (bar->value() <= bar->minimum())
        m_step = 1;
    bar->setValue(bar->value() + m_step);
}

void TAboutBox::closeEvent(QCloseEvent *event)
{
    // The timer stops before the dialog closes, so rolar is not called after closing.
    m_timer->stop();
    QDialog::closeEvent(event);
}

} // namespace zul
