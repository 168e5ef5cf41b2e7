#pragma once
// The suite's network settings applied to a client before a call: the certificate authorities
// named in the settings file and the proxy of table "Proxy" (a direct connection when the table
// is empty). Every network call of the suite goes through here, so none goes around the proxy.

#include <QString>

namespace zul {

class HttpClient;
class ProxyStore;

// `useAuthChoice`: whether the row's Autenticacao limits the proxy's schemes (the update
// downloads) or both are offered (delivery and results). False, with *error, when the proxy
// row cannot be read or used; the client is then left without a proxy and must not be used.
bool configurarCliente(HttpClient &client, ProxyStore &proxies, bool useAuthChoice, QString *error);

} // namespace zul
