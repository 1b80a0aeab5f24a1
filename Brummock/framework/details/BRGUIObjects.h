#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace Brumm
{
class BRMenuItem;
}

namespace Brumm::details
{

enum : unsigned long
{
    kGUITreeKind = 1,
    kGUIWindowKind = 2,
    kGUIControlKind = 3,
    kGUIMenuKind = 5,
    kGUIMenuItemKind = 6
};

// A node of a description tree read from a ".gui" file. The parent owns its children.
class BRGUIBaseObject
{
public:
    explicit BRGUIBaseObject(unsigned long kind);
    BRGUIBaseObject(BRGUIBaseObject const&) = delete;
    BRGUIBaseObject& operator=(BRGUIBaseObject const&) = delete;
    virtual ~BRGUIBaseObject();

    // Null is ignored; children keep the order they were added in (file order).
    void AddChild(BRGUIBaseObject* child);
    // The first child for null, else the sibling after `previous`.
    BRGUIBaseObject* GetNextChild(BRGUIBaseObject* previous) const;
    bool DoYouHaveChildren() const { return firstChild != nullptr; }
    void AppendToList(BRGUIBaseObject* previous);
    void RemoveFromList();
    void RemoveChild(BRGUIBaseObject* child);
    void DestroyChildren();

    unsigned long kind;
    BRGUIBaseObject* previousSibling = nullptr;
    BRGUIBaseObject* nextSibling = nullptr;
    BRGUIBaseObject* parent = nullptr;
    BRGUIBaseObject* firstChild = nullptr;
    BRGUIBaseObject* lastChild = nullptr;
};

class BRGUIWindowObject;
class BRGUIMenuObject;

// The root of one file's descriptions.
class BRGUITree : public BRGUIBaseObject
{
public:
    explicit BRGUITree(std::string fileName);

    bool IsThisYou(unsigned long treeID) const { return id == treeID; }
    bool IsThisYouByName(std::string const& fileName) const { return name == fileName; }
    bool IsThisYou(std::string const& text) const { return second == text; }
    BRGUIWindowObject* FindWindow(std::string const& windowName) const;
    BRGUIMenuObject* FindMenu(BRSignature signature) const;

    unsigned long id = 0;
    std::string name;
    std::string second;
};

class BRGUIWindowObject : public BRGUIBaseObject
{
public:
    BRGUIWindowObject();

    bool ParseWindowTag(char const** attributes);
    bool ParseTitleTag(char const* text, int length);
    bool ParseBoundsTag(char const** attributes);
    bool ParseIsResizeableTag(char const* text, int length);
    bool IsThisYou(std::string const& windowName) const { return name == windowName; }
    void GetName(std::string& out) const { out = name; }
    void GetWindowTitle(std::string& out) const { out = title; }
    // Builds each control description in order; false when there is none or one fails.
    bool CreateControls();

    std::string name = "$!!!###INVALID###!!!$";
    long type = 0;
    std::string title;
    BRRect bounds{0, 0, 0, 0};
    unsigned char resizeable = 0;
};

class BRGUIControlObject : public BRGUIBaseObject
{
public:
    // Turns the framework's debug messages on, so that description errors show.
    BRGUIControlObject();

    bool ParseControlTag(char const** attributes);
    // Attribute errors are only reported: the panel stays.
    bool ParseTabPanelTag(char const** attributes);
    bool ParseSignatureTag(char const** attributes);
    bool ParseBoundsTag(char const** attributes);
    bool ParseFontTag(char const** attributes);
    bool ParsePopupMenuIdentifierTag(char const** attributes);

