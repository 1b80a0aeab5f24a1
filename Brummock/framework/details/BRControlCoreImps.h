/*
 * Declares the small interfaces through which popup lists, push buttons, progress bars and menu
 * buttons reach their platform versions. Each one binds to its framework control through
 * BRImpBinding, and the platform layer derives from it and fills in the pure operations.
 */
#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <cstdint>
#include <string>

namespace Brumm
{

class BRMenu;
class BRMenuPanelButton;
class BRPopupList;
class BRPopupListItem;
class BRProgressBar;
class BRPushButton;

namespace details
{

class BRPopupListCoreImp : public BRImpBinding<BRPopupList>
{
public:
    BRPopupListCoreImp() = default;
    explicit BRPopupListCoreImp(BRPopupList* list) : BRImpBinding(list) {}
    // Virtual, since BRImpBinding is the only base here and implementations may be deleted through
    // this type.
    virtual ~BRPopupListCoreImp();

    virtual void SetupNativeControl() = 0;
    virtual void AppendAnItem(BRPopupListItem& item) = 0;
    virtual void InsertAnItem(BRPopupListItem& item, unsigned long index) = 0;
    virtual void DeleteAnItem(unsigned long index) = 0;
    virtual void DeleteAllItems() = 0;
    virtual void SetItemText(unsigned long index, std::string const& text) = 0;
};

class BRPushButtonCoreImp : public BRObject, public BRImpBinding<BRPushButton>
{
public:
    BRPushButtonCoreImp() = default;
    explicit BRPushButtonCoreImp(BRPushButton* button) : BRImpBinding(button) {}
    ~BRPushButtonCoreImp() override;

    virtual void SetDefaultState(unsigned char on) = 0;
};

class BRProgressBarCoreImp : public BRImpBinding<BRProgressBar>
{
public:
    BRProgressBarCoreImp() = default;
    explicit BRProgressBarCoreImp(BRProgressBar* bar) : BRImpBinding(bar) {}
    virtual ~BRProgressBarCoreImp();

    // Neither of these is pure, so an implementation that leaves them out still compiles and runs
    // the base bodies. Override both together, or the state set and the state reported can
    // disagree.
    virtual void SetIndeterminateState(unsigned char on);
    virtual bool AreYouIndeterminate();
};

class BRMenuPanelButtonCoreImp : public BRImpBinding<BRMenuPanelButton>
{
public:
    BRMenuPanelButtonCoreImp() = default;
    // The platform layer reads the button's behaviour into `behaviour` when it binds.
    explicit BRMenuPanelButtonCoreImp(BRMenuPanelButton* button) : BRImpBinding(button) {}
    virtual ~BRMenuPanelButtonCoreImp();

    virtual void SetMenu(BRMenu& menu) = 0;
    virtual unsigned long GetMenuValueID() = 0;
    virtual BRCommand GetMenuValueCommand() = 0;
    virtual void SetSelectedItemID(unsigned long const& id) = 0;

protected:
    // Starts at 0 with either constructor, so a derived class must fill it before relying on it.
    std::uint32_t behaviour = 0;
};

} // namespace details
} // namespace Brumm
