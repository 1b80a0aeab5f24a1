/*
 * Implements the framework's buttons on top of platform objects made by the factory. A constructor
 * creates those objects first and then sets up the native control from the bounds, size, title and
 * starting value. Setters store the new state here and pass it to the platform object if there is
 * one, so the getters that read stored state work without one. Presses go out as action messages,
 * and value changes go through ValueChanged or the base SetValue. The colour button builds on the
 * panel button by drawing its colour as that button's image.
 */
#include "Brummock/framework/BRButton.h"

#include "Brummock/framework/BRColourPicker.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

#include <algorithm>
#include <typeinfo>

namespace Brumm
{

namespace
{
// May be null; the CreateImplementation methods then leave their pointers as they are.
details::BRPlatformFactory* Factory()
{
    return details::BRPlatformFactory::Instance();
}
} // namespace

BRPushButton::BRPushButton(BRRect const& bounds, std::string const& title, BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "pushbtn";
    // Called from a constructor, this reaches the version of this class, not an override in a
    // derived one.
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, title);
    SetupNativeControl(params);
}

BRPushButton::~BRPushButton()
{
    delete core;
    core = nullptr;
}

void BRPushButton::Action()
{
    SendAMessage(kBRControlActionMessage, nullptr);
}

void BRPushButton::CreateImplementation()
{
    auto* factory = Factory();
    if (!factory)
        return;
    // Each object is made only when missing, so a repeated call neither leaks nor replaces one.
    if (!imp)
        imp = factory->CreatePushButtonControlImp(this);
    if (!core)
        core = factory->CreatePushButtonCoreImp(this);
}

bool BRPushButton::CopyImage(BRBitmap& out)
{
    // Succeeds even when no image was set; the caller then gets the empty bitmap.
    out = image;
    return true;
}

void BRPushButton::SetImage(BRBitmap const& newImage)
{
    image = newImage;
    // Locks the button's own copy; the caller's bitmap stays as it was.
    image.MakeReadOnly();
    if (imp)
        imp->SetImage(image);
}

void BRPushButton::SetImage(std::string const& group, std::string const& name)
{
    BRBitmap loaded;
    if (loaded.LoadFromResource(group, name, 1) == 1)
        SetImage(loaded);
}

void BRPushButton::SetDefaultState(unsigned char state)
{
    defaultState = state;
    if (core)
        core->SetDefaultState(state);
    RequestRedraw();
}

BRCheckBox::BRCheckBox(BRRect const& bounds, std::string const& title, long value, BRWindow& window,
                       unsigned char s)
    : BRControl(window, s)
{
    typeName = "checkbox";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, title, value);
    SetupNativeControl(params);
}

void BRCheckBox::CreateImplementation()
{
    if (!imp && Factory())
        imp = Factory()->CreateCheckBoxControlImp(this);
}

unsigned long BRRadioButton::runningGroupID = 0;

BRRadioButton::BRRadioButton(BRRect const& bounds, std::string const& title, long value, unsigned long& g,
                             BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "radiobtn";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, title, value);
    SetupNativeControl(params);
    // The number is written back to the caller's variable. The first button made with a variable
    // holding 0 may get 1, and the next one made with that variable finds 1 and joins; another
    // variable holding 0 then gets 2.
    if (g == 0)
        g = ++runningGroupID;
    group = g;
}

void BRRadioButton::CreateImplementation()
{
    if (!imp && Factory())
        imp = Factory()->CreateRadioButtonControlImp(this);
}

void BRRadioButton::SetValue(long const& value, unsigned char notify)
{
    // Must come before this button's own value is set: ToggleOffForRadioGroup compares only the
    // group and class, so it would switch this button off as well.
    if (value == 1 && owningWindow)
        owningWindow->GetControls().ToggleOffRadioButtons(group);
    BRControl::SetValue(value, notify);
}

void BRRadioButton::ToggleOffForRadioGroup(unsigned long g)
{
    // Classes made from the radio button keep their own grouping.
    if (g == group && typeid(*this) == typeid(BRRadioButton))
        ToggleOff();
}

void BRRadioButton::ToggleOff()
{
    // Calls the base version directly, which leaves out the group handling in SetValue.
    BRControl::SetValue(0, 0);
}

