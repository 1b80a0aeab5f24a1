/*
 * Reads .gui XML files into trees of description objects and keeps each finished tree under a
 * numeric id. CreateTreeFromFile loads the bytes, CreateTreeFromBuffer runs expat over them, and
 * expat calls the three handlers at the end. These handlers share a state integer, which names the
 * property whose text comes next or records a failure, and the manager's stack, whose top object
 * receives attributes and text. Opening tags push an object or pick a state, text goes to a
 * setter, and closing tags pop and reset. A failed state lasts until the parse ends, and then the
 * whole tree is dropped and the caller gets 0.
 */
#include "Brummock/framework/details/BRGUIParserManager.h"

#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/BRUtilities.h"

#include <expat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Brumm::details
{

namespace
{

// Pairs the value of an element's name attribute with the state that routes the element's text to
// its setter.
struct PropertyName
{
    char const* name;
    int state;
};

// A new property needs a row in the table for its element, plus a case in ApplyToControl or a
// branch for windows in GUICharacterDataHandler. The tables are separate, so a bool element named
// "title" is refused.
PropertyName const stringProperties[] = {
    {"title", kGUIStateTitle},
    {"tooltip", kGUIStateTooltip},
    {"sliderOrientation", kGUIStateSliderOrientation},
    {"panelButtonBehaviour", kGUIStatePanelButtonBehaviour},
    {"panelButtonMenuOrientation", kGUIStatePanelButtonMenuOrientation},
    {"panelButtonBevelSize", kGUIStatePanelButtonBevelSize},
    {"imageName", kGUIStateImageName},
    {"url", kGUIStateURL},
};

PropertyName const intProperties[] = {
    {"initialValue", kGUIStateInitialValue}, {"minimumValue", kGUIStateMinimumValue},
    {"maximumValue", kGUIStateMaximumValue}, {"radioButtonGroup", kGUIStateRadioButtonGroup},
    {"numPanels", kGUIStateNumPanels},       {"numSliderTicks", kGUIStateNumSliderTicks},
    {"listType", kGUIStateListType},
};

PropertyName const boolProperties[] = {
    {"isVisible", kGUIStateIsVisible},
    {"isActive", kGUIStateIsActive},
    {"isDefault", kGUIStateIsDefault},
    {"isLive", kGUIStateIsLive},
    {"panelButtonHasMenu", kGUIStatePanelButtonHasMenu},
    {"isResizeable", kGUIStateIsResizeable},
    {"isSmall", kGUIStateIsSmall},
};

// Looks only at the first attribute pair, which must be name="...". With name="numPanels" in an
// int element, state becomes kGUIStateNumPanels and the text that follows reaches
// ParseNumTabPanelsTag. The array is taken by reference so that its length N is known to the loop.
template <std::size_t N>
bool SelectProperty(char const** attributes, int& state, PropertyName const (&names)[N], char const* heading)
{
    if (GUICountAttributes(attributes) < 1)
    {
        BRPrintDebugMessage(heading, "Missing attribute.");
        state = kGUIStateFailed;
        return false;
    }
    if (std::strcmp(attributes[0], "name") == 0)
        for (PropertyName const& p : names)
            if (std::strcmp(attributes[1], p.name) == 0)
            {
                state = p.state;
                return true;
            }
    BRPrintDebugMessage(heading, "Unrecognised attribute.");
    state = kGUIStateFailed;
    return false;
}

bool Is(char const* a, char const* b)
{
    return std::strcmp(a, b) == 0;
}

// The kind is tested before the cast, because typeCode exists only in control objects. Null gives
// false.
bool IsControlOfType(BRGUIBaseObject const* object, long type)
{
    return object && object->kind == kGUIControlKind &&
           static_cast<BRGUIControlObject const*>(object)->typeCode == type;
}

// A control's value setter for each value state.
bool ApplyToControl(BRGUIControlObject& c, int state, char const* t, int n)
{
    switch (state)
    {
    case kGUIStateTitle:
        return c.ParseTitleTag(t, n);
    case kGUIStateInitialValue:
        return c.ParseInitialValueTag(t, n);
    case kGUIStateMaximumValue:
        return c.ParseMaximumValueTag(t, n);
    case kGUIStateMinimumValue:
        return c.ParseMinimumValueTag(t, n);
    case kGUIStateIsVisible:
        return c.ParseIsVisibleTag(t, n);
    case kGUIStateIsActive:
        return c.ParseIsActiveTag(t, n);
    case kGUIStateIsDefault:
        return c.ParseIsDefaultTag(t, n);
    case kGUIStateTooltip:
        return c.ParseTooltipTag(t, n);
    case kGUIStateRadioButtonGroup:
        return c.ParseRadioButtonGroupTag(t, n);
    case kGUIStateNumPanels:
        return c.ParseNumTabPanelsTag(t, n);
    case kGUIStateSliderOrientation:
        return c.ParseSliderOrientationTag(t, n);
    case kGUIStateNumSliderTicks:
        return c.ParseSliderNumTicksTag(t, n);
    case kGUIStateIsLive:
        return c.ParseIsLiveTag(t, n);
    case kGUIStatePanelButtonBehaviour:
        return c.ParsePanelButtonBehaviourTag(t, n);
    case kGUIStatePanelButtonHasMenu:
        return c.ParsePanelButtonHasMenuTag(t, n);
    case kGUIStatePanelButtonMenuOrientation:
        return c.ParsePanelButtonMenuOrientationTag(t, n);
    case kGUIStatePanelButtonBevelSize:
        return c.ParsePanelButtonBevelSizeTag(t, n);
    case kGUIStateListType:
        return c.ParseListTypeTag(t, n);
    case kGUIStateImageName:
        return c.ParseImageNameTag(t, n);
    case kGUIStateIsSmall:
        return c.ParseIsSmallTag(t, n);
    case kGUIStateURL:
        return c.ParseURL(t, n);
    // kGUIStateIsResizeable ends here too, since it applies to windows; the text handler filters
    // it out before calling.
    default:
        return false;
    }
}

} // namespace

// Created on first use and not destroyed at exit. The expat handlers reach the manager through
// this function, so a parse has to run on this same object for them to see its stack.
BRGUIParserManager* BRGUIParserManager::Instance()
{
    static BRGUIParserManager* manager = new BRGUIParserManager;
    return manager;
}

BRGUIParserManager::~BRGUIParserManager() = default;

// The kind field stands in for a runtime type check, so T must be the class that belongs to the
// kind asked for. An empty stack or another kind gives null, which the callers turn into a failed
// parse.
template <class T> T* BRGUIParserManager::TopAs(unsigned long kind) const
{
    BRGUIBaseObject* top = ParserStackTopObject();
    return top && top->kind == kind ? static_cast<T*>(top) : nullptr;
}

unsigned long BRGUIParserManager::CreateTreeFromFile(std::string const& group, std::string const& fileName)
{
    // A file already read is not read again. Only the file name is compared, not the group, so the
    // same name in another group returns the existing tree.
    if (BRGUITree* existing = FindTreeByName(fileName))
        return existing->id;
    std::string path;
    if (!BRResourceManager::Instance()->GetResourcePath(group, fileName, "gui", path))
    {
        BRPrintDebugMessage("BRGuiRef error", "Unable to find specified .gui file");
        return 0;
    }
    // Binary mode keeps the byte count from fread equal to the size from ftell; newline
    // translation could make the comparison below fail.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        BRPrintDebugMessage("BRGuiRef error", "Unable to open specified .gui file");
        return 0;
    }
    std::vector<char> bytes;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    long const length = read ? std::ftell(file) : -1;
    // ftell gives -1 on error, hence the lower bound. The upper bound is there because expat takes
    // the length as an int. The position must return to the start before reading.
    read = read && length >= 0 && length <= INT_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        bytes.resize(static_cast<std::size_t>(length));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    // Closed before the result is examined, so both outcomes release the file.
    std::fclose(file);
    if (!read)
        return 0;
    return CreateTreeFromBuffer(fileName, bytes.data(), bytes.size());
}

