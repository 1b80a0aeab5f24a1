#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm::details
{

// The standard control classes the framework superclasses, so that every message of a framework
// control passes through the framework before the standard procedure sees it.
enum BRWinSubclass
{
    kBRWinSubclassEdit,
    kBRWinSubclassButton,
    kBRWinSubclassSlider,
    kBRWinSubclassTabs,
    kBRWinSubclassListBox,
    kBRWinSubclassTreeView,
    kBRWinSubclassStatic,
    kBRWinSubclassPopupList,
    kBRWinSubclassCount
};

class BRWinControlSubclassManager : public BRObject, public BRSingleton<BRWinControlSubclassManager>
{
public:
    // Once per process; a class that cannot be superclassed stays unregistered and its kind uses the
    // standard class.
    void RegisterSubclasses();
    bool IsRegistered(BRWinSubclass row) const;
    // The framework class name of a row.
    char const* GetFrameworkClassName(BRWinSubclass row) const;
};

} // namespace Brumm::details
