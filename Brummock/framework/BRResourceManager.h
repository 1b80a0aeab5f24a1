#pragma once

#include "Brummock/framework/details/BRStringsResourceManager.h"

#include <string>

namespace Brumm
{

namespace details
{
class BRResManagerImp;
}

// Finds resource files ("<group>.brr/<platform or Generic>/<name>.<extension>") and their localised
// strings. An empty group is the application's own. Made on first use, never deleted. GUI thread only.
class BRResourceManager
{
public:
    using ImpMaker = details::BRResManagerImp* (*)();

    static std::string const ms_bitmapIDStringReadOnlySuffix;
    static std::string const ms_bitmapIDStringLoadedForOGLSuffix;

    static BRResourceManager* Instance();
    // The platform layer registers how its implementation is made; the portable code names no
    // platform class. Effective only before the manager exists.
    static void RegisterImplementationMaker(ImpMaker maker);

    BRResourceManager(BRResourceManager const&) = delete;
    BRResourceManager& operator=(BRResourceManager const&) = delete;
    ~BRResourceManager();

    // False, and the path empty, when no such file exists.
    bool GetResourcePath(std::string const& group, std::string const& name, std::string const& extension,
                         std::string& path);
    // A missing text shows as its key (and answers false).
    bool CopyLocalisedString(std::string const& group, std::string const& table, std::string const& key,
                             std::string& text);
    void DisposeOfLocalisedStrings(std::string const& group, std::string const& table);
    void Dump();

    details::BRStringsResourceManager& GetStringsManager() { return strings; }

private:
    BRResourceManager();
    static std::string GroupOrApplication(std::string const& group);

    details::BRResManagerImp* imp;
    details::BRStringsResourceManager strings;

    static BRResourceManager* instance;
    static ImpMaker maker;
};

} // namespace Brumm