// Adds a new tree even when the name is already taken; only CreateTreeFromFile looks for an
// existing one. The stack is shared by all parses, so a second parse must not start while one is
// running.
unsigned long BRGUIParserManager::CreateTreeFromBuffer(std::string const& fileName, char const* bytes,
                                                       std::size_t length)
{
    if (length > INT_MAX)
        return 0;
    unsigned long const id = CreateNewTree(fileName);
    ParserStackClear();
    // The tree lies at the bottom of the stack before the first tag arrives, so windows and menus
    // find it as their parent.
    ParserStackPush(FindTree(id));

    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
    {
        DestroyTree(id);
        return 0;
    }
    int state = kGUIStateNormal;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, &GUIStartElement, &GUIEndElement);
    XML_SetCharacterDataHandler(parser, &GUICharacterDataHandler);
    // The final argument 1 says the whole document is in this one call. An empty buffer is
    // therefore an error, as it has no root element.
    bool const wellFormed = XML_Parse(parser, bytes, static_cast<int>(length), 1) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    // Nothing of a failed file stays, and the stack names nothing that is gone.
    ParserStackClear();
    // Two separate failures: the XML itself is malformed, or it is well formed but a handler
    // refused its content, which expat knows nothing about.
    if (!wellFormed || state == kGUIStateFailed)
    {
        DestroyTree(id);
        return 0;
    }
    return id;
}

