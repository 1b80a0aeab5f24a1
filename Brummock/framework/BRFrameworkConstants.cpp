/*
 * Holds the single definition of the name declared extern in the header.
 */
#include "Brummock/framework/BRFrameworkConstants.h"

namespace Brumm::details
{

std::string const gFrameworkResourcesName = "Brummock";

} // namespace Brumm::details
