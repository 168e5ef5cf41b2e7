#include "movebase/upgradesteps.h"

#include "movebase/entregaindexstep.h"
#include "movebase/structure12step.h"

namespace zul {

const std::vector<const UpgradeStep *> &upgradeSteps()
{
    // A new structure change is a new class appended here, with schema::kUpgradeStep raised to
    // its number and the table descriptors of the schema changed to match.
    static const Structure12Step structure12;
    static const EntregaIndexStep entregaIndex;
    static const std::vector<const UpgradeStep *> steps{&structure12, &entregaIndex};
    return steps;
}

} // namespace zul
