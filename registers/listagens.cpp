/*
 * Maps each register listing to its command name and report name, reads its rows through
 * ListagemStore and lays them out as a report. prepararListagem switches on the listing twice. The
 * first switch picks the query. The second picks a builder: a TRel::tabela column table, the
 * banded producer layout, or the shared code/description table. Between the two, a failed query or
 * an empty set flagged mensagem85 stops the report. prepararProdutos builds the product listing on
 * its own, either as a plain table or with a heading band per group.
 */
#include "registers/listagens.h"

#include "registers/listagemstore.h"
#include "registers/trel.h"
#include "runtime/masks.h"

#include <QSqlRecord>

namespace zul {

using TRel::Coluna;

namespace {

// Reads a field as trimmed text. A missing field or a NULL value comes back as an empty string,
// which juntar() then drops.
QString v(const QSqlRecord &r, const char *field) { return r.value(QLatin1String(field)).toString().trimmed(); }

// Text pieces joined by blanks, the empty ones left out.
QString juntar(const QStringList &parts, const QString &sep = QStringLiteral(" "))
{
    // Each part is trimmed before it is kept and joined. For example, {"Rua", "", " 10 "} with the
    // default separator gives "Rua 10", with no doubled blanks.
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(sep);
}

// Takes the area code first and the number second, the same order as the record fields it is
// given.
QString telefone(const QString &ddd, const QString &numero) { return FormatarTelefone(ddd, numero); }

// The producer listing lays every number into the state registration's mask, whatever its kind.
const char *kMascaraProdutor = "99.999.999-9;0; ";
// These masks are passed as text to FormatarComMascara and FormatarSeCompleto. The CPF listing
// uses this one, while the accountant listing uses kMascaraCPF.
const char *kMascaraCPFListagem = "999.999.999-99;0; ";
const char *kMascaraCRC = "ll-999999/l-9;0;_";
const char *kMascaraCEP = "99999-999;0;_";

// Four columns taken straight from the Agenfa fields. The rows arrive already ordered by name from
// ListagemStore::agenfas().
report::Report agenfa(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("Código"), 0, 22}, {QStringLiteral("Nome"), 24, 100},
                                {QStringLiteral("DDD"), 126, 12, true}, {QStringLiteral("Telefone"), 142, 40}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{v(r, "Age_Codigo"), v(r, "Age_Nome"), v(r, "Age_DDD"), v(r, "Age_Fone")};
    return TRel::tabela(QStringLiteral("Listagem de AGENFAs - Ordem Alfabética"), agora, true, cols, lines);
}

// The "DDD - Fone" caption stands over two columns: the area code at 116 and the number in the
// captionless column at 133. CPF and CRC are masked only through FormatarSeCompleto.
report::Report contabilista(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("CPF"), 0, 27},
                                {QStringLiteral("CRC"), 28, 27},
                                {QStringLiteral("Nome"), 56, 58, false, true},
                                {QStringLiteral("DDD - Fone"), 116, 16, true},
                                {QString(), 133, 20},
                                {QStringLiteral("E-mail"), 154, 0, false, true}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{FormatarSeCompleto(v(r, "Resp_CPF"), QLatin1String(kMascaraCPF)),
                             FormatarSeCompleto(v(r, "Resp_CRC"), QLatin1String(kMascaraCRC)),
                             v(r, "Resp_Nome"),
                             v(r, "Resp_DDDFone"),
                             v(r, "Resp_Fone"),
                             v(r, "Resp_Email")};
    return TRel::tabela(QStringLiteral("Listagem de Contabilista - Ordem Alfabética"), agora, true, cols, lines);
}

