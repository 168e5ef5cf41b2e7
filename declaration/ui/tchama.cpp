/*
 * The module's main window: it builds the menu and shows one modal screen per menu item. Each slot
 * does nothing until the database is open. Each screen works on the shared connection `m_database`
 * and on `m_dialogs`, and all of them except `retificarZiv` close the window when the screen
 * returns its "exit system" code. `abrirBanco` must succeed first: it opens the database in
 * `DirDados`, loads the message catalogue and hands that catalogue to `m_dialogs`. An accepted
 * close ends the event loop, while the database itself is closed only in the destructor.
 */
#include "declaration/ui/tchama.h"

#include "declaration/ui/importscreens.h"
#include "declaration/ui/sel_backupziv.h"
#include "declaration/ui/sel_contribuinteziv.h"
#include "declaration/ui/sel_retificadora.h"
#include "declaration/ui/sel_ziv.h"
#include "declaration/ui/sel_validaziv.h"
#include "declaration/ui/sel_ziv_gera.h"
#include "runtime/folders.h"
#include "runtime/ui/formshow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QMenuBar>

namespace zul {

// `m_dialogs` starts with a null first argument and this window as parent; it receives the
// catalogue later, through `setCatalogue` in `abrirBanco`.
Tchama::Tchama(QWidget *parent)
    : TZULModuleForm(QStringLiteral("ZIV"), parent)
    , m_dialogs(nullptr, this)
{
    setWindowTitle(QStringLiteral("ZIV - Zivaldo de ICMS"));
    setAttribute(Qt::WA_DeleteOnClose, false); // main() owns the window and frees it after the loop

    QMenu *cadastro = menuBar()->addMenu(QStringLiteral("&Cadastro"));
    cadastro->addAction(QStringLiteral("&ZIV"), this, &Tchama::cadastroZiv);
    QMenu *rotina = menuBar()->addMenu(QStringLiteral("&Rotina"));
    rotina->addAction(QStringLiteral("&Validar ZIVs"), this, &Tchama::validarZivs);
    rotina->addAction(QStringLiteral("&Gerar ZIVs"), this, &Tchama::gerarZivs);
    // The Importar submenu sits inside Rotina, so its status tip is set on the action that opens
    // the submenu.
    QMenu *importar = rotina->addMenu(QStringLiteral("&Importar"));
    importar->menuAction()->setStatusTip(QStringLiteral("Importar Dados TXT"));
    importar->addAction(QStringLiteral("Contribuinte - TXT"), this, &Tchama::importarContribuintes);
    importar->addAction(QStringLiteral("ZIV - TXT"), this, &Tchama::importarDados);
    importar->addAction(QStringLiteral("Arquivo gerado pelo sistema ZIV"), this, &Tchama::importarArquivo);
    rotina->addAction(QStringLiteral("Re&tificar ZIV"), this, &Tchama::retificarZiv);
    rotina->addAction(QStringLiteral("E&xportação"), this, &Tchama::exportarZivs);
    QMenu *relatorio = menuBar()->addMenu(QStringLiteral("Re&latório"));
    relatorio->addAction(QStringLiteral("&ZIV"), this, &Tchama::relatorioZiv);
    // Alt+R is "Rotina"'s; "Sair" takes its own letter.
    QMenu *sair = menuBar()->addMenu(QStringLiteral("&Sair"));
    // "Sair do Sistema" goes through `QWidget::close`, so it reaches `closeEvent` like every other
    // close.
    sair->addAction(QStringLiteral("&Sair do Sistema"), this, &QWidget::close);

    // The big label text uses the window's own font family at 28 points, bold.
    QFont big = font();
    big.setPointSize(28);
    big.setBold(true);
    Image1()->setFont(big);
    Image1()->setText(QStringLiteral("ZIV\nZivaldo de ICMS"));
    Image1()->setStyleSheet(QStringLiteral("color: #7f8fa6;"));
}

// The connection is closed only here, after the event loop has ended, not in `closeEvent`.
Tchama::~Tchama() { m_database.close(); }

// Returns false with `*error` filled at the first step that fails, so `error` must not be null.
// The catalogue reaches the dialogs only when both the open and the load succeed.
bool Tchama::abrirBanco(QString *error)
{
    if (!m_database.open(DirDados)) {
        *error = m_database.errorString();
        return false;
    }
    QString why;
    if (!m_catalogue.load(m_database.db(), &why)) {
        *error = why;
        return false;
    }
    m_dialogs.setCatalogue(&m_catalogue);
    return true;
}

void Tchama::cadastroZiv()
{
    // With no open database the menu item silently does nothing; the other slots follow the same
    // rule.
    if (!m_database.isOpen())
        return;
    int result = 0;
    {
        // `m_list` points at the list only while its `exec` runs. `clear` is declared before
        // `list`, so `list` is destroyed first and `m_list` is reset to null right after, even if
        // `exec` throws.
        TSel_ContribuinteZiv *&ref = m_list;
        struct Clear {
            TSel_ContribuinteZiv *&r;
            ~Clear() { r = nullptr; }
        } clear{ref};
        std::unique_ptr<TSel_ContribuinteZiv> list;
        {
            // The wait cursor covers only the construction of the list, not the time it is shown.
            WaitCursor wait;
            list = std::make_unique<TSel_ContribuinteZiv>(m_database.db(), m_dialogs, DirDados, DirArquivos, this);
            ref = list.get();
        }
        // Keeps `m_entryScreen` in step with whether a declaration's entry screen is shown;
        // `validarZivs` passes it on.
        connect(list.get(), &TSel_ContribuinteZiv::entryScreenShown, this, [this](bool shown) { m_entryScreen = shown; });
        result = list->exec();
    }
    // The result is read after the block so the list is already freed before the window closes.
    if (result == TSel_ContribuinteZiv::kSairDoSistema)
        close();
}

void Tchama::validarZivs()
{
    if (!m_database.isOpen())
        return;
    TSel_ValidaZIV *screen = nullptr;
    // `m_entryScreen` tells the validation selection screen whether a declaration's entry screen
    // is still open.
    if (ZULFormShowModal(screen, this, m_database.db(), m_dialogs, DirDados, DirArquivos, m_entryScreen)
        == TSel_ValidaZIV::kSairDoSistema)
        close();
}

void Tchama::gerarZivs()
{
    if (!m_database.isOpen())
        return;
    TSel_ZIV_Gera *screen = nullptr;
    if (ZULFormShowModal(screen, this, m_database.db(), m_dialogs, DirDados, DirArquivos)
        == TSel_ZIV_Gera::kSairDoSistema)
        close();
}

// Shared by the three import items: each screen gets the dialogs, `DirDados` and a start folder
// derived from `DirBackup`. It returns the screen's `exec` result.
template <class Screen>
static int showImport(QWidget *parent, Dialogs &dialogs)
{
    Screen *screen = nullptr;
    return ZULFormShowModal(screen, parent, dialogs, DirDados, pastaInicialImportacao(DirBackup));
}

void Tchama::importarContribuintes()
{
    // `&&` short-circuits, so no import screen is shown when the database is closed.
    if (m_database.isOpen() && showImport<TImportaDadosContrib>(this, m_dialogs) == ImportScreen::kSairDoSistema)
        close();
}

void Tchama::importarDados()
{
    if (m_database.isOpen() && showImport<TImportaDados>(this, m_dialogs) == ImportScreen::kSairDoSistema)
        close();
}

void Tchama::importarArquivo()
{
    if (m_database.isOpen() && showImport<TImportaArquivo>(this, m_dialogs) == ImportScreen::kSairDoSistema)
        close();
}

void Tchama::retificarZiv()
{
    if (!m_database.isOpen())
        return;
    TSel_Retificadora *screen = nullptr;
    // The rectification screen's result is ignored, so this item never closes the window.
    ZULFormShowModal(screen, this, m_database.db(), m_dialogs);
}

void Tchama::exportarZivs()
{
    if (!m_database.isOpen())
        return;
    QString error;
    // Reading the folders can fail in two ways. Either a read error or a reported folder problem
    // stops the export with a message, and the read error takes precedence.
    const DataSafetyFolders folders = DataSafetyFolders::fromSettings(&error);
    if (!error.isEmpty() || !folders.problem().isEmpty()) {
        m_dialogs.MsgErro(error.isEmpty() ? folders.problem() : error);
        return;
    }
    TSel_BackupZIV *screen = nullptr;
    if (ZULFormShowModal(screen, this, m_database.db(), m_dialogs, folders) == TSel_BackupZIV::kSairDoSistema)
        close();
}

void Tchama::relatorioZiv()
{
    if (!m_database.isOpen())
        return;
    TSel_Ziv *screen = nullptr;
    if (ZULFormShowModal(screen, this, m_database.db(), m_dialogs) == TSel_Ziv::kSairDoSistema)
        close();
}

void Tchama::closeEvent(QCloseEvent *event)
{
    // The base handler decides whether the close is accepted. Only an accepted close ends the
    // application's event loop.
    TZULModuleForm::closeEvent(event);
    // The database is closed with the window, after the event loops ended: a close that arrives
    // while the list and a declaration are still open (the launcher's "terminate") must let them
    // end their visit on an open connection first.
    if (event->isAccepted())
        QCoreApplication::quit();
}

} // namespace zul
