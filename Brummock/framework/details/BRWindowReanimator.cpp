/*
 * Turns parsed window descriptions into window settings and live controls. A build fetches the
 * file's tree, finds the window element in it, points gCurrentWindow at the receiving window and
 * calls the element's CreateControls. The builder installed by the constructor hands control
 * elements to CreateControlFromObject, which picks a creator by type code; the creators finish
 * through Made. The builder receives nothing but the element, so the window, the embed target and
 * the tree travel in shared state that is set before a build. A second build started inside the
 * first would overwrite that state.
 */
#include "Brummock/framework/details/BRWindowReanimator.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRBitmapCanvas.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREditText.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRPopupList.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRURLStaticText.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRGUIObjects.h"
#include "Brummock/framework/details/BRGUIParserManager.h"

namespace Brumm::details
{

BRWindow* gCurrentWindow = nullptr;

// Created on the first call and never deleted, which keeps the this pointer captured by the
// builder valid until the process ends.
BRWindowReanimator* BRWindowReanimator::Instance()
{
    static BRWindowReanimator* instance = new BRWindowReanimator;
    return instance;
}

// The constructor is private, so the builder is installed by the first Instance call. Code that
// creates controls from elements without going through Instance first would find this builder not
// yet set.
BRWindowReanimator::BRWindowReanimator()
{
    BRGUIControlObject::SetBuilder([this](BRGUIControlObject const& element)
                                   { CreateControlFromObject(element); });
}

BRWindowReanimator::~BRWindowReanimator() = default;

// The application's name serves as the resource group. The id is also remembered in currentTree,
// even when it is 0, because CreatePopupList needs the tree again later to find its menu. A call
// from GetWindowInfoFromFile therefore changes currentTree as well.
unsigned long BRWindowReanimator::TreeFor(std::string const& guiFile)
{
    std::string const group = BRSingleton<BRApplication>::GetInstance()->GetApplicationName();
    currentTree = BRGUIParserManager::Instance()->CreateTreeFromFile(group, guiFile);
    return currentTree;
}

bool BRWindowReanimator::GetWindowInfoFromFile(std::string const& guiFile, std::string const& windowName,
                                               BRWindowType& type, unsigned long& attributes, BRRect& bounds,
                                               std::string& title)
{
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    if (tree == 0 || !BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) || !element)
        return false;
    // An unlisted type still counts as success: the caller gets kBRWindowTypeNone with no
    // attributes from the switch, but also the bounds and title, and the answer is true.
    switch (element->type)
    {
    case 1:
        type = kBRThemedDocumentWindow;
        attributes = kBRWindowCollapseBox | kBRWindowCloseBox;
        break;
    case 2:
        type = kBRMovableModalWindow;
        attributes = 0;
        break;
    case 3:
        type = kBRFloatingWindow;
        attributes = kBRWindowCloseBox | kBRWindowThemeBackground;
        break;
    default:
        type = kBRWindowTypeNone;
        attributes = 0;
        break;
    }
    // Must follow the switch, whose cases assign the attributes outright and would wipe the bit. A
    // resizeable element of type 2 ends with kBRWindowResizable alone, one of type 1 with the
    // collapse box, close box and resizable bits together.
    if (element->resizeable)
        attributes |= kBRWindowResizable;
    bounds = element->bounds;
    title = element->title;
    return true;
}

bool BRWindowReanimator::CreateWindowControlsFromFile(std::string const& guiFile,
                                                      std::string const& windowName, BRWindow* window)
{
    // Clears the embed state first, so that the controls of this build go straight into the window
    // and not into a container.
    embedding = 0;
    embedTarget = nullptr;
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    if (tree == 0 || !BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) || !element)
    {
        gCurrentWindow = nullptr;
        return false;
    }
    gCurrentWindow = window;
    bool const answer = element->CreateControls();
    // Resetting the pointer ends the build: CreateControlFromObject ignores elements that arrive
    // while it is null, and no pointer to a window that may be destroyed later stays behind.
    gCurrentWindow = nullptr;
    return answer;
}

// Same path as CreateWindowControlsFromFile, except that the window is taken from the target and
// SetupCommonControlAttributes puts the controls into that target.
bool BRWindowReanimator::CreateAndEmbedControlsFromFile(std::string const& guiFile,
                                                        std::string const& windowName, BRControl* target)
{
    embedding = 1;
    embedTarget = target;
    bool answer = false;
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    // The order of the tests matters: the target is checked before it is asked for its window. A
    // failed test does not return early but falls through to the reset below, so the embed state
    // and gCurrentWindow are cleared on failure too.
    if (tree != 0 && BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) && element &&
        target && target->GetOwningWindow())
    {
        gCurrentWindow = target->GetOwningWindow();
        answer = element->CreateControls();
    }
    embedding = 0;
    embedTarget = nullptr;
    gCurrentWindow = nullptr;
    return answer;
}

