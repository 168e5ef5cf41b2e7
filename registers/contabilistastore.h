#pragma once
// The accountant register's store ("Responsavel" by `Resp_CPF`, browsed by name), with the probe
// of the taxpayers an accountant answers for.

#include "registers/registertable.h"

namespace zul {

class ContabilistaStore : public RegisterTable
{
public:
    explicit ContabilistaStore(const QSqlDatabase &db);
    // Whether a taxpayer names the accountant as its responsible one.
    std::optional<bool> emUso(const QString &cpf);
};

} // namespace zul
