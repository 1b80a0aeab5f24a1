#pragma once

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/details/BRStringsResourceManager.h"

#include <map>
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
    // Keyed by the path and the bitmap's read-only and for-OpenGL flags; an entry already there stays.
    void AddBitmapToCache(std::string const& path, BRBitmap& bitmap);
    // On a hit the cached copy is assigned to the bitmap.
    bool GetBitmapFromCache(std::string const& path, BRBitmap& bitmap, unsigned char const& readOnly,
                            unsigned char const& forOpenGL);
    void Dump();

    details::BRStringsResourceManager& GetStringsManager() { return strings; }

private:
    BRResourceManager();
    static std::string GroupOrApplication(std::string const& group);
    static std::string CacheKey(std::string const& path, bool readOnly, bool forOpenGL);

    details::BRResManagerImp* imp;
    details::BRStringsResourceManager strings;
    // Never evicted.
    std::map<std::string, BRBitmap> bitmaps;

    static BRResourceManager* instance;
    static ImpMaker maker;
};

} // namespace Brumm
