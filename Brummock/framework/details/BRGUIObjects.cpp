/*
 * Builds a tree of windows, controls and menus from parsed element tags and text, and later turns
 * it into real controls and menu items. Attributes come as an array of alternating names and
 * values that ends with a null name; text comes as a pointer with a length. Parsing functions
 * store what they read in the node's fields and report bad input. Nodes are linked by raw
 * pointers, and a parent owns its children. CreateControls then walks a window's controls and
 * hands each to the builder set through SetBuilder, parents before children.
 */
#include "Brummock/framework/details/BRGUIObjects.h"

#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRUtilities.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace Brumm::details
{

namespace
{

// A title or tooltip piece of this length or more is refused, as the message says.
constexpr int kMaxTextPiece = 255;

BRGUIControlObject::Builder& ControlBuilder()
{
    // Constructed on first use, so a builder can be set even while other static objects are still
    // being initialised.
    static BRGUIControlObject::Builder builder;
    return builder;
}

void Report(char const* heading, char const* text)
{
    BRPrintDebugMessage(heading, text);
}

bool Is(char const* a, char const* b)
{
    return std::strcmp(a, b) == 0;
}

long ToLong(char const* text)
{
    return std::atol(text);
}

long ToInt32(char const* text)
{
    // Cut to 32 bits after a wider read: "4294967295" becomes -1. Text without leading digits
    // gives 0.
    return static_cast<std::int32_t>(std::atoll(text));
}

std::int16_t ToInt16(char const* text)
{
    // Keeps the low 16 bits, so "40000" becomes -25536.
    return static_cast<std::int16_t>(ToInt32(text));
}

// First character in the most significant byte; short values padded with zero bytes.
std::uint32_t PackCode(char const* text)
{
    // "File" gives 0x46696C65 and "ab" gives 0x61620000. Characters after the fourth are ignored.
    std::uint32_t code = 0;
    std::size_t const n = std::strlen(text);
    for (std::size_t i = 0; i < 4; ++i)
        code = (code << 8) | (i < n ? std::uint8_t(text[i]) : 0);
    return code;
}

// First character in the least significant byte, as the four bytes lie in memory.
std::uint32_t PackMemoryOrder(char const* text)
{
    // "File" gives 0x656C6946 here, the reverse of PackCode, so codes from the two functions must
    // not be compared with each other.
    std::uint32_t code = 0;
    std::size_t const n = std::strlen(text);
    for (std::size_t i = 0; i < 4 && i < n; ++i)
        code |= std::uint32_t(std::uint8_t(text[i])) << (8 * i);
    return code;
}

std::string Piece(char const* text, int length)
{
    // The text is bounded by its length and need not end in a zero byte. With length 0 or less the
    // pointer is not touched.
    return length > 0 ? std::string(text, length) : std::string();
}

// A keyword value must arrive as one piece and be one of the listed words.
bool ReadKeyword(char const* text, int length,
                 std::initializer_list<std::pair<char const*, unsigned char>> words, unsigned char& value,
                 char const* heading, char const* message)
{
    std::string const piece = Piece(text, length);
    for (auto const& [word, number] : words)
        if (piece == word)
        {
            value = number;
            return true;
        }
    Report(heading, message);
    return false;
}

// A pair of named attributes in either order, as signatures, pop-up menus and menus carry them.
bool ReadKeyAndId(char const** attributes, BRSignature& signature, char const* heading)
{
    if (GUICountAttributes(attributes) < 2)
    {
        Report(heading, "Missing attributes.");
        return false;
    }
    // Work goes on in a copy, so an unrecognised name leaves the caller's signature as it was. A
    // part that does not occur, as when "key" comes twice, keeps its former value.
    BRSignature read = signature;
    // Looks at the first two pairs only; further ones are ignored.
    for (int i = 0; i < 4; i += 2)
    {
        if (Is(attributes[i], "key"))
            read.code = PackCode(attributes[i + 1]);
        else if (Is(attributes[i], "id"))
            read.id = static_cast<std::uint32_t>(ToInt32(attributes[i + 1]));
        else
        {
            Report(heading, "Unrecognised attribute.");
            return false;
        }
    }
    signature = read;
    return true;
}

bool ReadBool(char const* text, int length, unsigned char& field)
{
    unsigned char value;
    if (!GUIGetBool(text, length, value))
        return false;
    // Reached only after a successful parse, so a refused word leaves the field at its former
    // value.
    field = value;
    return true;
}

bool ReadLong(char const* text, int length, long& field)
{
    long value;
    // GUIGetSInt32 accepts any text, so a value without digits is stored as 0 and not reported.
    if (!GUIGetSInt32(text, length, value))
        return false;
    field = value;
    return true;
}

bool AppendLimited(char const* text, int length, std::string& field, char const* heading, char const* message)
{
    // The limit applies to the single piece, not to the sum: two pieces of 200 characters are both
    // accepted and give 400.
    if (length >= kMaxTextPiece)
    {
        Report(heading, message);
        return false;
    }
    // Added to the end, because the text of one element may arrive in several calls.
    field += Piece(text, length);
    return true;
}

} // namespace

unsigned long GUICountAttributes(char const** attributes)
{
    unsigned long pairs = 0;
    // Names stand at even places and values at odd ones. A null array counts as no attributes.
    while (attributes && attributes[2 * pairs])
        ++pairs;
    return pairs;
}

bool GUIParseBoundsElement(char const** attributes, BRRect& bounds)
{
    char const* const heading = "Error parsing Bounds element";
    if (GUICountAttributes(attributes) < 4)
    {
        Report(heading, "Missing attributes.");
        return false;
    }
    std::int16_t top = 0, left = 0, width = 0, height = 0;
    // The first four pairs may come in any order. A name that is missing because another is
    // repeated leaves its value at 0.
    for (int i = 0; i < 8; i += 2)
    {
        std::int16_t const v = ToInt16(attributes[i + 1]);
        if (Is(attributes[i], "top"))
            top = v;
        else if (Is(attributes[i], "left"))
            left = v;
        else if (Is(attributes[i], "width"))
            width = v;
        else if (Is(attributes[i], "height"))
            height = v;
        else
        {
            Report(heading, "Unrecognised attribute.");
            return false;
        }
    }
    // The element gives a size, the rectangle stores edges in the order top, left, bottom, right.
    // Top 10, left 20, width 100 and height 30 become {10, 20, 40, 120}. The sums are made in 32
    // bits, so two 16-bit values cannot overflow.
    bounds = BRRect{top, left, std::int32_t(top) + height, std::int32_t(left) + width};
    return true;
}

bool GUIParseSignatureElement(char const** attributes, BRSignature& signature)
{
    return ReadKeyAndId(attributes, signature, "Error parsing Signature element");
}

bool GUIGetSInt32(char const* text, int length, long& value)
{
    value = ToInt32(Piece(text, length).c_str());
    return true;
}

bool GUIGetFloat32(char const* text, int length, float& value)
{
    value = static_cast<float>(std::atof(Piece(text, length).c_str()));
    return true;
}

bool GUIGetBool(char const* text, int length, unsigned char& value)
{
    if (length >= 21)
    {
        Report("Error parsing Bool element", "Unrecognised attribute.");
        return false;
    }
    std::string const piece = Piece(text, length);
    // The match is exact: "True", or "true" with a blank around it, is refused and value stays
    // unset.
    if (piece == "true")
        value = 1;
    else if (piece == "false")
        value = 0;
    else
    {
        Report("Error parsing Bool element", "Unrecognised BRBool parameter.");
        return false;
    }
    return true;
}

BRGUIBaseObject::BRGUIBaseObject(unsigned long k) : kind(k) {}

BRGUIBaseObject::~BRGUIBaseObject()
{
    // The node does not unlink itself from its own parent, so a single node must go through
    // RemoveChild before it is deleted.
    DestroyChildren();
}

void BRGUIBaseObject::AddChild(BRGUIBaseObject* child)
{
    if (!child)
        return;
    // The child now belongs to this node. It must not be in another list, because its sibling
    // links are overwritten without repairing the old neighbours.
    child->parent = this;
    child->AppendToList(lastChild);
    lastChild = child;
    if (!firstChild)
        firstChild = child;
}

BRGUIBaseObject* BRGUIBaseObject::GetNextChild(BRGUIBaseObject* previous) const
{
    // Null asks for the first child, so a loop can start with null and ends when null comes back.
    return previous ? previous->nextSibling : firstChild;
}

void BRGUIBaseObject::AppendToList(BRGUIBaseObject* previous)
{
    previousSibling = previous;
    nextSibling = nullptr;
    if (previous)
        previous->nextSibling = this;
}

void BRGUIBaseObject::RemoveFromList()
{
    // Mends the neighbours only. The parent's firstChild and lastChild are the business of
    // RemoveChild.
    if (previousSibling)
        previousSibling->nextSibling = nextSibling;
    if (nextSibling)
        nextSibling->previousSibling = previousSibling;
    previousSibling = nextSibling = nullptr;
}

void BRGUIBaseObject::RemoveChild(BRGUIBaseObject* child)
{
    if (!child)
        return;
    // Both ends are moved before RemoveFromList, which clears the sibling links they are read
    // from. The child must belong to this node; it is unlinked but not deleted, so the caller owns
    // it afterwards.
    if (firstChild == child)
        firstChild = child->nextSibling;
    if (lastChild == child)
        lastChild = child->previousSibling;
    child->RemoveFromList();
    child->parent = nullptr;
}

void BRGUIBaseObject::DestroyChildren()
{
    // Deepest last child first, without recursion: a deeply nested file must not exhaust the stack.
    BRGUIBaseObject* node = this;
    // With children A and B, and C inside B, the walk goes down to B and C, deletes C, climbs to
    // B, deletes it, and then deletes A. It ends when it is back at the starting node with no
    // child left.
    for (;;)
    {
        if (node->lastChild)
            node = node->lastChild;
        else if (node == this)
            break;
        else
        {
            BRGUIBaseObject* up = node->parent;
            up->RemoveChild(node);
            // The node has no children by now, so the DestroyChildren call in its destructor
            // returns at once and the stack stays flat.
            delete node;
            node = up;
        }
    }
}

BRGUITree::BRGUITree(std::string fileName) : BRGUIBaseObject(kGUITreeKind), name(std::move(fileName)) {}

BRGUIWindowObject* BRGUITree::FindWindow(std::string const& windowName) const
{
    // Looks at direct children only, and the first match wins. The kind is tested first because it
    // is what makes the cast valid.
    for (BRGUIBaseObject* c = firstChild; c; c = c->nextSibling)
        if (c->kind == kGUIWindowKind && static_cast<BRGUIWindowObject*>(c)->IsThisYou(windowName))
            return static_cast<BRGUIWindowObject*>(c);
    return nullptr;
}

BRGUIMenuObject* BRGUITree::FindMenu(BRSignature signature) const
{
    for (BRGUIBaseObject* c = firstChild; c; c = c->nextSibling)
        if (c->kind == kGUIMenuKind && static_cast<BRGUIMenuObject*>(c)->IsThisYou(signature))
            return static_cast<BRGUIMenuObject*>(c);
    return nullptr;
}

BRGUIWindowObject::BRGUIWindowObject() : BRGUIBaseObject(kGUIWindowKind) {}

bool BRGUIWindowObject::ParseWindowTag(char const** attributes)
{
    char const* const heading = "Error parsing Window element";
    if (GUICountAttributes(attributes) < 2)
    {
        Report(heading, "Missing attributes.");
        return false;
    }
    // Values go straight into the fields, so a name read before an unrecognised attribute stays
    // set although the answer is false.
    for (int i = 0; i < 4; i += 2)
    {
        if (Is(attributes[i], "name"))
            name = attributes[i + 1];
        else if (Is(attributes[i], "type"))
            type = ToInt32(attributes[i + 1]);
        else
        {
            Report(heading, "Unrecognised attribute.");
            return false;
        }
    }
    return true;
}

bool BRGUIWindowObject::ParseTitleTag(char const* text, int length)
{
    return AppendLimited(text, length, title, "Error parsing Window title element",
                         "The window title string is too long. Must be less than 255 chars.");
}

bool BRGUIWindowObject::ParseBoundsTag(char const** attributes)
{
    return GUIParseBoundsElement(attributes, bounds);
}

bool BRGUIWindowObject::ParseIsResizeableTag(char const* text, int length)
{
    return ReadBool(text, length, resizeable);
}

bool BRGUIWindowObject::CreateControls()
{
    // A window without any control child answers false.
    bool answer = false;
    for (BRGUIBaseObject* c = firstChild; c; c = c->nextSibling)
    {
        if (c->kind != kGUIControlKind)
            continue;
        answer = static_cast<BRGUIControlObject*>(c)->CreateYourself();
        if (!answer)
            break;
    }
    return answer;
}

BRGUIControlObject::BRGUIControlObject() : BRGUIBaseObject(kGUIControlKind)
{
    BRSetDebugFlag(1);
}

void BRGUIControlObject::SetBuilder(Builder builder)
{
    // Replaces the former builder. With an empty one, CreateYourself builds nothing itself and
    // just goes on to the children.
    ControlBuilder() = std::move(builder);
}

bool BRGUIControlObject::ParseControlTag(char const** attributes)
{
    char const* const heading = "Error parsing Control tag";
    if (GUICountAttributes(attributes) < 1)
    {
        Report(heading, "Missing control attributes.");
        return false;
    }
    // The type has to be the first attribute; any that follow are not looked at.
    if (!Is(attributes[0], "type"))
    {
        Report(heading, "Unrecognised control attributes.");
        return false;
    }
    // Code 8 is missing here because ParseTabPanelTag sets it for panels. Code 7 is the one
    // AppendTabPanelName looks for in a parent, so the two places must agree.
    static std::pair<char const*, long> const types[] = {
        {"pushButton", 1},     {"editText", 2},      {"staticText", 3},      {"radioButton", 4},
        {"checkBox", 6},       {"tabs", 7},          {"picture", 9},         {"slider", 10},
        {"groupBox", 11},      {"popupList", 12},    {"progressBar", 13},    {"separatorLine", 14},
        {"userRect", 15},      {"list1D", 16},       {"listHierarchic", 17}, {"disclosureTriangle", 18},
        {"panelButton", 19},   {"colourButton", 20}, {"upDownArrows", 21},   {"imageWell", 22},
        {"URLStaticText", 24},
    };
    for (auto const& [word, code] : types)
        if (Is(attributes[1], word))
        {
            typeCode = code;
            return true;
        }
    Report(heading, "Unrecognised control type.");
    return false;
}

bool BRGUIControlObject::ParseTabPanelTag(char const** attributes)
{
    // Set before any check, and every path answers true: bad attributes are reported, but the node
    // remains a tab panel.
    typeCode = 8;
    if (GUICountAttributes(attributes) < 2)
    {
        Report("Error parsing tab panel tag", "Missing tab panel attributes.");
        return true;
    }
    // Held back until both pairs are read, so that an unrecognised attribute adds no name to the
    // parent.
    char const* panelName = nullptr;
    for (int i = 0; i < 4; i += 2)
    {
        if (Is(attributes[i], "index"))
            tabPanelIndex = ToInt32(attributes[i + 1]);
        else if (Is(attributes[i], "name"))
            panelName = attributes[i + 1];
        else
        {
            Report("Error parsing Control tag", "Unrecognised control attributes.");
            return true;
        }
    }
    // The panel must already be a child of its tabs control. Otherwise AppendTabPanelName answers
    // false and the name is dropped without a report.
    if (panelName)
        AppendTabPanelName(panelName);
    return true;
}

bool BRGUIControlObject::ParseSignatureTag(char const** attributes)
{
    return GUIParseSignatureElement(attributes, signature);
}

bool BRGUIControlObject::ParseBoundsTag(char const** attributes)
{
    return GUIParseBoundsElement(attributes, bounds);
}

bool BRGUIControlObject::ParseFontTag(char const** attributes)
{
    char const* const heading = "Error parsing Control font tag";
    if (GUICountAttributes(attributes) < 2)
    {
        Report(heading, "Missing attributes.");
        return false;
    }
    // Both values are collected first and stored together at the end, so a bad one changes neither
    // field.
    long align = fontAlignment, type = fontType;
    for (int i = 0; i < 4; i += 2)
    {
        char const* value = attributes[i + 1];
        if (Is(attributes[i], "align"))
        {
            if (Is(value, "left"))
                align = 1;
            else if (Is(value, "centre") || Is(value, "center"))
                align = 2;
            else if (Is(value, "right"))
                align = 3;
            else
            {
                Report(heading, "Unrecognised alignment parameter.");
                return false;
            }
        }
        else if (Is(attributes[i], "type"))
        {
            if (Is(value, "normal"))
                type = 1;
            else if (Is(value, "small"))
                type = 3;
            else
            {
                Report(heading, "Unrecognised font type parameter.");
                return false;
            }
        }
        else
        {
            Report(heading, "Unrecognised attribute.");
            return false;
        }
    }
    fontAlignment = align;
    fontType = type;
    return true;
}

bool BRGUIControlObject::ParsePopupMenuIdentifierTag(char const** attributes)
{
    return GUIParseSignatureElement(attributes, popupMenu);
}

bool BRGUIControlObject::ParseTitleTag(char const* text, int length)
{
    // Pieces add up without the length limit that window titles and tooltips have.
    title += Piece(text, length);
    return true;
}

bool BRGUIControlObject::ParseTooltipTag(char const* text, int length)
{
    return AppendLimited(text, length, tooltip, "Error parsing Control tooltip tag",
                         "The control tooltip string is too long. Must be less than 255 chars.");
}

bool BRGUIControlObject::ParseInitialValueTag(char const* t, int n)
{
    return ReadLong(t, n, initialValue);
}
bool BRGUIControlObject::ParseMinimumValueTag(char const* t, int n)
{
    return ReadLong(t, n, minimumValue);
}
bool BRGUIControlObject::ParseMaximumValueTag(char const* t, int n)
{
    return ReadLong(t, n, maximumValue);
}
bool BRGUIControlObject::ParseRadioButtonGroupTag(char const* t, int n)
{
    return ReadLong(t, n, radioButtonGroup);
}
bool BRGUIControlObject::ParseNumTabPanelsTag(char const* t, int n)
{
    return ReadLong(t, n, numTabPanels);
}

bool BRGUIControlObject::ParseSliderOrientationTag(char const* t, int n)
{
    // The words stand for the numbers 0 and 1; an unknown word is reported and leaves the former
    // value.
    return ReadKeyword(t, n, {{"noPoint", 0}, {"down", 1}}, sliderOrientation,
                       "Error parsing Control slider orientation tag", "Unrecognised orientation value.");
}

bool BRGUIControlObject::ParseSliderNumTicksTag(char const* t, int n)
{
    if (!ReadLong(t, n, sliderTickCount))
        return false;
    // A count of 0 does not clear the flag; it stays as it was.
    if (sliderTickCount != 0)
        sliderHasTicks = 1;
    return true;
}

bool BRGUIControlObject::ParseIsVisibleTag(char const* t, int n)
{
    return ReadBool(t, n, visible);
}
bool BRGUIControlObject::ParseIsActiveTag(char const* t, int n)
{
    return ReadBool(t, n, active);
}
bool BRGUIControlObject::ParseIsDefaultTag(char const* t, int n)
{
    return ReadBool(t, n, isDefault);
}
bool BRGUIControlObject::ParseIsLiveTag(char const* t, int n)
{
    return ReadBool(t, n, live);
}
bool BRGUIControlObject::ParseIsSmallTag(char const* t, int n)
{
    return ReadBool(t, n, small);
}

bool BRGUIControlObject::ParsePanelButtonBehaviourTag(char const* t, int n)
{
    return ReadKeyword(t, n, {{"normal", 0}, {"toggles", 1}, {"sticky", 2}}, panelButtonBehaviour,
                       "Error parsing Control panel button behaviour tag", "Unrecognised behaviour value.");
}

bool BRGUIControlObject::ParsePanelButtonHasMenuTag(char const* t, int n)
{
    return ReadBool(t, n, panelButtonHasMenu);
}

bool BRGUIControlObject::ParsePanelButtonMenuOrientationTag(char const* t, int n)
{
    return ReadKeyword(t, n, {{"bottom", 0}, {"right", 1}}, panelButtonMenuOrientation,
                       "Error parsing Control panel button menu orientation tag",
                       "Unrecognised orientation value.");
}

bool BRGUIControlObject::ParsePanelButtonBevelSizeTag(char const* t, int n)
{
    return ReadKeyword(t, n, {{"normal", 0}, {"small", 1}, {"large", 2}}, panelButtonBevelSize,
                       "Error parsing Control panel button bevel size tag", "Unrecognised bevel size value.");
}

bool BRGUIControlObject::ParseListTypeTag(char const* t, int n)
{
    if (!ReadLong(t, n, listType))
        return false;
    // Covers text without digits as well, since that is read as 0.
    if (listType == 0)
        listType = 1;
    return true;
}

bool BRGUIControlObject::ParseImageNameTag(char const* t, int n)
{
    // Added to the end, so a name that arrives in pieces comes out whole.
    imageName += Piece(t, n);
    return true;
}

bool BRGUIControlObject::ParseURL(char const* t, int n)
{
    url = Piece(t, n);
    return true;
}

bool BRGUIControlObject::AppendTabPanelName(std::string const& panelName)
{
    // Only a tabs control as direct parent takes the name. The kind is tested before the cast.
    // Names are kept in the order they are parsed, whatever index the panel carries.
    if (!parent || parent->kind != kGUIControlKind || static_cast<BRGUIControlObject*>(parent)->typeCode != 7)
        return false;
    static_cast<BRGUIControlObject*>(parent)->tabPanelNames.push_back(panelName);
    return true;
}

bool BRGUIControlObject::GetTabPanelName(unsigned long number, std::string& out) const
{
    out.clear();
    // Panels are numbered from 1, so number 1 reads entry 0. For 0 or a number past the end, out
    // has already been emptied.
    if (number == 0 || number > tabPanelNames.size())
        return false;
    out = tabPanelNames[number - 1];
    return true;
}

bool BRGUIControlObject::CreateYourself()
{
    // The builder sees a control before its children, so a container can exist by the time they
    // are built. Calling an empty function object would throw, hence the test.
    if (ControlBuilder())
        ControlBuilder()(*this);
    for (BRGUIBaseObject* c = firstChild; c; c = c->nextSibling)
        if (c->kind == kGUIControlKind)
            static_cast<BRGUIControlObject*>(c)->CreateYourself();
    return true;
}

BRGUIMenuObject::BRGUIMenuObject() : BRGUIBaseObject(kGUIMenuKind) {}

bool BRGUIMenuObject::ParseMenuTag(char const** attributes)
{
    return ReadKeyAndId(attributes, signature, "Error parsing Menu tag");
}

bool BRGUIMenuObject::ParseMenuItemTag(char const** attributes)
{
    auto* item = new BRGUIMenuItemObject;
    // Added before parsing, so the tree owns the item even when its attributes are refused; such
    // an item stays in the menu with its initial fields.
    AddChild(item);
    return item->ParseMenuItemTag(attributes);
}

bool BRGUIMenuObject::GetMenuItems(std::vector<BRMenuItem>& out) const
{
    // Items are appended in the order of the tree, behind whatever out already holds.
    for (BRGUIBaseObject* c = firstChild; c; c = c->nextSibling)
        if (c->kind == kGUIMenuItemKind)
        {
            BRMenuItem item;
            static_cast<BRGUIMenuItemObject*>(c)->GetAsMenuItem(item);
            out.push_back(item);
        }
    return true;
}

BRGUIMenuItemObject::BRGUIMenuItemObject() : BRGUIBaseObject(kGUIMenuItemKind) {}

bool BRGUIMenuItemObject::GetAsMenuItem(BRMenuItem& item) const
{
    item.SetText(text);
    // Without a command, SetCommand is not called and the item keeps the command it was
    // constructed with.
    if (HasCommand())
        item.SetCommand(BRCommand(commandCode, commandID));
    return true;
}

bool BRGUIMenuItemObject::ParseMenuItemTag(char const** attributes)
{
    char const* const heading = "Error parsing Menu Item tag";
    unsigned long const count = GUICountAttributes(attributes);
    if (count < 1)
    {
        Report(heading, "Missing attributes.");
        return false;
    }
    // All attributes are gathered in locals and stored only when every name was recognised, so a
    // refused tag leaves the item unchanged.
    std::string newText = text;
    unsigned long newCode = commandCode;
    long newID = commandID;
    unsigned char newHas = hasEquivalent;
    char newEquivalent = equivalent;
    // Every pair is read, unlike the tags that look at a fixed number. A repeated name takes its
    // last value.
    for (unsigned long i = 0; i < count; ++i)
    {
        char const* attribute = attributes[2 * i];
        char const* value = attributes[2 * i + 1];
        if (Is(attribute, "text"))
            newText = value;
        else if (Is(attribute, "commandID"))
            newID = ToLong(value);
        else if (Is(attribute, "commandSig"))
            newCode = PackMemoryOrder(value);
        else if (Is(attribute, "equivalent"))
        {
            // Only the first character counts: "Save" gives S. An empty value gives a zero
            // character but still sets the flag.
            newHas = 1;
            newEquivalent = value[0];
        }
        else
        {
            Report(heading, "Unrecognised attribute.");
            return false;
        }
    }
    text = newText;
    commandCode = newCode;
    commandID = newID;
    hasEquivalent = newHas;
    equivalent = newEquivalent;
    return true;
}

} // namespace Brumm::details
