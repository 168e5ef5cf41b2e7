#pragma once
// The upgrade steps of the suite, numbered from 1 without gaps. The last number is the one the
// data folder class knows as the current structure (schema::kUpgradeStep).

#include "movebase/upgradestep.h"

#include <vector>

namespace zul {

const std::vector<const UpgradeStep *> &upgradeSteps();

} // namespace zul
