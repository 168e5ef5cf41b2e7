#pragma once
// The municipality register's store ("Municipio" by `Mun_Codigo`, browsed by name), with the
// code numbering of the municipalities users add and the probe of the taxpayers that use one.

#include "registers/registertable.h"

namespace zul {

class MunicipioStore : public RegisterTable
{
public:
    // Municipalities delivered with the data folder have codes below this one.
    static constexpr int kPrimeiroCodigoUsuario = 999000;

    explicit MunicipioStore(const QSqlDatabase &db);

    // The code of the next municipality a user adds: one above the highest code when that is
    // above 999000, else 999002 (999001 is never handed out). nullopt on a failed read.
    std::optional<int> proximoCodigo();
    // Whether a taxpayer has the municipality as its mailing or property municipality.
    std::optional<bool> emUso(int codigo);
    // Whether another municipality of that name exists in that state.
    std::optional<bool> existeNome(const QString &descricao, const QString &uf);
    // Every municipality of the home state ("QV"), by name.
    std::optional<QList<Row>> daUF();
};

} // namespace zul