// A block of captioned values per producer, ruled below.
report::Report produtor(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    // Builds two outputs from the same values. r.table receives a caption row and then one plain
    // row per producer. r.body receives two bands per producer: b and rest.
    report::Report r = TRel::base(QStringLiteral(" Listagem de Produtor Rural - ordem alfabética "), agora, true);
    r.table << QStringList{QStringLiteral("Inscrição"), QStringLiteral("Nome"), QStringLiteral("Propriedade"),
                           QStringLiteral("CPF do produtor"), QStringLiteral("Endereço"), QStringLiteral("Fone"),
                           QStringLiteral("Fax"), QStringLiteral("E-mail"), QStringLiteral("Município da propriedade"),
                           QStringLiteral("Dom. Fiscal"), QStringLiteral("Contabilista responsável"),
                           QStringLiteral("Fone contabilista")};
    using report::texto;
    for (const QSqlRecord &c : rows) {
        // The address is four groups joined by ", ": street with its kind, number and complement;
        // district; municipality joined to the state with " - "; and the CEP. Empty groups are
        // dropped. For example, "Rua A 10, Centro, Cidade - UF" is printed when the CEP is blank.
        const QString endereco = juntar({juntar({v(c, "Lk_Logradouro"), v(c, "Con_Logradouro"), v(c, "Con_Numero"),
                                                 v(c, "Con_Complemento")}),
                                         juntar({v(c, "Lk_Bairro"), v(c, "Con_Bairro")}),
                                         juntar({v(c, "Lk_MunEndereco"), v(c, "Con_UF")}, QStringLiteral(" - ")),
                                         FormatarSeCompleto(v(c, "Con_CEP"), QLatin1String(kMascaraCEP))},
                                        QStringLiteral(", "));
        // Ordered like the caption row above, and the band code below picks entries out by index
        // (values[0] to values[11]). Reordering this list means changing those indexes and the
        // captions too.
        const QStringList values = {
            FormatarComMascara(v(c, "Con_IECNPJCPF"), QLatin1String(kMascaraProdutor)),
            v(c, "Con_Nome"),
            v(c, "Con_NomePropr"),
            FormatarCPFCNPJ(v(c, "End_CPF")),
            endereco,
            telefone(v(c, "Con_DDDFone"), v(c, "Con_Fone")),
            telefone(v(c, "Con_DDDFax"), v(c, "Con_FAX")),
            v(c, "Con_Email"),
            v(c, "Lk_MunPropriedade"),
            v(c, "Lk_Agenfa"),
            juntar({FormatarSeCompleto(v(c, "Lk_RespCRC"), QLatin1String(kMascaraCRC)), v(c, "Lk_Responsavel")},
                   QStringLiteral(" - ")),
            telefone(v(c, "Lk_RespDDDFone"), v(c, "Lk_RespFone"))};
        // This row goes into the table before the bands are laid out, so the table and the printed
        // page always carry the same text.
        r.table << values;
        report::Band b;
        auto pair = [&b](qreal x, qreal y, qreal w, const QString &caption, const QString &value) {
            b.add(texto(x, 0, caption).negrito().abaixo(y));
            b.add(texto(x + w, 0, value).abaixo(y));
        };
        // The first band holds registration, name, property, producer CPF and the address. The
        // address text is marked with quebra(), and the bands that follow sit under it.
        b.add(texto(0, 0, QStringLiteral("Inscrição:")).negrito().abaixo(1));
        b.add(texto(17, 28, values[0]).abaixo(1));
        b.add(texto(47, 0, QStringLiteral("Nome:")).negrito().abaixo(1));
        b.add(texto(57, 0, values[1]).abaixo(1));
        pair(0, 5, 20, QStringLiteral("Propriedade:"), values[2]);
        b.add(texto(120, 0, QStringLiteral("CPF do produtor:")).negrito().abaixo(5));
        b.add(texto(147, 0, values[3]).abaixo(5));
        b.add(texto(0, 0, QStringLiteral("Endereço:")).negrito().abaixo(9));
        b.add(texto(17, 0, values[4]).abaixo(9).quebra());
        b.minHeight = 30;
        // The lines under the address move down with it when it takes two lines.
        report::Band rest;
        // Same as pair but adds to rest. The offsets given to abaixo() are measured from the top
        // of rest, not of b.
        auto pair2 = [&rest](qreal x, qreal y, qreal w, const QString &caption, const QString &value) {
            rest.add(texto(x, 0, caption).negrito().abaixo(y));
            rest.add(texto(x + w, 0, value).abaixo(y));
        };
        pair2(0, 0, 10, QStringLiteral("Fone:"), values[5]);
        pair2(50, 0, 9, QStringLiteral("Fax:"), values[6]);
        pair2(100, 0, 13, QStringLiteral("E-mail:"), values[7]);
        pair2(0, 4, 40, QStringLiteral("Município da propriedade:"), values[8]);
        pair2(110, 4, 20, QStringLiteral("Dom. Fiscal:"), values[9]);
        pair2(0, 8, 41, QStringLiteral("Contabilista responsável:"), values[10]);
        pair2(130, 8, 30, QStringLiteral("Fone contabilista:"), values[11]);
        rest.minHeight = 13;
        // rest carries the rule, so each producer's block is ruled once, below its last line.
        rest.ruleBelow = true;
        b.minHeight = 13;
        // b is flagged keepWithNext and is immediately followed by its own rest band in r.body.
        b.keepWithNext = true;
        r.body << b << rest;
    }
    return r;
}

