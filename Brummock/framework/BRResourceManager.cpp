/*
 * Finds resource paths, looks up localised strings and caches bitmaps through one shared manager.
 * Paths come from a platform object made by a registered maker, string lookups go to the strings
 * member, and bitmaps are kept under a key made of path and load options. An empty group name
 * stands for the application's own name.
 */
#include "Brummock/framework/BRResourceManager.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

std::string const BRResourceManager::ms_bitmapIDStringReadOnlySuffix = "_RDONLY#*!";
std::string const BRResourceManager::ms_bitmapIDStringLoadedForOGLSuffix = "_OGLLODE#*!";

BRResourceManager* BRResourceManager::instance = nullptr;
BRResourceManager::ImpMaker BRResourceManager::maker = nullptr;

BRResourceManager* BRResourceManager::Instance()
{
    if (!instance)
        instance = new BRResourceManager;
    return instance;
}

void BRResourceManager::RegisterImplementationMaker(ImpMaker m)
{
    // The maker is used once, in the constructor, so it has to be registered before the first
    // Instance call.
    if (!instance)
        maker = m;
}

BRResourceManager::BRResourceManager() : imp(maker ? maker() : nullptr)
{
    if (imp)
        imp->Initialise();
}

BRResourceManager::~BRResourceManager()
{
    delete imp;
    imp = nullptr;
}

std::string BRResourceManager::GroupOrApplication(std::string const& group)
{
    return group.empty() ? BRSingleton<BRApplication>::GetInstance()->GetApplicationName() : group;
}

bool BRResourceManager::GetResourcePath(std::string const& group, std::string const& name,
                                        std::string const& extension, std::string& path)
{
    // Cleared first, so that without a platform object the caller gets an empty path instead of
    // its previous content.
    path.clear();
    return imp && imp->GetResourcePath(GroupOrApplication(group), name, extension, path);
}

bool BRResourceManager::CopyLocalisedString(std::string const& group, std::string const& table,
                                            std::string const& key, std::string& text)
{
    if (strings.CopyString(GroupOrApplication(group), table, key, text))
        return true;
    // A missing string still gives displayable text: the key "Save" comes back as "Save", with
    // false to tell the difference.
    text = key;
    return false;
}

void BRResourceManager::DisposeOfLocalisedStrings(std::string const& group, std::string const& table)
{
    strings.DisposeOfStrings(GroupOrApplication(group), table);
}

// Keeps variants of one file apart: "a.png" loaded read-only and for OpenGL becomes
// "a.png_RDONLY#*!_OGLLODE#*!".
std::string BRResourceManager::CacheKey(std::string const& path, bool readOnly, bool forOpenGL)
{
    std::string key = path;
    if (readOnly)
        key += ms_bitmapIDStringReadOnlySuffix;
    if (forOpenGL)
        key += ms_bitmapIDStringLoadedForOGLSuffix;
    return key;
}

void BRResourceManager::AddBitmapToCache(std::string const& path, BRBitmap& bitmap)
{
    // The options come from the bitmap itself, so a lookup must ask for the same two. try_emplace
    // leaves an existing entry alone: a second bitmap under the same key is not stored.
    bitmaps.try_emplace(CacheKey(path, bitmap.IsReadOnly(), bitmap.IsLoadedForOpenGL()), bitmap);
}

bool BRResourceManager::GetBitmapFromCache(std::string const& path, BRBitmap& bitmap,
                                           unsigned char const& readOnly, unsigned char const& forOpenGL)
{
    auto const found = bitmaps.find(CacheKey(path, readOnly != 0, forOpenGL != 0));
    if (found == bitmaps.end())
        return false;
    // Assigned only on a hit; after a miss the caller's bitmap is unchanged.
    bitmap = found->second;
    return true;
}

void BRResourceManager::Dump()
{
    strings.Dump();
}

} // namespace Brumm
