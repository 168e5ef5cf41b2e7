#pragma once
// The receipt of a generated declaration: one page with the taxpayer, the declaration's
// identification, the totals its delivery file carries and the accountant. Two layouts: the
// ordinary one (operation totals by CFOP column, the ICMS assessment and the four amounts to be
// paid) and the micro-enterprise one (counts and totals of the invoices).
//
// The page is laid out once, as a list of placed texts and lines in units of 1/96 inch from the
// top left corner of the printable area, and that list is painted on any QPaintDevice: the PDF
// file kept beside the delivery file, a preview, a printer. Painting text needs a
// QGuiApplication (fonts).

#include "declaration/store/declarationkey.h"
#include "runtime/money.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

class QPainter;
class QPaintDevice;

namespace zul {

enum class ReciboModelo { Ordinario, MicroEmpresa };

// Regime 3 (micro-enterprise) gets its own receipt; every other regime the ordinary one.
ReciboModelo reciboModeloDoRegime(int regime);

// What the receipt prints. A missing row is an empty record and its fields stay blank.
struct ReciboDados {
    ReciboModelo modelo = ReciboModelo::Ordinario;
    QSqlRecord cabecalho;    // declaration, taxpayer, municipality, delivery periodicity, type
    QSqlRecord apuracao;     // ICMS assessment (ordinary receipt only)
    QSqlRecord contabilista; // the taxpayer's accountant
    // The four amounts to be paid that the delivery file's header line carries (ordinary only).
    Cents diferencialAliquota = 0;
    Cents substituicaoTributaria = 0;
    Cents saldoEstimativaRecolher = 0;
    Cents impostoRecolherCompensacao = 0;
};

// One thing on the page: a text in its box, or a line (a box of width or height 0).
struct ReciboItem {
    QRectF box; // 1/96 inch, from the top left corner of the printable area
    QString text;
    QString name; // the caption text or the column the text comes from ("" for lines)
    qreal pointSize = 8;
    bool bold = false;
    bool underline = false;
    bool right = false; // right-aligned in its box
    bool wrap = false;  // wraps inside its box (the two-line captions)
    // How far a left-aligned text may run before it reaches the next thing on its line; a
    // longer text is cut short there with an ellipsis rather than printed over its neighbour.
    qreal room = 0;
    bool isLine() const { return name.isEmpty(); }
};

class Recibo
{
public:
    // Reads what the receipt of `key` prints. The taxpayer, municipality, periodicity, type,
    // assessment and accountant are joined as optional rows, so a missing one blanks only its
    // own fields. False only when a query fails.
    static bool reunir(const QSqlDatabase &db, const DeclarationKey &key, ReciboModelo modelo, ReciboDados *out,
                       QString *error);

    // The page's items, with the field texts formatted for display.
    static QList<ReciboItem> itens(const ReciboDados &dados);

    // Paints the page on `painter`, whose origin is the top left corner of the printable area
    // of `device`; the 1/96-inch layout is scaled to the device's resolution.
    static void desenhar(QPainter &painter, const QPaintDevice &device, const ReciboDados &dados);

    // The receipt as a one-page PDF: letter paper, portrait, 3 mm margins.
    static bool pdf(const ReciboDados &dados, QByteArray *out, QString *error);
    // Writes the PDF to `path` (the receipt name, kept as it is: no ".pdf" is added), through a
    // temporary file that replaces `path` only when whole.
    static bool gravar(const ReciboDados &dados, const QString &path, QString *error);

    // Display formats of the receipt.
    static QString formatarValor(const QVariant &cents);        // "##,###,###,##0.00"; NULL gives ""
    static QString formatarQuantidade(const QVariant &count);    // "###,##0"; NULL gives ""
    // Identification numbers are laid into their masks only when they fill them; a value that
    // does not is printed as stored, never with a mask's placeholder.
    static QString formatarInscricao(const QString &digits);    // "99.999.999-9"
    // The number with its area code: "(65) 3322-1100", "(65) 99876-5432".
    static QString formatarTelefone(const QString &ddd, const QString &numero);
    static QString formatarCPFCNPJ(const QString &digits);      // CNPJ or CPF by its length
    static QString formatarDataHora(const QVariant &isoDateTime); // "dd/MM/yyyy HH:mm:ss"

    // The fonts asked for, best first: the page is set in Times New Roman where it exists and in
    // a metric-compatible serif otherwise.
    static QStringList familiasDaFonte();
};

} // namespace zul
