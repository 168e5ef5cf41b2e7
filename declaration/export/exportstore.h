#pragma once
// The statements of the declaration export: the list of taxpayers that have declarations, and
// the copy of one taxpayer's rows from the data folder into the export's own database, a new
// file made from the table structure (never a copy of the data folder with rows deleted, whose
// free pages would still hold other taxpayers' rows).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace zul {

// One line of the export screen's list.
struct ExportTaxpayer {
    QString inscricao; // Con_IECNPJCPF
    QString nome;
    int formaEntrega = 0;
    QString formaEntregaDescricao;
};

// A declaration of a taxpayer as the export needs it.
struct ExportDeclaration {
    QString ano, mesI, mesF;
    int tipo = 0;
    QString gerada; // Ziv_Gerada
};

class ExportStore
{
public:
    // The tables an export holds, in the order they are made.
    static const QStringList &exportedTables();

    ExportStore(const QSqlDatabase &live, const QSqlDatabase &archive);

    // Taxpayers with a regime and at least one declaration, by registration.
    static std::optional<QList<ExportTaxpayer>> taxpayers(const QSqlDatabase &live, QString *error);

    // Creates every exported table, empty, in the archive database, with the live tables'
    // version stamps.
    bool createTables();
    // The taxpayer's declarations.
    std::optional<QList<ExportDeclaration>> declarations(const QString &inscricao);
    // Copies the taxpayer's rows: "Contribuinte", its accountant and representative, its
    // declaration headers and every section row. Returns the number of rows copied, -1 on error.
    qint64 copyTaxpayer(const QString &inscricao);
    // Copies the queue row of a generated file, when there is one. -1 on error, else rows copied.
    int copyQueueRow(const QString &arquivo);

    QString errorString() const { return m_error; }

private:
    qint64 copyRows(const QString &table, const QString &column, const QString &value);

    QSqlDatabase m_live;
    QSqlDatabase m_archive;
    QString m_error;
};

} // namespace zul
