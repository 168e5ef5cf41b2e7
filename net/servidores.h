#pragma once
// The authority's addresses, as the installation wrote them into the settings file's
// "Servidor" group: one value per form kind (the delivery servers), "Processamento" (the
// results service's description) and "LiveUpdate" (the update service's base address).

#include <QString>

namespace zul {

// The text of "Servidor/<valor>", or "Erro" when the settings file cannot be read or the value
// is missing or empty.
QString LerServidor(const QString &valor);

// The value name a form kind's server is read under: "PIW/Com" uses "PIW".
QString valorServidorDoSistema(const QString &Sistema);

// "Servidor/ArquivoCA": a file of certificate authorities to trust besides the system's, for an
// authority that signs its servers' certificates itself. Empty when not set.
QString arquivoCertificados();

} // namespace zul
