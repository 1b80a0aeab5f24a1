#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

#include <string>

namespace Brumm
{

namespace details
{
class BRFileManagerImp;
}

// The file system's services: dialogs, creation, special folders and the path separator.
class BRFileManager : public BRObject, public BRSingleton<BRFileManager>
{
public:
    enum SpecialFolder : unsigned long
    {
        kApplicationSupportFolder = 0,
        kTemporaryItemsFolder = 1
    };
    enum UserDomain : unsigned long
    {
        kUserDomain = 1,
        kLocalDomain = 2
    };

    BRFileManager();
    BRFileManager(BRFileManager const&) = delete;
    BRFileManager& operator=(BRFileManager const&) = delete;
    ~BRFileManager() override;

    // Empty without a platform.
    void GetPathSeparator(std::string& separator);
    // False for an empty path.
    bool CheckPathForTerminatingSeparator(std::string const& path);

    details::BRFileManagerImp* GetImplementation() const { return imp; }

private:
    details::BRFileManagerImp* imp;
};

} // namespace Brumm
