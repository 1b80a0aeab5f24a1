#pragma once

#include <string>

namespace Brumm
{

// Appended to a group name to form its resource folder.
inline constexpr char kResourceFolderExtension[] = ".brr";

namespace details
{
// The resource group of the framework's own images.
extern std::string const gFrameworkResourcesName;
} // namespace details

} // namespace Brumm
