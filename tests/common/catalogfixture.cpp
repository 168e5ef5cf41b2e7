/*
 * Builds a test message catalogue in which every id from 1 to 2000 reads "M<id>" followed by one "
 * [%s]" per argument that argumentCount gives it, so a shown message reveals both its number and
 * its arguments, and ids outside that range are absent.
 */
#include "catalogfixture.h"

#include <utility>
#include <vector>

namespace zultest {

int argumentCount(int id)
{
    // Inclusive id ranges whose messages take one argument; for example 845 falls in {844, 851}
    // and gets 1, while 1407 (two) and 505 (three) are checked first, and every other id gets 0.
    static const std::vector<std::pair<int, int>> one = {
        {462, 462},   {506, 506},   {508, 511},   {515, 515},   {517, 517},   {519, 519},   {831, 842},
        {844, 851},   {853, 854},   {865, 870},   {1010, 1010}, {1013, 1014}, {1016, 1027}, {1031, 1044},
        {1114, 1114}, {1146, 1153}, {1204, 1207}, {1263, 1263}, {1274, 1274}, {1312, 1312}, {1340, 1340},
        {1428, 1428}, {1555, 1555}, {1568, 1569}, {1640, 1640}, {1663, 1663}, {1686, 1686}, {1724, 1724}};
    if (id == 1407)
        return 2;
    if (id == 505)
        return 3;
    for (const auto &[lo, hi] : one)
        if (id >= lo && id <= hi)
            return 1;
    return 0;
}

zul::MessageCatalogue argumentCatalogue()
{
    QHash<int, QString> texts;
    for (int id = 1; id <= 2000; ++id) {
        QString t = QStringLiteral("M%1").arg(id);
        for (int i = 0; i < argumentCount(id); ++i)
            t += QStringLiteral(" [%s]");
        texts.insert(id, t);
    }
    return zul::MessageCatalogue(std::move(texts));
}

} // namespace zultest
