/*
 * Locates the shipped help page and opens it in the desktop's browser at a numbered anchor,
 * reporting failures through the Dialogs passed in. AbrirAjuda resolves the path with CaminhoAjuda
 * and checks the file before handing the URL to the desktop.
 */
#include "runtime/ui/ajuda.h"

#include "runtime/dialogs.h"
#include "runtime/shippedfiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zul {

QString CaminhoAjuda(const QString &arquivo)
{
    // Where the help pages are shipped; when they are missing altogether the message names the
    // place beside the program, where a user would look first.
    QString dir = shippedFilesDir(QStringLiteral("ajuda"));
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ajuda"));
    return QDir(dir).filePath(arquivo);
}

bool AbrirAjuda(Dialogs &dialogs, const QString &arquivo, int topico)
{
    const QString path = CaminhoAjuda(arquivo);
    // The file is checked here, so that its absence gets its own message suggesting a reinstall,
    // apart from the browser failure below.
    if (!QFileInfo(path).isFile()) {
        dialogs.MsgErro(QStringLiteral("O arquivo de ajuda não foi encontrado:\n%1\n\n"
                                            "Reinstale o sistema para recuperá-lo.")
                                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // Topic 12500 becomes the fragment of the file URL, as in ZUL.html#12500; 0 or less opens the
    // page at its top.
    if (topico > 0)
        url.setFragment(QString::number(topico));
    // openUrl returns false when the desktop has no handler for the URL.
    if (!QDesktopServices::openUrl(url)) {
        dialogs.MsgErro(QStringLiteral("A ajuda não pôde ser aberta: nenhum navegador está disponível para "
                                            "mostrar o arquivo\n%1")
                                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace zul
