#pragma once

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRControl.h"

#include <string>

namespace Brumm
{

class BRDragStartInfo;
class BRMenu;
class BRMenuItem;

namespace details
{
class BRMenuPanelButtonCoreImp;
class BRPushButtonCoreImp;
} // namespace details

enum BRPanelButtonBehaviour : std::uint32_t
{
    kBRPanelButtonNormal = 0,
    kBRPanelButtonToggles = 1,
    kBRPanelButtonSticky = 2
};

enum BRPanelButtonMenuOrientation : std::uint32_t
{
    kBRPanelButtonMenuBelow = 0,
    kBRPanelButtonMenuRight = 1
};

// Image 1, when there is one, shows while the value is 1.
enum BRPanelButtonImageType : std::uint32_t
{
    kBRPanelButtonImageNormal = 0,
    kBRPanelButtonImageOn = 1
};

enum : BRPanelButtonImageAlignment
{
    kBRImageCentre = 1,
    kBRImageTop = 2,
    kBRImageLeft = 3,
    kBRImageBottom = 4,
    kBRImageRight = 5,
    kBRImageTopLeft = 6,
    kBRImageTopRight = 7,
    kBRImageBottomLeft = 8,
    kBRImageBottomRight = 9
};

// The message buttons send when pressed, without data.
inline constexpr unsigned long kBRControlActionMessage = 2;

class BRPushButton : public BRControl
{
public:
    BRPushButton(BRRect const& bounds, std::string const& title, BRWindow& window, unsigned char small);
    ~BRPushButton() override;

    // Message 2.
    void Action() override;
    void CreateImplementation() override;
    virtual bool CopyImage(BRBitmap& out);
    // Keeps a read-only copy.
    virtual void SetImage(BRBitmap const& image);
    // A failed load changes nothing.
    virtual void SetImage(std::string const& group, std::string const& name);
    // Drawn as the window's default button or not.
    virtual void SetDefaultState(unsigned char state);
    virtual unsigned char GetDefaultState() const { return defaultState; }

    details::BRPushButtonCoreImp* GetCoreImplementation() const { return core; }

private:
    details::BRPushButtonCoreImp* core = nullptr;
    BRBitmap image;
    unsigned char defaultState = 0;
};

// Its value is the check state.
class BRCheckBox : public BRControl
{
public:
    BRCheckBox(BRRect const& bounds, std::string const& title, long value, BRWindow& window,
               unsigned char small);

    void CreateImplementation() override;
};

// Buttons made with the same group variable form one group: switching one on switches the others
// of its window off, in whatever pane they sit.
class BRRadioButton : public BRControl
{
public:
    // The class's last group number; the first group made is 1. Main thread only.
    static unsigned long runningGroupID;

    // A group variable holding 0 receives a new group number.
    BRRadioButton(BRRect const& bounds, std::string const& title, long value, unsigned long& group,
                  BRWindow& window, unsigned char small);

    // Value 1 first switches the rest of the group off, silently.
    void SetValue(long const& value, unsigned char notify) override;
    void CreateImplementation() override;
    void ToggleOffForRadioGroup(unsigned long group) override;
    // Value 0 without a message.
    virtual void ToggleOff();

    unsigned long GetGroup() const { return group; }

private:
    unsigned long group = 0;
};

// A button showing an image, with a momentary, toggling or sticky behaviour.
namespace details
{
// What panel buttons with and without a menu share: their images, where the image sits and where
// the title goes.
class BRPanelButtonFace : public BRControl
{
public:
    BRPanelButtonFace(BRWindow& window, unsigned char small) : BRControl(window, small) {}

    virtual bool DoYouHaveThisImage(BRPanelButtonImageType type);
    // Image 0, shown at once.
    virtual void SetImage(BRBitmap const& image);
    // Shown only with show 1.
    virtual void SetImage(BRBitmap const& image, BRPanelButtonImageType type, unsigned char show);
    virtual void SetImage(std::string const& group, std::string const& name);
    // Image 0 when there is none of that type.
    virtual bool CopyImage(BRBitmap& out, BRPanelButtonImageType type);
    // 0 below the image, 1 above, 2 left, 3 right; anything else the platform's own placement.
    virtual unsigned long GetTextPlacement() const { return textPlacement; }
    virtual void SetTextPlacement(unsigned long placement);
    virtual BRPanelButtonImageAlignment GetImageAlignment() const { return alignment; }
    virtual void SetImageAlignment(BRPanelButtonImageAlignment const& alignment, short const& dx,
                                   short const& dy);
    virtual void GetImageOffsets(short& dx, short& dy) const;

protected:
    BRPanelButtonImageAlignment alignment = kBRImageCentre;
    short offsetX = 0;
    short offsetY = 0;
    unsigned long textPlacement = 0;
    BRBitmapList images;
};
} // namespace details

class BRPanelButton : public details::BRPanelButtonFace
{
public:
    BRPanelButton(BRRect const& bounds, BRPanelButtonBehaviour behaviour, std::string const& title,
                  BRWindow& window, unsigned char small);

