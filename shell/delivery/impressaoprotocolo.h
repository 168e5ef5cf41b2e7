#pragma once
// Printing delivery receipts is done by the screens' report layer; the runs reach it through
// this interface, so that they stay headless and a test can see what would be printed.

#include "queue/entregastore.h"

#include <QDateTime>
#include <QString>

namespace zul {

// "INTERNET": a file sent over the internet, with the server's reception data. "AGENFA": a file
// handed in at a tax office, with the clerk's lines and the file's CRC as the protocol.
enum class ModoProtocolo { Internet, Agenfa };

// What the receipt adds to the receipt image.
struct DadosRecepcao {
    QString protocolo;
    QDateTime recepcao;
    QString documento;
    QString nome;
};

class ImpressaoProtocolo
{
public:
    virtual ~ImpressaoProtocolo();
    // The number of receipt pages of a row (ContarPaginas). False with *error when the receipt
    // cannot be read.
    virtual bool ContarPaginas(const EntregaRow &row, int *paginas, QString *error) = 0;
    // Prints the row's receipt in the given mode (ImprimirProtocolo). False with *error.
    virtual bool ImprimirProtocolo(const EntregaRow &row, ModoProtocolo modo, const DadosRecepcao &dados,
                                   QString *error) = 0;
};

// The pages of the kinds whose receipt is always one page (1), of the kinds that print nothing
// (0), or -1 for a "DUQ" row of another motive than "030" and "043", whose saved report must be
// counted (twice its pages).
int paginasFixasDoProtocolo(const EntregaRow &row);

} // namespace zul
