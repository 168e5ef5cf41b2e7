/*
 * Defines the destructor of the abstract section page out of line.
 */
#include "declaration/ui/sections/sectionpage.h"

namespace zul {

SectionPage::~SectionPage() = default;

} // namespace zul
