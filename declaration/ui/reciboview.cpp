/*
 * Rebuilds the receipts of generated declarations from the store and shows them in a print
 * preview, one page per receipt. reciboDaZiv reads the declaration's header and rebuilds its
 * delivery file in memory with the generation's own date and version. The file's regime picks the
 * receipt model that Recibo::reunir fills, and then the file's four amounts to be paid are copied
 * over. mostrarRecibos runs this for every key under a wait cursor and reports all failures in one
 * message. It opens the modal preview only when at least one receipt was read, and the preview
 * repaints its stored list through paint whenever it asks.
 */
#include "declaration/ui/reciboview.h"

#include "declaration/file/zivfilewriter.h"
#include "declaration/store/zivstore.h"
#include "runtime/dialogs.h"
#include "runtime/ui/formshow.h"
#include "runtime/ui/windowgeometry.h"

#include <QPainter>
#include <QPrinter>

namespace zul {

bool reciboDaZiv(const QSqlDatabase &db, const DeclarationKey &key, ReciboDados *out, QString *error)
{
    ZivStore store(db);
    const QSqlRecord header = store.header(key);
    // An empty header record means no declaration for the key; the store's own error text wins
    // when it has one, otherwise the message names the key.
    if (header.isEmpty()) {
        *error = store.errorString().isEmpty() ? QStringLiteral("a ZIV %1 não existe.").arg(key.display())
                                               : store.errorString();
        return false;
    }
    // The amounts to be paid and the regime come from the delivery file's data; the file is
    // only built in memory here, nothing is written.
    QDateTime when = header.value(QStringLiteral("Ziv_DataGeracao")).toDateTime();
    // A missing or unreadable generation date falls back to the current time, so build always gets
    // a valid moment.
    if (!when.isValid())
        when = QDateTime::currentDateTime();
    ZivFileWriter writer(db);
    const QString version = header.value(QStringLiteral("Ziv_VersaoGeracao")).toString();
    // An empty stored version leaves the writer's version as it is.
    if (!version.isEmpty())
        writer.setVersion(version);
    ZivFile file;
    if (!writer.build(key, when, &file)) {
        *error = writer.errorString();
        return false;
    }
    // The regime comes from the rebuilt file, so the receipt model matches what the file would
    // carry; the four amounts are set only after reunir has filled `out`.
    if (!Recibo::reunir(db, key, reciboModeloDoRegime(file.regime), out, error))
        return false;
    out->diferencialAliquota = file.diferencialAliquota;
    out->substituicaoTributaria = file.substituicaoTributaria;
    out->saldoEstimativaRecolher = file.saldoEstimativaRecolher;
    out->impostoRecolherCompensacao = file.impostoRecolherCompensacao;
    return true;
}

ReciboView::ReciboView(const QList<ReciboDados> &recibos, QWidget *parent)
    : QPrintPreviewDialog(parent)
    , m_recibos(recibos)
{
    setWindowTitle(QStringLiteral("Protocolo da ZIV"));
    // The dialog's own printer gets the receipt page before any paint request arrives.
    configure(*printer());
    // Each paint request redraws the same stored list, so the pages can be redrawn at any time.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { paint(p, m_recibos); });
    // As large as the screen allows below the launcher's bar, then as the user leaves it.
    KeepGeometry(this, QStringLiteral("ReciboView"), QSizeF(0.7, 1.0));
}

void ReciboView::configure(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(3.0, 3.0, 3.0, 3.0), QPageLayout::Millimeter));
    printer.setFullPage(false);
    printer.setDocName(QStringLiteral("Protocolo da ZIV"));
}

void ReciboView::paint(QPrinter *printer, const QList<ReciboDados> &recibos)
{
    QPainter painter;
    // When the painter cannot start on the printer, nothing is drawn and no error is raised.
    if (!painter.begin(printer))
        return;
    for (int i = 0; i < recibos.size(); ++i) {
        // A new page is started only between receipts: three receipts give exactly three pages,
        // with no blank page at either end.
        if (i > 0)
            printer->newPage();
        Recibo::desenhar(painter, *printer, recibos.at(i));
    }
    painter.end();
}

void mostrarRecibos(const QSqlDatabase &db, const QList<DeclarationKey> &keys, Dialogs &dialogs, QWidget *parent)
{
    QList<ReciboDados> recibos;
    QStringList problems;
    {
        // The wait cursor lives only in this block, so it is gone before the error message and the
        // preview appear.
        WaitCursor wait;
        for (const DeclarationKey &key : keys) {
            ReciboDados dados;
            QString error;
            if (reciboDaZiv(db, key, &dados, &error))
                recibos << dados;
            else
                problems << QStringLiteral("%1: %2").arg(key.display(), error);
        }
    }
    // Every failure goes into a single message, one "key: error" line per declaration.
    if (!problems.isEmpty())
        dialogs.MsgErro(QStringLiteral("O protocolo destas ZIVs não pôde ser mostrado:\n%1")
                            .arg(problems.join(QLatin1Char('\n'))));
    // With an empty key list, or when every key failed, no preview is opened.
    if (recibos.isEmpty())
        return;
    ReciboView view(recibos, parent);
    view.exec();
}

} // namespace zul
