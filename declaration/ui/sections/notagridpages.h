#pragma once
// The grids of taxpayers who list invoices: "Nota Fiscal de Entrada" (invoices received) and
// "Nota Fiscal de Saída" (invoices issued, with the kind of receiver), and the substitution tax
// charged by operation. Which identification column takes a value follows the other party's
// state and kind; entering one that does not moves on.

#include "declaration/ui/sections/sectiongridpage.h"

namespace zul {

class NfeGridPage : public SectionGridPage
{
    Q_OBJECT
public:
    NfeGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                QWidget *parent = nullptr);

protected:
    QList<Row> loadRows(QString *error) override;
    Landing landing(int row, int column) const override;
    bool cellLocked(int row, int column) const override;
    void leftColumn(int row, int column) override;
};

class NfsGridPage : public SectionGridPage
{
    Q_OBJECT
public:
    NfsGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                QWidget *parent = nullptr);

    // The kind of receiver as the grid shows it ("PESSOA FÍSICA", ...) for a stored code.
    QString kindDescription(const QString &code) const;

protected:
    QList<Row> loadRows(QString *error) override;
    Landing landing(int row, int column) const override;
    bool cellLocked(int row, int column) const override;
    void leftColumn(int row, int column) override;

private:
    QString rowKind(int row) const;
    QList<Row> m_kinds;
};

class IcmsSubstGridPage : public SectionGridPage
{
    Q_OBJECT
public:
    IcmsSubstGridPage(const RuleContext &ctx, EditVisit &visit, Dialogs &dialogs, const DeclarationKey &key,
                      QWidget *parent = nullptr);

protected:
    void leftColumn(int row, int column) override;
};

} // namespace zul