BRPanelButton::BRPanelButton(BRRect const& bounds, BRPanelButtonBehaviour b, std::string const& title,
                             BRWindow& window, unsigned char s)
    : BRPanelButtonFace(window, s), behaviour(b)
{
    typeName = "panelbtn";
    CreateImplementation();
    // The behaviour travels as the last parameter, after a starting value of 0.
    details::BRControlParams params = details::WidgetParams(bounds, s, title, 0, static_cast<long>(b));
    SetupNativeControl(params);
}

void BRPanelButton::Action()
{
    SendAMessage(kBRControlActionMessage, nullptr);
}

void BRPanelButton::CreateImplementation()
{
    if (!imp && Factory())
        imp = Factory()->CreatePanelButtonControlImp(this);
}

bool details::BRPanelButtonFace::DoYouHaveThisImage(BRPanelButtonImageType type)
{
    // The image type serves as the number in the list: 0 normal, 1 on.
    return images.DoYouHaveThisImage(static_cast<long>(type)) == 1;
}

void details::BRPanelButtonFace::SetImage(BRBitmap const& image)
{
    SetImage(image, kBRPanelButtonImageNormal, 1);
}

void details::BRPanelButtonFace::SetImage(BRBitmap const& image, BRPanelButtonImageType type,
                                          unsigned char show)
{
    // Stored whatever the show argument says. With show 1 the platform gets this very image, even
    // if it is of the type for the other state.
    images.SetImage(static_cast<long>(type), image);
    if (show == 1 && imp)
        imp->SetImage(image);
}

void details::BRPanelButtonFace::SetImage(std::string const& group, std::string const& name)
{
    BRBitmap loaded;
    if (loaded.LoadFromResource(group, name, 1) == 1)
        SetImage(loaded);
}

bool details::BRPanelButtonFace::CopyImage(BRBitmap& out, BRPanelButtonImageType type)
{
    // Asking for image 1 when only image 0 exists gives image 0. With neither, the answer is false
    // and the caller's bitmap stays unchanged.
    long const id = images.DoYouHaveThisImage(static_cast<long>(type)) == 1 ? static_cast<long>(type) : 0;
    return images.GetImage(id, out) == 1;
}

void details::BRPanelButtonFace::SetTextPlacement(unsigned long placement)
{
    textPlacement = placement;
    if (imp)
        imp->SetTextPlacement(placement);
}

void details::BRPanelButtonFace::SetImageAlignment(BRPanelButtonImageAlignment const& a, short const& dx,
                                                   short const& dy)
{
    alignment = a;
    offsetX = dx;
    offsetY = dy;
    if (imp)
        imp->SetImageAlignment(a, dx, dy);
    RequestRedraw();
}

void details::BRPanelButtonFace::GetImageOffsets(short& dx, short& dy) const
{
    dx = offsetX;
    dy = offsetY;
}

BRMenuPanelButton::BRMenuPanelButton(BRRect const& bounds, std::string const& title, BRMenu* m,
                                     unsigned char owns, BRPanelButtonMenuOrientation o, BRWindow& window,
                                     unsigned char s)
    : BRPanelButtonFace(window, s), menu(m), ownsMenu(owns), orientation(o)
{
    typeName = "menupanelbtn";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, title);
    SetupNativeControl(params);
    if (menu)
        menu->SetContextual(1);
}

BRMenuPanelButton::~BRMenuPanelButton()
{
    // The core may have been given the menu through SetMenu, so it goes before the menu does.
    delete core;
    core = nullptr;
    if (ownsMenu == 1)
        delete menu;
    menu = nullptr;
}

void BRMenuPanelButton::CreateImplementation()
{
    auto* factory = Factory();
    if (!factory)
        return;
    if (!imp)
        imp = factory->CreateMenuPanelButtonControlImp(this);
    if (!core)
        core = factory->CreateMenuPanelButtonCoreImp(this);
}

void BRMenuPanelButton::SetMenu(BRMenu& newMenu, unsigned char owns)
{
    // An owned menu that is replaced would otherwise be lost.
    if (ownsMenu == 1 && menu && menu != &newMenu)
        delete menu;
    menu = &newMenu;
    ownsMenu = owns;
    if (core)
        core->SetMenu(newMenu);
    newMenu.SetContextual(1);
}