// On false, window is null. On true it points into the tree, so it is valid only until that tree
// is destroyed.
bool BRGUIParserManager::GetWindow(unsigned long treeID, std::string const& windowName,
                                   BRGUIWindowObject*& window)
{
    window = nullptr;
    if (BRGUITree* tree = FindTree(treeID))
        window = tree->FindWindow(windowName);
    return window != nullptr;
}

BRGUITree* BRGUIParserManager::FindTree(unsigned long id) const
{
    for (auto const& tree : trees)
        if (tree->IsThisYou(id))
            return tree.get();
    return nullptr;
}

BRGUITree* BRGUIParserManager::FindTreeByName(std::string const& fileName) const
{
    for (auto const& tree : trees)
        if (tree->IsThisYouByName(fileName))
            return tree.get();
    return nullptr;
}

// Frees the tree, so pointers obtained from FindTree or GetWindow for it must no longer be used.
// Zero is the failure result of the create functions and is accepted here; an unknown id removes
// nothing.
void BRGUIParserManager::DestroyTree(unsigned long id)
{
    if (id == 0)
        return;
    trees.remove_if([id](std::unique_ptr<BRGUITree> const& tree) { return tree->IsThisYou(id); });
}

// Removes the first tree with this name. New trees are appended, so with duplicates that is the
// oldest one.
void BRGUIParserManager::DestroyTree(std::string const& fileName)
{
    if (BRGUITree* tree = FindTreeByName(fileName))
        DestroyTree(tree->id);
}

// The counter only goes up, so the id of a destroyed tree is not handed to a later one.
unsigned long BRGUIParserManager::CreateNewTree(std::string const& name)
{
    auto tree = std::make_unique<BRGUITree>(name);
    tree->id = ++treeCounter;
    trees.push_back(std::move(tree));
    return treeCounter;
}

// The stack does not own what it holds; the objects belong to the tree. The result is always true
// so that the CreateAndPush methods can return it as their own.
bool BRGUIParserManager::ParserStackPush(BRGUIBaseObject* object)
{
    stack.push_back(object);
    return true;
}

void BRGUIParserManager::ParserStackPop()
{
    if (!stack.empty())
        stack.pop_back();
}

