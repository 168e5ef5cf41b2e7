#pragma once
// Natures of operation of the invoices another module keeps: entry codes 1 to 12, each with its
// exit counterpart 51 to 62.

#include <QString>

namespace zul {

// With "Entrada", the exit code of entry code `Valor` (1-12 -> 51-62); otherwise the entry code
// of exit code `Valor` (51-62 -> 1-12). A code outside those ranges gives 0.
int NaturezaOperacao(const QString &TipoNatureza, int Valor);

// "Entrada" for 1-12, "Saida" for 51-62, an empty text otherwise.
QString Natureza(int Valor);

// Whether entry code `Entrada` and exit code `Saida` form a pair allowed for the other party's
// state `UF` ("QV" the home state, "EX" abroad).
bool TipoOperacao(int Entrada, int Saida, const QString &UF);

} // namespace zul
