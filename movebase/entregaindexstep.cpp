#include "movebase/entregaindexstep.h"

#include "registers/schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zul {

QString EntregaIndexStep::description() const
{
    return QStringLiteral("Índice dos nomes de arquivo da fila de entrega");
}

std::optional<QStringList> EntregaIndexStep::tablesChanged(const QSqlDatabase &, QString *) const
{
    return QStringList();
}

bool EntregaIndexStep::apply(const UpgradeContext &context, StepFailure *failure) const
{
    // The statements of the current structure create the index when it is missing; the table
    // itself exists already (step 1 brought it to its current columns).
    const QStringList statements = schema::createStatements(schema::entregaTable());
    QSqlQuery q(context.db);
    for (const QString &sql : statements) {
        if (!sql.startsWith(QLatin1String("CREATE INDEX")) && !sql.startsWith(QLatin1String("CREATE UNIQUE INDEX")))
            continue;
        if (!q.exec(sql)) {
            *failure = {QStringLiteral("O índice da fila de entrega não pôde ser criado."), q.lastError().text()};
            return false;
        }
    }
    return true;
}

} // namespace zul
