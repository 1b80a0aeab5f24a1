#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <memory>
#include <string>

namespace Brumm
{

class BRControl;
class BRFile;
class BRMenuBar;
class BRPushButton;
class BRWindow;

namespace details
{

// Also the interface of dialog implementations.
class BRWindowImp : public BRObject, public BRImpBinding<BRWindow>
{
public:
    BRWindowImp() = default;
    explicit BRWindowImp(BRWindow* window) : BRImpBinding(window) {}
    ~BRWindowImp() override;

    virtual bool CreateNativeWindow(BRWindowType type, unsigned long attributes, BRRect const& bounds,
                                    std::string const& title, BRWindow* parent) = 0;
    virtual void DestroyNativeWindow() = 0;
    virtual bool AreYouActive() = 0;
    virtual bool AreYouVisible() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Closes later, along the path of a click on the close box.
    virtual void RequestClose() = 0;
    virtual void HandleClose() = 0;
    virtual void BringToFront() = 0;
    virtual void Move(short dx, short dy) = 0;
    // content 1 places the content area's corner at the point, otherwise the frame's.
    virtual void MoveTo(short x, short y, unsigned char content) = 0;
    virtual void GetContentBounds(BRRect& bounds) = 0;
    virtual void SetContentBounds(BRRect const& bounds) = 0;
    virtual void GetStructureBounds(BRRect& bounds) = 0;
    virtual void SetStructureBounds(BRRect const& bounds) = 0;
    virtual std::string CopyTitle() = 0;
    virtual void SetTitle(std::string const& title) = 0;
    virtual bool GetContentsModifiedState() = 0;
    virtual void SetContentsModifiedState(unsigned char modified) = 0;
    virtual void SetProxyIconFromFile(BRFile& file);
    virtual void RemoveProxyIcon();
    virtual void SetDefaultButton(BRPushButton* button) = 0;
    virtual void SetCancelButton(BRPushButton* button) = 0;
    virtual BRControl* GetFocussedControl() = 0;
    virtual std::shared_ptr<BRMenuBar> PrivateGetMenuBar() = 0;
    virtual void PrivateSetMenuBar(std::shared_ptr<BRMenuBar>& menuBar) = 0;
    virtual BRNativeHandle GetNativeWindow() = 0;

    // For the implementation's own use; the base never reads it.
    bool closing = false;
};

} // namespace details
} // namespace Brumm