// Takes the formatted number from Calc_IECNPJCPF, which ListagemStore::contribuintes appended to
// each record, instead of masking it here.
report::Report comercioIndustria(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("Inscrição"), 0, 38},
                                {QStringLiteral("Nome/Razão Social"), 40, 90, false, true},
                                {QStringLiteral("Munícipio"), 132, 52, false, true},
                                {QStringLiteral("UF"), 186, 0}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{v(r, "Calc_IECNPJCPF"), v(r, "Con_Nome"), v(r, "Lk_MunEndereco"), v(r, "Con_UF")};
    return TRel::tabela(QStringLiteral(" Listagem de Remetente/Destinatário - ordem alfabética "), agora, true, cols,
                        lines);
}

report::Report pessoaJuridica(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("CNPJ"), 0, 38},
                                {QStringLiteral("Razão Social"), 40, 76, false, true},
                                {QStringLiteral("Nome Fantasia"), 118, 0, false, true}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{FormatarComMascara(v(r, "Con_IECNPJCPF"), MascaraDesteConTipo(v(r, "Con_Tipo"))),
                             v(r, "Con_Nome"), v(r, "Con_NomePropr")};
    return TRel::tabela(QStringLiteral("Listagem de Pessoa Jurídica"), agora, true, cols, lines);
}

// Rows come from the PessoaFisica filter. Each number is laid into kMascaraCPFListagem with
// FormatarComMascara.
report::Report pessoaFisica(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("CPF"), 0, 38}, {QStringLiteral("Nome"), 40, 0, false, true}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{FormatarComMascara(v(r, "Con_IECNPJCPF"), QLatin1String(kMascaraCPFListagem)),
                             v(r, "Con_Nome")};
    return TRel::tabela(QStringLiteral("Listagem de Pessoa Física"), agora, true, cols, lines);
}

// Both CEP bounds are masked only through FormatarSeCompleto. Code and state are printed as
// stored.
report::Report municipio(const QList<QSqlRecord> &rows, const QDateTime &agora)
{
    const QList<Coluna> cols = {{QStringLiteral("Código"), 0, 18},
                                {QStringLiteral("Descrição"), 20, 90, false, true},
                                {QStringLiteral("CEP Inicial"), 112, 24},
                                {QStringLiteral("CEP Final"), 138, 24},
                                {QStringLiteral("UF"), 164, 0}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{v(r, "Mun_Codigo"), v(r, "Mun_Descricao"),
                             FormatarSeCompleto(v(r, "Mun_CEPInicial"), QLatin1String(kMascaraCEP)),
                             FormatarSeCompleto(v(r, "Mun_CEPFinal"), QLatin1String(kMascaraCEP)), v(r, "Mun_UF")};
    return TRel::tabela(QStringLiteral("Listagem de Município - Ordem Alfabética"), agora, true, cols, lines);
}

// Shared two-column layout for CFOP, natures of operation and district and street types. The
// caller names the code and description fields. comData is passed on to TRel::tabela, and the CFOP
// lists pass false and the caption "CFOP".
report::Report codigoDescricao(const QString &titulo, const char *codigo, const char *descricao,
                               const QList<QSqlRecord> &rows, const QDateTime &agora, bool comData = true,
                               const QString &captionCodigo = QStringLiteral("Código"))
{
    const QList<Coluna> cols = {{captionCodigo, 0, 18}, {QStringLiteral("Descrição"), 20, 0, false, true}};
    QList<QStringList> lines;
    for (const QSqlRecord &r : rows)
        lines << QStringList{v(r, codigo), v(r, descricao)};
    return TRel::tabela(titulo, agora, comData, cols, lines);
}

// Keeps each CFOP list's bounds and title together. Both switches in prepararListagem call
// faixaCfop for the same listing, so the range that was queried and the printed title always
// match.
struct Faixa {
    int acimaDe;
    int abaixoDe;
    const char *titulo;
};

// For example, CfopAte2002Saida takes codes 401 to 999. Cfop2003Entrada starts at 1000 because its
// lower bound of 999 is exclusive. default also covers Cfop2003Saida, the only other listing
// passed here in this file.
Faixa faixaCfop(Listagem l)
{
    // The bounds are strict, as the menu always had them: 400 and 4000 fall in no list.
    switch (l) {
    case Listagem::CfopAte2002Entrada:
        return {INT_MIN, 400, "Listagem de CFOP até 2002 - Entrada"};
    case Listagem::CfopAte2002Saida:
        return {400, 1000, "Listagem de CFOP até 2002 - Saída"};
    case Listagem::Cfop2003Entrada:
        return {999, 4000, "Listagem de CFOP a partir de 2003 - Entrada"};
    default:
        return {4000, 8000, "Listagem de CFOP a partir de 2003 - Saída"};
    }
}

} // namespace

