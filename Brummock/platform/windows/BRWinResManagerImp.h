#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <string>

namespace Brumm::details
{

// Resources lie beside the program: "<program folder><group>.brr/Windows/<name>.<type>", else the same
// under "Generic/". The folders use the build's path separator.
class BRWinResManagerImp : public BRResManagerImp
{
public:
    bool GetResourcePath(std::string const& group, std::string const& name, std::string const& type,
                         std::string& path) override;
    // The program's folder, ending with a separator; empty when the program's name is unknown.
    void SetupBaseResourcePath() override;

    std::string const platformFolder = "Windows/";
    std::string const genericFolder = "Generic/";
    std::string const separator = "/";
};

} // namespace Brumm::details
