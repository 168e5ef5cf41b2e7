#pragma once
// The register listings: which there are, the data each takes, and each one's report (title,
// columns, masks), ready for the preview, the printer or a file. The product listing has its own
// entry: its caller chooses plain or by group, the order and the groups.

#include "runtime/report/report.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zul {

enum class Listagem {
    Agenfa,
    CfopAte2002Entrada,
    CfopAte2002Saida,
    Cfop2003Entrada,
    Cfop2003Saida,
    Contabilista,
    Produtor,
    DestRemet,
    PessoaJuridica,
    PessoaFisica,
    Municipio,
    NatOpeEntrada,
    NatOpeSaida,
    NatOpeTodas,
    TipoBairro,
    TipoLogradouro,
};

struct ListagemInfo {
    Listagem id;
    QString nome;       // the name zulctl takes ("contabilista", "cfop-2003-saida", ...)
    QString relatorio;  // the report that prints it ("TRel_Contabilista")
    bool mensagem85;    // an empty data set is told with message 85 instead of an empty preview
};

// Every listing, in the order of the menu.
const QList<ListagemInfo> &catalogoListagens();
std::optional<ListagemInfo> listagemPorNome(const QString &nome);
const ListagemInfo &infoListagem(Listagem l);

enum class Preparo { Pronto, Vazio, Falha };

// Reads the listing's data and builds its report. Vazio (and no report) when the data set is
// empty and the listing tells that with message 85; Falha with *error when the data cannot be read.
Preparo prepararListagem(const QSqlDatabase &db, Listagem l, const QDateTime &agora, report::Report *out,
                         QString *error);

// What the product selection screen asks for.
struct SelecaoProdutos {
    bool porGrupo = false;
    bool porCodigo = false; // by code; otherwise by description
    QList<int> grupos;      // the ticked groups (only by group); none: every group
};
// The product listing; an empty one is an empty report (Pronto), as the product screen shows it.
Preparo prepararProdutos(const QSqlDatabase &db, const SelecaoProdutos &s, const QDateTime &agora, report::Report *out,
                         QString *error);

} // namespace zul
