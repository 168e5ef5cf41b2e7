#pragma once
// Reading and ticking the tick-box list of the validation and generation selection screens in
// widget tests (header only: the tests that include it link the screens).

#include "declaration/ui/zivticklist.h"

namespace zultest {

// The declarations the list shows, top to bottom.
inline QList<zul::DeclarationKey> listedKeys(const zul::ZivTickList *list)
{
    QList<zul::DeclarationKey> keys;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        keys << list->model()->row(r).key;
    return keys;
}

// Ticks the rows of `keys` as a click on their tick box does; false when one is not listed.
inline bool tickKeys(zul::ZivTickList *list, const QList<zul::DeclarationKey> &keys)
{
    for (const zul::DeclarationKey &k : keys) {
        const int row = list->model()->find(k);
        if (row < 0
            || !list->model()->setData(list->model()->index(row, zul::ZivTickModel::ColInscricao), Qt::Checked,
                                       Qt::CheckStateRole))
            return false;
    }
    return true;
}

} // namespace zultest
