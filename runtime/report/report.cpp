/*
 * Builds a plain text cell, and turns a PageSetup into a portrait QPageLayout with its margins in
 * millimetres.
 */
#include "runtime/report/report.h"

namespace zul::report {

Cell texto(qreal x, qreal width, const QString &text)
{
    Cell c;
    c.x = x;
    c.width = width;
    c.text = text;
    return c;
}

QPageLayout PageSetup::layout() const
{
    return QPageLayout(QPageSize(size), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

} // namespace zul::report