unsigned long BRMenuPanelButton::GetMenuValueID()
{
    // 0 stands for no choice, which is why SetMenuValueByID refuses it.
    return core ? core->GetMenuValueID() : 0;
}

BRCommand BRMenuPanelButton::GetMenuValueCommand()
{
    return core ? core->GetMenuValueCommand() : BRCommand();
}

void BRMenuPanelButton::SetMenuValueByID(unsigned long const& id, unsigned char notify)
{
    if (!menu || id == 0)
        return;
    // The id is not looked up in the menu here. With notify 1 the change is reported even if the
    // same item was chosen before.
    if (core)
        core->SetSelectedItemID(id);
    if (notify == 1)
        ValueChanged();
}

bool BRMenuPanelButton::AppendAMenuItem(BRMenuItem& item)
{
    return menu && menu->AppendAMenuItem(item);
}

bool BRMenuPanelButton::InsertAMenuItem(BRMenuItem& item, long index)
{
    // A negative index inserts at the front: -3 becomes 0. Converted without this test it would
    // turn into a huge unsigned number.
    return menu && menu->InsertAMenuItem(item, index < 0 ? 0 : static_cast<unsigned long>(index));
}

bool BRMenuPanelButton::DeleteAMenuItem(long index)
{
    return menu && menu->DeleteAMenuItem(index);
}

void BRMenuPanelButton::DeleteAllMenuItems()
{
    if (menu)
        menu->DeleteAllMenuItems();
}

void BRMenuPanelButton::EnableMenuItem(unsigned long id)
{
    // Without a menu this and the item methods below do nothing, and the questions among them
    // answer false.
    if (menu)
        menu->EnableMenuItem(id, 1);
}

void BRMenuPanelButton::EnableMenuItem(BRCommand const& command)
{
    if (menu)
        menu->EnableMenuItem(command, 1);
}

void BRMenuPanelButton::DisableMenuItem(unsigned long id)
{
    if (menu)
        menu->DisableMenuItem(id, 1);
}

void BRMenuPanelButton::DisableMenuItem(BRCommand const& command)
{
    if (menu)
        menu->DisableMenuItem(command, 1);
}

void BRMenuPanelButton::CheckMenuItem(unsigned long id)
{
    if (menu)
        menu->CheckMenuItem(id, 1);
}

void BRMenuPanelButton::CheckMenuItem(BRCommand const& command)
{
    if (menu)
        menu->CheckMenuItem(command, 1);
}

void BRMenuPanelButton::UncheckMenuItem(unsigned long id)
{
    if (menu)
        menu->UncheckMenuItem(id, 1);
}

void BRMenuPanelButton::UncheckMenuItem(BRCommand const& command)
{
    if (menu)
        menu->UncheckMenuItem(command, 1);
}

bool BRMenuPanelButton::IsMenuItemChecked(unsigned long id)
{
    return menu && menu->IsMenuItemChecked(id, 1);
}

bool BRMenuPanelButton::IsMenuItemChecked(BRCommand const& command)
{
    return menu && menu->IsMenuItemChecked(command, 1);
}

void BRMenuPanelButton::PrepareMenu()
{
    // The button is the sender, so a listener has to listen to the button rather than to the menu.
    SendAMessage(BRMenu::kMenuPreparingMessage, nullptr);
}

BRColourButton::BRColourButton(BRRect const& bounds, BRWindow& window, unsigned char s)
    : BRPanelButton(bounds, kBRPanelButtonNormal, "", window, s)
{
    typeName = "colourbtn";
    SetMinimumSize(BRPoint{1, 1});
    // The button listens to itself to hear of its own changes of size, which ReceiveAMessage turns
    // into a new swatch.
    ListenTo(this);
    // The swatch shows from the start, not only after the first change of size.
    UpdateImage();
}

void BRColourButton::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    // Both tests matter: a bounds message from another sender goes on to the base class like other
    // messages.
    if (message.GetID() == kBoundsChangedMessage && sender == this)
        UpdateImage();
    else
        BRPanelButton::ReceiveAMessage(sender, message);
}

void BRColourButton::Action()
{
    // The picker comes first, so listeners to the action message read the new colour. If the
    // picker gives no colour, the action message is still sent, with the colour unchanged.
    HandleClick();
    SendAMessage(kBRControlActionMessage, nullptr);
}

