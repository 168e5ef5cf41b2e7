// zulctl listing: the register listings of ZUL_Mod's "Sistema > Listagem" written as PDF or CSV.

#include "zulctl/command.h"
#include "zulctl/session.h"

#include "registers/listagens.h"
#include "runtime/report/reportrenderer.h"

#include <QDateTime>

namespace zulctl {
namespace {

// The prefix starts every error line this command writes.
const char kName[] = "zulctl listing: ";

// Each catalogue listing name is indented by two spaces. The two product listings, which are not
// in the catalogue, are appended as one line. The error message and the help text both use this
// list.
QString nomesDasListagens()
{
    QStringList names;
    for (const zul::ListagemInfo &i : zul::catalogoListagens())
        names << QStringLiteral("  ") + i.nome;
    names << QStringLiteral("  produtos, produtos-grupo");
    return names.join(QLatin1Char('\n'));
}

int runListing(const QStringList &args, Io &io)
{
    QString name, pdf, csv, ordem = QStringLiteral("descricao");
    QList<int> grupos;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // All four options need a following value; a missing one returns Usage.
        if (a == QLatin1String("--pdf") || a == QLatin1String("--csv") || a == QLatin1String("--ordem")
            || a == QLatin1String("--grupos")) {
            if (i + 1 >= args.size()) {
                io.err << kName << "falta o valor depois de " << a << ".\n";
                return Usage;
            }
            const QString value = args.at(++i);
            if (a == QLatin1String("--pdf"))
                pdf = value;
            else if (a == QLatin1String("--csv"))
                csv = value;
            else if (a == QLatin1String("--ordem"))
                ordem = value;
            else {
                // Groups are comma separated, with empty parts skipped and each part trimmed. "1,
                // 2,,3" gives 1, 2, 3, and a non-number returns Usage. A repeated --grupos
                // appends.
                for (const QString &g : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const int code = g.trimmed().toInt(&ok);
                    if (!ok) {
                        io.err << kName << "código de grupo inválido \"" << shownArgument(g) << "\".\n";
                        return Usage;
                    }
                    grupos << code;
                }
            }
        } else if (a.startsWith(QLatin1Char('-'))) {
            io.err << kName << "opção desconhecida \"" << shownArgument(a) << "\". Veja \"zulctl listing --help\".\n";
            return Usage;
        } else if (name.isEmpty()) {
            name = a;
        } else {
            io.err << kName << "uma listagem por vez.\n";
            return Usage;
        }
    }
    // The two product names are handled apart from the catalogue lookup, so info is empty for
    // them.
    const bool produtos = name == QLatin1String("produtos") || name == QLatin1String("produtos-grupo");
    const auto info = zul::listagemPorNome(name);
    // A missing name is reported as an unknown empty name, followed by the list of valid names.
    if (name.isEmpty() || (!produtos && !info)) {
        io.err << kName << "listagem desconhecida \"" << shownArgument(name) << "\". As listagens são:\n"
               << nomesDasListagens() << '\n';
        return Usage;
    }
    if (pdf.isEmpty() && csv.isEmpty()) {
        io.err << kName << "diga onde gravar: --pdf ARQUIVO e/ou --csv ARQUIVO.\n";
        return Usage;
    }
    // --ordem is checked for every listing, though only the product listings read it.
    if (ordem != QLatin1String("codigo") && ordem != QLatin1String("descricao")) {
        io.err << kName << "--ordem é \"codigo\" ou \"descricao\".\n";
        return Usage;
    }

    Session session;
    if (!openSession(QStringLiteral("listing"), session, io))
        return Failure;
    zul::report::Report report;
    QString error;
    zul::Preparo p;
    if (produtos) {
        zul::SelecaoProdutos s;
        s.porGrupo = name == QLatin1String("produtos-grupo");
        s.porCodigo = ordem == QLatin1String("codigo");
        s.grupos = grupos;
        // The product selection carries the grouping, the ordering and the group filter.
        p = zul::prepararProdutos(session.db.db(), s, QDateTime::currentDateTime(), &report, &error);
    } else {
        p = zul::prepararListagem(session.db.db(), info->id, QDateTime::currentDateTime(), &report, &error);
    }
    if (p == zul::Preparo::Falha) {
        io.err << kName << error << '\n';
        return Failure;
    }
    // An empty listing writes no file and returns Findings after catalogue message 85.
    if (p == zul::Preparo::Vazio) {
        io.err << session.catalogue.GetErrorMessage(85) << '\n';
        return Findings;
    }
    // exportable is known only from the prepared report. This check comes before any file is
    // written, so asking for a CSV of a non-exportable listing writes no PDF either.
    if (!csv.isEmpty() && !report.exportable) {
        io.err << kName << "esta listagem não se exporta para CSV; use --pdf.\n";
        return Usage;
    }
    // The PDF is written first. If the CSV then fails, the PDF stays on disk and Failure is
    // returned.
    if (!pdf.isEmpty()) {
        if (!zul::report::writePdf(pdf, {report}, &error)) {
            io.err << kName << error << '\n';
            return Failure;
        }
        io.out << pdf << '\n';
    }
    if (!csv.isEmpty()) {
        if (!zul::report::writeCsv(csv, report, &error)) {
            io.err << kName << error << '\n';
            return Failure;
        }
        io.out << csv << '\n';
    }
    return Ok;
}

// The help text embeds the same list of listing names as the unknown-name error.
const Registration reg({QStringLiteral("listing"), QStringLiteral("grava uma listagem dos cadastros em PDF ou CSV"),
                        QStringLiteral("Uso: zulctl listing NOME [--pdf ARQUIVO] [--csv ARQUIVO]\n"
                                       "                    [--ordem codigo|descricao] [--grupos 1,2,...]\n\n"
                                       "Grava a listagem NOME, como \"Sistema > Listagem\" do ZUL_Mod a mostra,\n"
                                       "em PDF (--pdf) e/ou CSV (--csv; campos separados por \";\"). As listagens\n"
                                       "de AGENFA, de CFOP e de produtos por grupo não se exportam para CSV.\n"
                                       "--ordem e --grupos valem para os produtos (por descrição, salvo\n"
                                       "--ordem codigo; --grupos limita produtos-grupo aos grupos dados).\n\n"
                                       "Listagens:\n")
                            + nomesDasListagens()
                            + QStringLiteral("\n\nSaída:\n"
                                             "  0  listagem gravada\n"
                                             "  1  não há dados para a listagem (mensagem 85); nada foi gravado\n"
                                             "  2  argumento inválido\n"
                                             "  3  falta a configuração ou a pasta de dados, ou o arquivo não pôde\n"
                                             "     ser gravado\n"),
                        runListing});

} // namespace
} // namespace zulctl