const QList<ListagemInfo> &catalogoListagens()
{
    // Built once, on the first call, and then shared by reference. The mensagem85 flag is false
    // for the tax-office, CFOP, municipality, district-type and street-type lists, so those print
    // even when empty.
    static const QList<ListagemInfo> list = {
        {Listagem::Agenfa, QStringLiteral("agenfa"), QStringLiteral("TRel_Agenfa"), false},
        {Listagem::CfopAte2002Entrada, QStringLiteral("cfop-ate2002-entrada"), QStringLiteral("TRel_CFOP"), false},
        {Listagem::CfopAte2002Saida, QStringLiteral("cfop-ate2002-saida"), QStringLiteral("TRel_CFOP"), false},
        {Listagem::Cfop2003Entrada, QStringLiteral("cfop-2003-entrada"), QStringLiteral("TRel_CFOP"), false},
        {Listagem::Cfop2003Saida, QStringLiteral("cfop-2003-saida"), QStringLiteral("TRel_CFOP"), false},
        {Listagem::Contabilista, QStringLiteral("contabilista"), QStringLiteral("TRel_Contabilista"), true},
        {Listagem::Produtor, QStringLiteral("produtor"), QStringLiteral("TRel_Produtor"), true},
        {Listagem::DestRemet, QStringLiteral("dest-remet"), QStringLiteral("TRel_Comercio_Industria"), true},
        {Listagem::PessoaJuridica, QStringLiteral("prod-dest-rem"), QStringLiteral("TRel_PessoaJuridica"), true},
        {Listagem::PessoaFisica, QStringLiteral("pessoa-fisica"), QStringLiteral("TRel_PessoaFisica"), true},
        {Listagem::Municipio, QStringLiteral("municipio"), QStringLiteral("TRel_Municipio"), false},
        {Listagem::NatOpeEntrada, QStringLiteral("natope-entrada"), QStringLiteral("TRel_NatOpeEntrada"), true},
        {Listagem::NatOpeSaida, QStringLiteral("natope-saida"), QStringLiteral("TRel_NatOpeSaida"), true},
        {Listagem::NatOpeTodas, QStringLiteral("natope-todas"), QStringLiteral("TRel_NatOpeTodas"), true},
        {Listagem::TipoBairro, QStringLiteral("tipo-bairro"), QStringLiteral("TRel_TipoBairro"), false},
        {Listagem::TipoLogradouro, QStringLiteral("tipo-logradouro"), QStringLiteral("TRel_TipoLogradouro"), false},
    };
    return list;
}