BRGUIBaseObject* BRGUIParserManager::ParserStackTopObject() const
{
    return stack.empty() ? nullptr : stack.back();
}

void BRGUIParserManager::ParserStackClear()
{
    stack.clear();
}

// The tree itself must be on top, so a window inside another window or a menu is refused. The
// object joins the tree before anything else can fail, so destroying the tree also frees it.
bool BRGUIParserManager::CreateAndPushWindowOntoStack()
{
    auto* tree = TopAs<BRGUITree>(kGUITreeKind);
    if (!tree)
        return false;
    auto* window = new BRGUIWindowObject;
    tree->AddChild(window);
    return ParserStackPush(window);
}

bool BRGUIParserManager::CreateAndPushMenuOntoStack()
{
    auto* tree = TopAs<BRGUITree>(kGUITreeKind);
    if (!tree)
        return false;
    auto* menu = new BRGUIMenuObject;
    tree->AddChild(menu);
    return ParserStackPush(menu);
}

bool BRGUIParserManager::CreateAndPushControlOntoStack()
{
    BRGUIBaseObject* top = ParserStackTopObject();
    // Controls go into a window or into a control whose typeCode is 7 or 8; any other top object
    // fails the file. Elements named tabPanel come through here and follow the same rule.
    if (!top || !(top->kind == kGUIWindowKind || IsControlOfType(top, 7) || IsControlOfType(top, 8)))
        return false;
    auto* control = new BRGUIControlObject;
    top->AddChild(control);
    return ParserStackPush(control);
}

bool BRGUIParserManager::ParseWindowElement(char const** a)
{
    auto* w = TopAs<BRGUIWindowObject>(kGUIWindowKind);
    return w && w->ParseWindowTag(a);
}

bool BRGUIParserManager::ParseControlElement(char const** a)
{
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParseControlTag(a);
}

bool BRGUIParserManager::ParseMenuElement(char const** a)
{
    auto* m = TopAs<BRGUIMenuObject>(kGUIMenuKind);
    return m && m->ParseMenuTag(a);
}

// Works on the menu on top of the stack. Menu items are not pushed themselves, so their closing
// tag pops nothing.
bool BRGUIParserManager::ParseMenuItemElement(char const** a)
{
    auto* m = TopAs<BRGUIMenuObject>(kGUIMenuKind);
    return m && m->ParseMenuItemTag(a);
}

bool BRGUIParserManager::ParseFontElement(char const** a)
{
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParseFontTag(a);
}

bool BRGUIParserManager::ParsePopupMenuIdentifierElement(char const** a)
{
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParsePopupMenuIdentifierTag(a);
}

// Both windows and controls have bounds, so the top object decides which one gets them. Under a
// tree or a menu the element fails.
bool BRGUIParserManager::ParseBoundsElement(char const** a)
{
    if (auto* w = TopAs<BRGUIWindowObject>(kGUIWindowKind))
        return w->ParseBoundsTag(a);
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParseBoundsTag(a);
}

bool BRGUIParserManager::ParseSignatureElement(char const** a)
{
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParseSignatureTag(a);
}

bool BRGUIParserManager::ParseTabPanelElement(char const** a)
{
    auto* c = TopAs<BRGUIControlObject>(kGUIControlKind);
    return c && c->ParseTabPanelTag(a);
}

bool BRGUIParserManager::ParseStringElement(char const** a, int& state)
{
    return SelectProperty(a, state, stringProperties, "Error parsing String element");
}

bool BRGUIParserManager::ParseIntElement(char const** a, int& state)
{
    return SelectProperty(a, state, intProperties, "Error parsing Int element");
}

bool BRGUIParserManager::ParseBoolElement(char const** a, int& state)
{
    return SelectProperty(a, state, boolProperties, "Error parsing Bool element");
}