void BRWindowReanimator::ReleaseFile(std::string const& guiFile)
{
    BRGUIParserManager::Instance()->DestroyTree(guiFile);
}

// Looks the element's type code up in a table and calls the matching member function. Codes
// without a row, such as 5, 8 or 23, create nothing and raise no error; codes 7, 21 and 22 have
// rows, but their creators just answer false. A new kind needs both a creator and a row here.
void BRWindowReanimator::CreateControlFromObject(BRGUIControlObject const& element)
{
    if (!gCurrentWindow)
        return;
    // Taken once as a reference, since the creators need a window that exists; the null test above
    // makes this valid.
    BRWindow& window = *gCurrentWindow;
    using Creator = bool (BRWindowReanimator::*)(BRGUIControlObject const&, BRWindow&);
    // By the type code the reader gives each kind.
    static std::pair<long, Creator> const creators[] = {
        {1, &BRWindowReanimator::CreatePushButton},      {2, &BRWindowReanimator::CreateEditText},
        {3, &BRWindowReanimator::CreateStaticText},      {4, &BRWindowReanimator::CreateRadioButton},
        {6, &BRWindowReanimator::CreateCheckBox},        {7, &BRWindowReanimator::CreateTabs},
        {9, &BRWindowReanimator::CreatePicture},         {10, &BRWindowReanimator::CreateSlider},
        {11, &BRWindowReanimator::CreateGroupBox},       {12, &BRWindowReanimator::CreatePopupList},
        {13, &BRWindowReanimator::CreateProgressBar},    {14, &BRWindowReanimator::CreateSeparatorLine},
        {15, &BRWindowReanimator::CreateUserRect},       {16, &BRWindowReanimator::CreateList1D},
        {17, &BRWindowReanimator::CreateListHierarchic}, {18, &BRWindowReanimator::CreateDisclosureTriangle},
        {19, &BRWindowReanimator::CreatePanelButton},    {20, &BRWindowReanimator::CreateColourButton},
        {21, &BRWindowReanimator::CreateUpDownArrows},   {22, &BRWindowReanimator::CreateImageWell},
        {24, &BRWindowReanimator::CreateURLStaticText},
    };
    for (auto const& [code, create] : creators)
        if (code == element.typeCode)
        {
            (this->*create)(element, window);
            // Codes are unique in the table, so the search can stop at the first match.
            return;
        }
}

void BRWindowReanimator::SetupCommonControlAttributes(BRGUIControlObject const& element, BRControl* control)
{
    if (!control)
        return;
    control->SetSignature(element.signature);
    control->SetTooltip(element.tooltip);
    // Both tests are needed: the flag is set even when CreateAndEmbedControlsFromFile was given a
    // null target.
    if (embedding && embedTarget)
        control->SetContainer(embedTarget);
    // Widgets start out visible, as WidgetParams sets it, so just the hidden ones need a call.
    if (!element.visible)
        control->Hide();
}

// The embedding step of SetupCommonControlAttributes on its own, for a control that has no
// description element to take a signature or tooltip from.
void BRWindowReanimator::HandleEmbedding(BRControl* control)
{
    if (embedding && embedTarget && control)
        control->SetContainer(embedTarget);
}

// Last step of the creators. A plain new throws instead of giving null, so a creator that gets
// this far answers true. The reanimator keeps no pointer to the control afterwards.
bool BRWindowReanimator::Made(BRGUIControlObject const& element, BRControl* control)
{
    SetupCommonControlAttributes(element, control);
    return control != nullptr;
}

bool BRWindowReanimator::CreatePushButton(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRPushButton(e.bounds, e.title, window, e.small));
}

bool BRWindowReanimator::CreateEditText(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BREditText(e.bounds, e.title, window, e.small));
}

bool BRWindowReanimator::CreateStaticText(BRGUIControlObject const& e, BRWindow& window)
{
    auto* text = new BRStaticText(e.bounds, e.title, window, e.small);
    SetupTextFont(e, *text);
    return Made(e, text);
}

// Small texts move up by two font types: 1 becomes 3 and 2 becomes 4. Other types pass through
// unchanged, so a small text of type 3 stays 3 and is not shifted twice.
void BRWindowReanimator::SetupTextFont(BRGUIControlObject const& e, BRControl& text)
{
    text.SetFontAlignment(static_cast<unsigned long>(e.fontAlignment));
    BRControlFontType type = static_cast<BRControlFontType>(e.fontType);
    // The small variants of the normal and emphasised fonts.
    if (e.small && (type == 1 || type == 2))
        type += 2;
    text.SetFontType(type);
}

bool BRWindowReanimator::CreateURLStaticText(BRGUIControlObject const& e, BRWindow& window)
{
    auto* link = new BRURLStaticText(e.bounds, e.title, e.url.empty() ? e.title : e.url, window, e.small);
    SetupTextFont(e, *link);
    return Made(e, link);
}