    bool ParseTitleTag(char const* text, int length);
    bool ParseTooltipTag(char const* text, int length);
    bool ParseInitialValueTag(char const* text, int length);
    bool ParseMinimumValueTag(char const* text, int length);
    bool ParseMaximumValueTag(char const* text, int length);
    bool ParseRadioButtonGroupTag(char const* text, int length);
    bool ParseNumTabPanelsTag(char const* text, int length);
    bool ParseSliderOrientationTag(char const* text, int length);
    bool ParseSliderNumTicksTag(char const* text, int length);
    bool ParseIsVisibleTag(char const* text, int length);
    bool ParseIsActiveTag(char const* text, int length);
    bool ParseIsDefaultTag(char const* text, int length);
    bool ParseIsLiveTag(char const* text, int length);
    bool ParseIsSmallTag(char const* text, int length);
    bool ParsePanelButtonBehaviourTag(char const* text, int length);
    bool ParsePanelButtonHasMenuTag(char const* text, int length);
    bool ParsePanelButtonMenuOrientationTag(char const* text, int length);
    bool ParsePanelButtonBevelSizeTag(char const* text, int length);
    bool ParseListTypeTag(char const* text, int length);
    bool ParseImageNameTag(char const* text, int length);
    bool ParseURL(char const* text, int length);

    bool IsThisYou(BRSignature s) const { return s == signature; }
    bool AppendTabPanelName(std::string const& panelName);
    // Numbers start at 1.
    bool GetTabPanelName(unsigned long number, std::string& out) const;
    // Has the window builder make the control, then its own children.
    bool CreateYourself();

    // The window builder that makes native controls from descriptions; none until windows exist.
    using Builder = std::function<void(BRGUIControlObject const&)>;
    static void SetBuilder(Builder builder);

    long typeCode = 0;
    BRSignature signature{0, 0};
    std::string title;
    BRRect bounds{0, 0, 0, 0};
    long minimumValue = 0;
    long maximumValue = 0;
    long initialValue = 0;
    long numTabPanels = 0;
    unsigned char visible = 1;
    unsigned char active = 1;
    unsigned char isDefault = 0;
    std::string tooltip;
    long radioButtonGroup = 0;
    long fontAlignment = 1;
    long fontType = 1;
    BRSignature popupMenu{0, 0};
    unsigned char live = 0;
    std::string imageName;
    unsigned char small = 0;
    long tabPanelIndex = 0;
    std::vector<std::string> tabPanelNames;
    unsigned char sliderOrientation = 0;
    unsigned char sliderHasTicks = 0;
    long sliderTickCount = 0;
    unsigned char panelButtonBehaviour = 0;
    unsigned char panelButtonHasMenu = 0;
    unsigned char panelButtonMenuOrientation = 0;
    unsigned char panelButtonBevelSize = 0;
    long listType = 1;
    std::string url;
};

class BRGUIMenuObject : public BRGUIBaseObject
{
public:
    BRGUIMenuObject();

    bool ParseMenuTag(char const** attributes);
    bool ParseMenuItemTag(char const** attributes);
    bool IsThisYou(BRSignature s) const { return s == signature; }
    // One item per item description, in file order, appended to `out`.
    bool GetMenuItems(std::vector<BRMenuItem>& out) const;

    BRSignature signature{0, 0};
    std::string title;
};

class BRGUIMenuItemObject : public BRGUIBaseObject
{
public:
    BRGUIMenuItemObject();

    // Nothing is kept unless every attribute was recognised.
    bool ParseMenuItemTag(char const** attributes);
    void SetText(std::string const& newText) { text = newText; }
    void GetText(std::string& out) const { out = text; }
    // The item carries a command only when both parts are non-zero.
    bool HasCommand() const { return commandCode != 0 && commandID != 0; }
    // The text and, when it has one, the command; the keyboard equivalent stays here.
    bool GetAsMenuItem(BRMenuItem& item) const;

    std::string text = "!!!###INVALID###!!!";
    unsigned long commandCode = 0;
    long commandID = 0;
    unsigned char hasEquivalent = 0;
    char equivalent = 0;
};

// The value readers the parser shares.
unsigned long GUICountAttributes(char const** attributes);
bool GUIParseBoundsElement(char const** attributes, BRRect& bounds);
bool GUIParseSignatureElement(char const** attributes, BRSignature& signature);
bool GUIGetSInt32(char const* text, int length, long& value);
bool GUIGetFloat32(char const* text, int length, float& value);
bool GUIGetBool(char const* text, int length, unsigned char& value);

} // namespace Brumm::details