void BRColourButton::HandleClick()
{
    BRColourPicker picker;
    BRColour current = colour;
    // Without a window the picker does not open. An accepted colour is set with notification, so
    // its change is reported before the action message.
    if (owningWindow && picker.Show(*owningWindow, current))
        SetColour(picker.GetNewColour(), 1);
}

void BRColourButton::SetColour(BRColour const& c, unsigned char notify)
{
    // Stored before UpdateImage, which fills the swatch from this field. The old colour is not
    // compared, so setting the same one again also notifies.
    colour = c;
    UpdateImage();
    if (notify == 1)
        ValueChanged();
}

void BRColourButton::UpdateImage()
{
    long const inset = BRSingleton<BRMetrics>::GetInstance()->GetMetric(kSwatchInsetMetric, 0);
    // At least 1, so that the swatch is never made with an empty side.
    long const w = std::max(GetWidth(), 1L);
    long const h = std::max(GetHeight(), 1L);
    // The inset is taken from both sides, and left out where it would use up the whole side. With
    // an inset of 4, a width of 40 gives 32, while a width of 8 stays 8.
    long const sw = 2 * inset < w ? w - 2 * inset : w;
    long const sh = 2 * inset < h ? h - 2 * inset : h;
    // Made writable so that it can be filled, and locked only afterwards. The image list keeps a
    // copy, so this one may end with the method.
    BRBitmap swatch(static_cast<unsigned long>(sw), static_cast<unsigned long>(sh), 0);
    swatch.FillEntireBitmap(colour);
    swatch.MakeReadOnly();
    SetImage(swatch);
    RequestRedraw();
}

std::string BRColourButton::DragText(BRColour const& c)
{
    // The channels are bytes but are written as numbers: opaque red gives "rgba: 255, 0, 0, 255".
    return "rgba: " + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) +
           ", " + std::to_string(c.alpha);
}

void BRColourButton::DragShouldStart(BRDragStartInfo& info)
{
    BRDragObject drag;
    drag.AddStandardText(DragText(colour));
    // DragDropped reads the bytes back in this same order.
    unsigned char const bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    drag.AddData(kColourDragType, bytes, sizeof bytes);
    drag.allowedActions = kBRDragActionCopy;
    BRBitmap image(16, 16, 0);
    image.FillEntireBitmap(BRColour{0, 0, 0, 255});
    // Right and bottom are exclusive, so 14 by 14 pixels take the colour and a black edge one
    // pixel wide remains. The point 8, 8 below is the middle of the image.
    image.FillRect(BRRect{1, 1, 15, 15}, colour);
    drag.SetDragImage(image, BRPoint{8, 8});
    BRSingleton<BRDragManager>::GetInstance()->StartDrag(info, drag);
}

void BRColourButton::DragEntered(BRDragDropEvent& event)
{
    BRPanelButton::DragEntered(event);
    if (event.dragObject.DoYouHaveThisType(kColourDragType))
    {
        // Set after the base call, so that the base class cannot undo it. Only the type is looked
        // at here; the size is checked at the drop.
        event.accepted = 1;
        ShowDragHighlight();
    }
}

void BRColourButton::DragWithin(BRDragDropEvent& event)
{
    BRPanelButton::DragWithin(event);
    // Accepts again while the drag moves; the highlight was already switched on when it entered.
    if (event.dragObject.DoYouHaveThisType(kColourDragType))
        event.accepted = 1;
}

void BRColourButton::DragDropped(BRDragDropEvent& event)
{
    BRPanelButton::DragDropped(event);
    unsigned char bytes[4];
    // CopyData is not told how large the buffer is, so the size must be known to be four bytes
    // before it runs. A drop of another size, or one that cannot be copied, leaves the colour
    // alone and reports no action.
    if (event.dragObject.GetDataSize(kColourDragType) != sizeof bytes ||
        !event.dragObject.CopyData(kColourDragType, bytes))
        return;
    // Notifies as a choice in the picker does, but sends no action message, since nothing was
    // pressed.
    SetColour(BRColour{bytes[0], bytes[1], bytes[2], bytes[3]}, 1);
    event.dragObject.SetDragActionsPerformed(kBRDragActionCopy);
}

} // namespace Brumm