bool BRWindowReanimator::CreateRadioButton(BRGUIControlObject const& e, BRWindow& window)
{
    unsigned long group = static_cast<unsigned long>(e.radioButtonGroup);
    return Made(e, new BRRadioButton(e.bounds, e.title, e.initialValue, group, window, e.small));
}

bool BRWindowReanimator::CreateCheckBox(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRCheckBox(e.bounds, e.title, e.initialValue, window, e.small));
}

bool BRWindowReanimator::CreatePicture(BRGUIControlObject const& e, BRWindow& window)
{
    auto* picture = new BRPicture(e.bounds, window);
    // The answer is true whatever becomes of the image, as SetImage is not checked.
    Made(e, picture);
    picture->SetImage(std::string(), e.imageName);
    return true;
}

bool BRWindowReanimator::CreateSlider(BRGUIControlObject const& e, BRWindow& window)
{
    // One number in the description gives two arguments: a tick count of 0 turns ticks off, while
    // 5 passes the flag 1 and the count 5.
    unsigned char const hasTicks = e.sliderTickCount != 0 ? 1 : 0;
    return Made(e, new BRSlider(e.bounds, e.minimumValue, e.maximumValue, e.initialValue, hasTicks,
                                static_cast<unsigned long>(e.sliderTickCount), e.sliderOrientation, window,
                                e.small));
}

bool BRWindowReanimator::CreateGroupBox(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRPrimaryGroup(e.bounds, e.title, window, e.small));
}

bool BRWindowReanimator::CreatePopupList(BRGUIControlObject const& e, BRWindow& window)
{
    // The tree is looked up before the control is made, so without a tree no empty list is left in
    // the window.
    BRGUITree* tree = currentTree ? BRGUIParserManager::Instance()->FindTree(currentTree) : nullptr;
    if (!tree)
        return false;
    auto* list = new BRPopupList(e.bounds, std::vector<BRPopupListItem>(), window, e.small);
    // Has to come before the menu search, because this call gives the list the element's
    // signature, and FindMenu searches by that signature. Without a matching menu the list stays
    // empty and the answer is still true.
    Made(e, list);
    if (BRGUIMenuObject* menu = tree->FindMenu(list->GetSignature()))
    {
        std::vector<BRMenuItem> menuItems;
        menu->GetMenuItems(menuItems);
        std::vector<BRPopupListItem> items;
        ConvertMenuItemsToPopupListItems(menuItems, items);
        for (BRPopupListItem& item : items)
            list->AppendAnItem(item);
    }
    return true;
}

bool BRWindowReanimator::CreateProgressBar(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e,
                new BRProgressBar(e.bounds, e.minimumValue, e.maximumValue, e.initialValue, window, e.small));
}

bool BRWindowReanimator::CreateSeparatorLine(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRSeparatorLine(e.bounds, window, e.small));
}

bool BRWindowReanimator::CreateUserRect(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRPane(e.bounds, window, e.small));
}

bool BRWindowReanimator::CreateList1D(BRGUIControlObject const& e, BRWindow& window)
{
    BRRect bounds = e.bounds;
    // A list type of 0 stands for unspecified here and becomes 1; a type of 3 stays 3.
    auto const type = static_cast<BRListColumnType>(e.listType == 0 ? 1 : e.listType);
    return Made(e, new BR1DList(bounds, type, window, e.small));
}

// The column type is fixed to text; the element's listType is not consulted, unlike in
// CreateList1D.
bool BRWindowReanimator::CreateListHierarchic(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BR1DHierarchicList(e.bounds, kBRTextListColumn, window, e.small));
}

bool BRWindowReanimator::CreateDisclosureTriangle(BRGUIControlObject const& e, BRWindow& window)
{
    // Squeezes the long initial value to 0 or 1 before it narrows, so that 256 gives 1 and does
    // not lose its set bit.
    return Made(e, new BRDisclosureTriangle(e.bounds, e.initialValue != 0 ? 1 : 0, window, e.small));
}

bool BRWindowReanimator::CreatePanelButton(BRGUIControlObject const& e, BRWindow& window)
{
    auto const behaviour = static_cast<BRPanelButtonBehaviour>(e.panelButtonBehaviour);
    return Made(e, new BRPanelButton(e.bounds, behaviour, e.title, window, e.small));
}

bool BRWindowReanimator::CreateColourButton(BRGUIControlObject const& e, BRWindow& window)
{
    return Made(e, new BRColourButton(e.bounds, window, e.small));
}

// Carries over the text alone, in menu order. It appends without clearing, so items already in the
// target vector stay in front.
void BRWindowReanimator::ConvertMenuItemsToPopupListItems(std::vector<BRMenuItem>& menuItems,
                                                          std::vector<BRPopupListItem>& items)
{
    for (BRMenuItem const& item : menuItems)
        items.emplace_back(item.GetText());
}

} // namespace Brumm::details
