/*
 * Prepares an HttpClient for one call from the settings file's certificate authorities and the
 * optional row of table "Proxy".
 */
#include "net/configuracaorede.h"

#include "net/httpclient.h"
#include "net/servidores.h"
#include "registers/proxystore.h"

namespace zul {

bool configurarCliente(HttpClient &client, ProxyStore &proxies, bool useAuthChoice, QString *error)
{
    client.setCaFile(arquivoCertificados());
    // Cleared first, so a client reused after an earlier proxy configuration connects directly
    // when the table has no row.
    client.setProxy(std::nullopt);
    std::optional<ProxySettings> row;
    if (!proxies.qProxy(&row)) {
        if (error)
            *error = proxies.errorString();
        return false;
    }
    if (row)
        client.setProxy(HttpProxy::fromRow(*row, useAuthChoice));
    return true;
}

} // namespace zul
