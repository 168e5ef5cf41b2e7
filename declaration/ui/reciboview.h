#pragma once
// The preview of generated declarations' receipts: one page per receipt, drawn by the receipt's
// own painting routine, with the preview's printing at hand. The pages are made from the store
// as the generation made them: the same rows and the same four amounts to be paid.

#include "declaration/store/declarationkey.h"
#include "declaration/file/recibo.h"

#include <QList>
#include <QPrintPreviewDialog>
#include <QSqlDatabase>

class QPrinter;

namespace zul {

class Dialogs;

// The receipt of a declaration as its generation drew it. False with *error when the
// declaration or its file data cannot be read.
bool reciboDaZiv(const QSqlDatabase &db, const DeclarationKey &key, ReciboDados *out, QString *error);

class ReciboView : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit ReciboView(const QList<ReciboDados> &recibos, QWidget *parent = nullptr);

    // The receipt's page: letter paper, portrait, 3 mm margins.
    static void configure(QPrinter &printer);
    // Paints the receipts, one page each, on a printer already set up.
    static void paint(QPrinter *printer, const QList<ReciboDados> &recibos);

    const QList<ReciboDados> &recibos() const { return m_recibos; }

private:
    QList<ReciboDados> m_recibos;
};

// Reads the receipts of `keys` and shows them in the preview, modally. A receipt that cannot be
// read is reported and left out.
void mostrarRecibos(const QSqlDatabase &db, const QList<DeclarationKey> &keys, Dialogs &dialogs,
                    QWidget *parent = nullptr);

} // namespace zul
