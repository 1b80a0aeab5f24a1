/*
 * Passes cursor changes to a platform implementation made by the factory at construction. Setting
 * by type builds a cursor and goes through the cursor overload, so the platform is called from one
 * place.
 */
#include "Brummock/framework/BRCursorManager.h"

#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRCursorManager::BRCursorManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateCursorManagerImp(this);
}

BRCursorManager::~BRCursorManager()
{
    delete imp;
    imp = nullptr;
}

unsigned char BRCursorManager::SetCursor(BRCursor& cursor)
{
    BRCursorType const type = cursor.GetCursorType();
    // Without a platform layer imp stays null, so the request ends here with 0.
    if (type == kBRNoCursor || !imp)
        return 0;
    bool const set = type == kBRCustomCursor ? imp->SetCustomCursor(cursor) : imp->SetSystemCursor(type);
    return set ? 1 : 0;
}

unsigned char BRCursorManager::SetCursor(BRCursorType const& type)
{
    if (type == kBRNoCursor || type == kBRCustomCursor)
        return 0;
    // The temporary lives only for this call, and its type is neither none nor custom here.
    BRCursor cursor(type);
    return SetCursor(cursor);
}

unsigned char BRCursorManager::GetCursor(BRCursor&)
{
    return 0;
}

} // namespace Brumm