void GUIStartElement(void* data, char const* element, char const** attributes)
{
    int& state = *static_cast<int*>(data);
    // Expat goes on calling the handlers after a failure, so each one must leave a failed state
    // alone or a later tag would reset it.
    if (state == kGUIStateFailed)
        return;
    BRGUIParserManager* m = BRGUIParserManager::Instance();
    // Used by elements that are complete once their attributes are read. The string, int and bool
    // elements set state themselves, because it has to tell the text handler which property
    // follows.
    auto const verdict = [&state](bool ok) { state = ok ? kGUIStateNormal : kGUIStateFailed; };
    // The tree for the root was pushed before parsing. An element matching no name below is
    // likewise passed over without failing the file.
    if (Is(element, "gui"))
        return;
    // The push comes first because the parse step works on the top of the stack.
    if (Is(element, "window"))
        verdict(m->CreateAndPushWindowOntoStack() && m->ParseWindowElement(attributes));
    else if (Is(element, "control"))
        verdict(m->CreateAndPushControlOntoStack() && m->ParseControlElement(attributes));
    else if (Is(element, "menu"))
        verdict(m->CreateAndPushMenuOntoStack() && m->ParseMenuElement(attributes));
    else if (Is(element, "string"))
        m->ParseStringElement(attributes, state);
    else if (Is(element, "bounds"))
        verdict(m->ParseBoundsElement(attributes));
    else if (Is(element, "int"))
        m->ParseIntElement(attributes, state);
    else if (Is(element, "bool"))
        m->ParseBoolElement(attributes, state);
    else if (Is(element, "signature"))
        verdict(m->ParseSignatureElement(attributes));
    else if (Is(element, "font"))
        verdict(m->ParseFontElement(attributes));
    else if (Is(element, "menuItem"))
        verdict(m->ParseMenuItemElement(attributes));
    else if (Is(element, "popupMenu"))
        verdict(m->ParsePopupMenuIdentifierElement(attributes));
    else if (Is(element, "tabPanel"))
        verdict(m->CreateAndPushControlOntoStack() && m->ParseTabPanelElement(attributes));
}

void GUIEndElement(void* data, char const* element)
{
    int& state = *static_cast<int*>(data);
    if (state == kGUIStateFailed)
        return;
    // This list must match the elements that push in GUIStartElement; otherwise later tags would
    // be applied to the wrong object.
    if (Is(element, "window") || Is(element, "control") || Is(element, "menu") || Is(element, "tabPanel"))
        BRGUIParserManager::Instance()->ParserStackPop();
    // Without this, the whitespace after a closing tag would be taken as more text for the
    // property just read.
    state = kGUIStateNormal;
}

// For an int element named maximumValue holding 10, state is kGUIStateMaximumValue and text is
// "10" with length 2, which goes to ParseMaximumValueTag of the top control. Expat's text has no
// terminating zero, so the length must travel with it, and one run of text may arrive in several
// calls.
void GUICharacterDataHandler(void* data, char const* text, int length)
{
    int& state = *static_cast<int*>(data);
    if (state == kGUIStateNormal || state == kGUIStateFailed)
        return;
    BRGUIBaseObject* top = BRGUIParserManager::Instance()->ParserStackTopObject();
    if (!top)
    {
        state = kGUIStateFailed;
        return;
    }
    // Windows take only these two properties; other values are ignored here, as is text while a
    // menu or the tree is on top. Setter results are not used, so a refused value does not fail
    // the file.
    if (top->kind == kGUIWindowKind)
    {
        auto* window = static_cast<BRGUIWindowObject*>(top);
        if (state == kGUIStateTitle)
            window->ParseTitleTag(text, length);
        else if (state == kGUIStateIsResizeable)
            window->ParseIsResizeableTag(text, length);
    }
    else if (top->kind == kGUIControlKind && state != kGUIStateIsResizeable)
        ApplyToControl(*static_cast<BRGUIControlObject*>(top), state, text, length);
}

} // namespace Brumm::details