    // Message 2.
    void Action() override;
    void CreateImplementation() override;
    virtual BRPanelButtonBehaviour GetBehaviour() const { return behaviour; }

protected:
    BRPanelButtonBehaviour behaviour;
};

// A panel button that drops a menu down (or out to its right).
class BRMenuPanelButton : public details::BRPanelButtonFace
{
public:
    // With ownsMenu 1 the button deletes the menu.
    BRMenuPanelButton(BRRect const& bounds, std::string const& title, BRMenu* menu, unsigned char ownsMenu,
                      BRPanelButtonMenuOrientation orientation, BRWindow& window, unsigned char small);
    ~BRMenuPanelButton() override;

    void CreateImplementation() override;
    virtual BRMenu* GetMenu() const { return menu; }
    // A menu owned before is deleted when the new one is another.
    virtual void SetMenu(BRMenu& menu, unsigned char owns);
    virtual BRPanelButtonMenuOrientation GetMenuOrientation() const { return orientation; }
    // The item chosen last.
    virtual unsigned long GetMenuValueID();
    virtual BRCommand GetMenuValueCommand();
    // Needs a menu and an id other than 0.
    virtual void SetMenuValueByID(unsigned long const& id, unsigned char notify);
    virtual bool AppendAMenuItem(BRMenuItem& item);
    virtual bool InsertAMenuItem(BRMenuItem& item, long index);
    virtual bool DeleteAMenuItem(long index);
    virtual void DeleteAllMenuItems();
    virtual void EnableMenuItem(unsigned long id);
    virtual void EnableMenuItem(BRCommand const& command);
    virtual void DisableMenuItem(unsigned long id);
    virtual void DisableMenuItem(BRCommand const& command);
    virtual void CheckMenuItem(unsigned long id);
    virtual void CheckMenuItem(BRCommand const& command);
    virtual void UncheckMenuItem(unsigned long id);
    virtual void UncheckMenuItem(BRCommand const& command);
    virtual bool IsMenuItemChecked(unsigned long id);
    virtual bool IsMenuItemChecked(BRCommand const& command);
    // Message 43 before the menu opens, so that listeners can adjust the items.
    virtual void PrepareMenu();

    details::BRMenuPanelButtonCoreImp* GetCoreImplementation() const { return core; }

private:
    details::BRMenuPanelButtonCoreImp* core = nullptr;
    BRMenu* menu;
    unsigned char ownsMenu;
    BRPanelButtonMenuOrientation orientation;
};

// A colour swatch: a click opens the colour picker, and colours drag out of it and drop onto it as
// the private type "brlr" (red, green, blue, alpha) with the text "rgba: r, g, b, a".
class BRColourButton : public BRPanelButton
{
public:
    static constexpr std::uint32_t kColourDragType = BRFourCharCode("brlr");
    // How far the swatch stays inside the button's edges.
    static constexpr metric::BRMetricKey kSwatchInsetMetric = -9970;

    BRColourButton(BRRect const& bounds, BRWindow& window, unsigned char small);

    // A new size rebuilds the swatch.
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;
    // The picker first, then message 2.
    void Action() override;
    virtual void DragShouldStart(BRDragStartInfo& info);
    void DragEntered(BRDragDropEvent& event) override;
    void DragWithin(BRDragDropEvent& event) override;
    // Takes a colour of exactly four bytes.
    void DragDropped(BRDragDropEvent& event) override;
    virtual BRColour GetColour() const { return colour; }
    // With notify 1 message 3 follows.
    virtual void SetColour(BRColour const& colour, unsigned char notify);

    void HandleClick();
    void UpdateImage();
    // The text a dragged colour is offered with.
    static std::string DragText(BRColour const& colour);

private:
    BRColour colour{0, 0, 0, 255};
};

} // namespace Brumm