std::optional<ListagemInfo> listagemPorNome(const QString &nome)
{
    // Matching ignores case, so "Agenfa" finds "agenfa". The first match is returned as a copy,
    // and an unknown name gives nullopt.
    for (const ListagemInfo &i : catalogoListagens())
        if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

const ListagemInfo &infoListagem(Listagem l)
{
    // Every Listagem value has an entry in the catalogue. If an id were missing, the first entry
    // would be returned so that a reference is always given back.
    for (const ListagemInfo &i : catalogoListagens())
        if (i.id == l)
            return i;
    return catalogoListagens().first();
}

Preparo prepararListagem(const QSqlDatabase &db, Listagem l, const QDateTime &agora, report::Report *out,
                         QString *error)
{
    // A fresh store for each call, so its error text belongs only to this listing's query.
    ListagemStore store(db);
    std::optional<QList<QSqlRecord>> rows;
    using F = ListagemStore::FiltroContribuinte;
    using N = ListagemStore::Natureza;
    switch (l) {
    case Listagem::Agenfa: rows = store.agenfas(); break;
    case Listagem::CfopAte2002Entrada:
    case Listagem::CfopAte2002Saida:
    case Listagem::Cfop2003Entrada:
    case Listagem::Cfop2003Saida: {
        const Faixa f = faixaCfop(l);
        rows = store.cfops(f.acimaDe, f.abaixoDe);
        break;
    }
    case Listagem::Contabilista: rows = store.contabilistas(); break;
    case Listagem::Produtor: rows = store.contribuintes(F::Produtor); break;
    case Listagem::DestRemet: rows = store.contribuintes(F::DestRemet); break;
    case Listagem::PessoaJuridica: rows = store.contribuintes(F::Todos); break;
    case Listagem::PessoaFisica: rows = store.contribuintes(F::PessoaFisica); break;
    case Listagem::Municipio: rows = store.municipios(); break;
    case Listagem::NatOpeEntrada: rows = store.naturezas(N::Entrada); break;
    case Listagem::NatOpeSaida: rows = store.naturezas(N::Saida); break;
    case Listagem::NatOpeTodas: rows = store.naturezas(N::Todas); break;
    case Listagem::TipoBairro: rows = store.tiposBairro(); break;
    case Listagem::TipoLogradouro: rows = store.tiposLogradouro(); break;
    }
    // The error is written only on failure. On any result other than Pronto, *out is left
    // untouched.
    if (!rows) {
        *error = store.errorString();
        return Preparo::Falha;
    }
    // An empty set becomes Vazio only where mensagem85 is set. Otherwise the code goes on to build
    // a report with no rows.
    if (rows->isEmpty() && infoListagem(l).mensagem85)
        return Preparo::Vazio;

    report::Report r;
    switch (l) {
    case Listagem::Agenfa: r = agenfa(*rows, agora); break;
    case Listagem::CfopAte2002Entrada:
    case Listagem::CfopAte2002Saida:
    case Listagem::Cfop2003Entrada:
    case Listagem::Cfop2003Saida:
        // The CFOP title comes from the same Faixa that gave the query bounds, converted from its
        // UTF-8 text.
        r = codigoDescricao(QString::fromUtf8(faixaCfop(l).titulo), "Cfop_Codigo", "Cfop_Descricao", *rows, agora,
                            false, QStringLiteral("CFOP"));
        break;
    case Listagem::Contabilista: r = contabilista(*rows, agora); break;
    case Listagem::Produtor: r = produtor(*rows, agora); break;
    case Listagem::DestRemet: r = comercioIndustria(*rows, agora); break;
    case Listagem::PessoaJuridica: r = pessoaJuridica(*rows, agora); break;
    case Listagem::PessoaFisica: r = pessoaFisica(*rows, agora); break;
    case Listagem::Municipio: r = municipio(*rows, agora); break;
    case Listagem::NatOpeEntrada:
        r = codigoDescricao(QStringLiteral("Listagem de Natureza de Operação - Entrada - Ordem de Código"),
                            "NatOpe_Codigo", "NatOpe_Descricao", *rows, agora);
        break;
    case Listagem::NatOpeSaida:
        r = codigoDescricao(QStringLiteral("Listagem Natureza de Operação - Saída - Ordem de Código"), "NatOpe_Codigo",
                            "NatOpe_Descricao", *rows, agora);
        break;
    case Listagem::NatOpeTodas:
        r = codigoDescricao(QStringLiteral("Listagem de Natureza de Operação  - Entrada e Saída - Ordem de Código"),
                            "NatOpe_Codigo", "NatOpe_Descricao", *rows, agora);
        break;
    case Listagem::TipoBairro:
        r = codigoDescricao(QStringLiteral("Tipo de Bairro - Ordem Alfabética"), "TipBai_Codigo", "TipBai_Descricao",
                            *rows, agora);
        break;
    case Listagem::TipoLogradouro:
        r = codigoDescricao(QStringLiteral("Tipo de Logradouro - Ordem Alfabética"), "TipLog_Codigo",
                            "TipLog_Descricao", *rows, agora);
        break;
    }
    // The tax-office and CFOP listings offer no export.
    r.exportable = l != Listagem::Agenfa && l != Listagem::CfopAte2002Entrada && l != Listagem::CfopAte2002Saida
                   && l != Listagem::Cfop2003Entrada && l != Listagem::Cfop2003Saida;
    *out = r;
    return Preparo::Pronto;
}

// cols is shared by the plain table and the per-group bands, so the column captions, positions and
// widths match in both layouts.
Preparo prepararProdutos(const QSqlDatabase &db, const SelecaoProdutos &s, const QDateTime &agora, report::Report *out,
                         QString *error)
{
    ListagemStore store(db);
    const QList<Coluna> cols = {{QStringLiteral("Código"), 0, 18},
                                {QStringLiteral("Descrição"), 20, 140, false, true},
                                {QStringLiteral("Unidade"), 162, 0}};
    if (!s.porGrupo) {
        const auto rows = store.produtos(s.porCodigo);
        if (!rows) {
            *error = store.errorString();
            return Preparo::Falha;
        }
        QList<QStringList> lines;
        for (const QSqlRecord &r : *rows)
            lines << QStringList{v(r, "Pro_Codigo"), v(r, "Pro_Descricao"), v(r, "Pro_Unidade")};
        *out = TRel::tabela(s.porCodigo ? QStringLiteral("Listagem de produtos - Ordem de Código")
                                        : QStringLiteral("Listagem de produtos - Ordem Alfabética"),
                            agora, true, cols, lines);
        // Only the plain layout is marked exportable here, and empty rows still give a Pronto
        // report.
        out->exportable = true;
        return Preparo::Pronto;
    }
    const auto rows = store.produtosPorGrupo(s.grupos, s.porCodigo);
    if (!rows) {
        *error = store.errorString();
        return Preparo::Falha;
    }
    report::Report r = TRel::base(s.porCodigo ? QStringLiteral("Listagem de produtos por grupo - Ordem de Código")
                                              : QStringLiteral("Listagem de produtos por grupo - Ordem Alfabética"),
                                  agora, true);
    r.table << QStringList{QStringLiteral("Grupo"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                           QStringLiteral("Unidade")};
    // grupoAtual starts as an invalid QVariant, so the first row always differs from it and opens
    // a heading.
    QVariant grupoAtual;
    for (const QSqlRecord &row : *rows) {
        const QVariant grupo = row.value(QStringLiteral("Gru_Codigo"));
        // A heading is opened whenever Gru_Codigo changes from the previous row. This relies on
        // produtosPorGrupo keeping each group's rows together.
        if (grupo != grupoAtual) {
            grupoAtual = grupo;
            report::Band head;
            head.add(report::texto(0, 0, QStringLiteral("Grupo: %1 - %2").arg(v(row, "Gru_Codigo"), v(row, "Gru_Descricao")))
                         .negrito()
                         .abaixo(2));
            // Each group heading repeats the column captions from cols, placed under the group
            // line.
            for (const Coluna &c : cols)
                head.add(report::texto(c.x, c.width, c.caption).negrito().abaixo(7));
            head.minHeight = 11;
            head.ruleBelow = true;
            head.keepWithNext = true;
            r.body << head;
        }
        const QStringList values = {v(row, "Pro_Codigo"), v(row, "Pro_Descricao"), v(row, "Pro_Unidade")};
        r.body << TRel::linha(cols, values);
        // Table rows lead with the group description, matching the four-caption row above, while
        // the printed line keeps only the three product columns.
        r.table << (QStringList{v(row, "Gru_Descricao")} + values);
    }
    *out = r;
    return Preparo::Pronto;
}

} // namespace zul
