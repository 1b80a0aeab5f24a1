/*
 * Reads an XML document from a file or a string into the tree below a vxBase, streaming it through
 * expat. ReadXML feeds the parser, whose callbacks share one XMLReader: StartElement makes a node
 * and descends to it, EndElement climbs back, and CharacterData passes on text found inside custom
 * content. A callback cannot return an error, so it stores a refusal and stops the parser, after
 * which ReadXML reports the reason and takes away the nodes made under the target. Attributes
 * already applied to the target itself stay as they were read. Node links are triggered only once
 * the whole document has been parsed.
 */
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxXML.h"

#include <expat.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
constexpr std::size_t kChunkBytes = 8192;

// The state of one read. Depth 0 lies outside the document element.
struct XMLReader
{
    XML_Parser parser = nullptr;
    vxBase* target = nullptr;
    // The node that receives attributes, custom content and new children; it is the target until a
    // node is created.
    vxBase* current = nullptr;
    bool hasRoot = false;
    std::string rootName;
    int depth = 0;
    // These three are indexed by depth. Entry 0 stays zero, so StartElement can look at the parent
    // level d - 1 even for the document element.
    std::array<unsigned char, vxXMLMaxDepth + 1> created{};
    // isCustom marks a custom element itself, inCustom what lies below one. In
    // <custom>a<x>b</x></custom> only x and its text "b" reach the node, not the "a".
    std::array<unsigned char, vxXMLMaxDepth + 1> isCustom{};
    std::array<unsigned char, vxXMLMaxDepth + 1> inCustom{};
    // Nodes this read made directly under the target: a failed read takes them away again.
    std::vector<vxBase*> made;
    // Set when a handler refuses the document; expat then only reports that it was stopped.
    std::string refusal;
    XML_Size refusalLine = 0;

    // Notes the line before stopping the parser. The reason must not be empty, since Stopped()
    // goes by its text. Expat may still deliver a callback after the stop, such as the end of an
    // empty element, so each handler asks Stopped() first.
    void Refuse(char const* reason)
    {
        refusal = reason;
        refusalLine = XML_GetCurrentLineNumber(parser);
        XML_StopParser(parser, XML_FALSE);
    }
    bool Stopped() const { return !refusal.empty(); }

    // Only addresses are compared until a node is found among the children, so a stale pointer in
    // made is never followed.
    void DiscardMade()
    {
        // Only nodes that are still the target's children: one destroyed meanwhile is not touched.
        std::unordered_set<vxBase*> children;
        for (long i = 0; i < target->NumChildren(); ++i)
            children.insert(target->Child(i));
        for (auto node = made.rbegin(); node != made.rend(); ++node)
            if (children.count(*node))
                vxClasses.DestroyObject(*node);
        made.clear();
    }
};

// Attribute pairs with their values decoded, in expat's null-terminated layout.
class Attributes
{
public:
    explicit Attributes(XML_Char const** pairs)
    {
        // Names and values alternate in m_text, so pair i sits at 2i and 2i + 1.
        for (std::size_t i = 0; pairs[i] && pairs[i + 1]; i += 2)
        {
            m_text.emplace_back(pairs[i]);
            m_text.emplace_back(vxXMLAttributeValue(pairs[i + 1]).chars);
        }
        // Pointers are taken only once m_text is complete: while it grows its strings move, and a
        // short string keeps its characters inside itself, so an earlier c_str() would dangle.
        for (std::string const& text : m_text)
            m_pointers.push_back(text.c_str());
        m_pointers.push_back(nullptr);
    }
    std::size_t Count() const { return m_text.size() / 2; }
    char const* Name(std::size_t i) const { return m_text[2 * i].c_str(); }
    vxString Value(std::size_t i) const { return vxString(m_text[2 * i + 1].c_str()); }
    // Valid only while this object lives; a copy would still point into the original's strings.
    char const** Pairs() { return m_pointers.data(); }

private:
    std::vector<std::string> m_text;
    std::vector<char const*> m_pointers;
};

void ApplyAttributes(vxBase* node, Attributes const& attributes)
{
    for (std::size_t i = 0; i < attributes.Count(); ++i)
        node->SetParamFromString(attributes.Name(i), attributes.Value(i), node);
}

// The order of the tests decides what an element means: the root name first, then custom, param,
// custom content, and last a child node. Depth is raised before any of these return, because
// EndElement lowers it once for each element whichever branch was taken.
void XMLCALL StartElement(void* data, XML_Char const* name, XML_Char const** pairs)
{
    XMLReader& r = *static_cast<XMLReader*>(data);
    if (r.Stopped())
        return;
    // At depth 254 one more element is accepted and uses index 255, the last the arrays have; at
    // 255 the next is refused.
    if (r.depth >= vxXMLMaxDepth)
    {
        r.Refuse("elements nested deeper than 255 levels");
        return;
    }
    int const d = ++r.depth;
    // Passed down from level to level: with custom at depth 2, its child at 3 is marked through
    // isCustom[2] and a grandchild at 4 through inCustom[3].
    if (r.isCustom[d - 1] || r.inCustom[d - 1])
        r.inCustom[d] = 1;
    if (!r.current)
    {
        vxOutError("ReadXMLFile: StartElement: No node pointer!");
        return;
    }
    // This element stands for the current node, so it creates nothing and created[d] stays 0,
    // which keeps EndElement from climbing. Without a root name the document element itself
    // becomes a child of the target.
    if (r.hasRoot && r.rootName == name)
    {
        ApplyAttributes(r.current, Attributes(pairs));
        return;
    }
    if (std::strcmp(name, "custom") == 0)
    {
        r.isCustom[d] = 1;
        return;
    }
    // Key frames are written for animated parameters but not read back.
    if (std::strcmp(name, "param") == 0)
        return;
    if (r.inCustom[d])
    {
        Attributes attributes(pairs);
        r.current->HandleXMLCustomElement(vxString(name), attributes.Pairs());
        return;
    }

    // When no node is made for a name, the element is passed over but its contents are not:
    // current stays put, so elements below it are created under the enclosing node.
    vxBase* node = r.current->CreateChildLean(vxString(name));
    if (!node)
        return;
    if (node->Parent() != r.current)
    {
        // The parent could not take it (it said why); a loose node would leak and mislead the read.
        vxClasses.DestroyObject(node);
        r.Refuse("a node could not be added to its parent");
        return;
    }
    // Nodes deeper down hang below one of these, so they need no entry.
    if (r.current == r.target)
        r.made.push_back(node);
    ApplyAttributes(node, Attributes(pairs));
    r.created[d] = 1;
    r.current = node;
}

void XMLCALL EndElement(void* data, XML_Char const* name)
{
    XMLReader& r = *static_cast<XMLReader*>(data);
    if (r.Stopped() || r.depth <= 0)
        return;
    int const d = r.depth;
    // Cleared so that the next sibling at this depth starts afresh. Climbing goes by the parent
    // link, not by a stack of nodes.
    if (r.created[d])
    {
        r.created[d] = 0;
        r.current = r.current ? r.current->Parent() : nullptr;
    }
    // Custom elements never create nodes, so current is still the node that was told of the
    // opening.
    if (r.inCustom[d] && r.current)
        r.current->HandleXMLCustomElementClosed(vxString(name));
    r.isCustom[d] = 0;
    r.inCustom[d] = 0;
    --r.depth;
}

// Expat may split one run of text over several calls, and each piece is passed on separately. The
// text has no terminator, so it is first copied by length.
void XMLCALL CharacterData(void* data, XML_Char const* text, int length)
{
    XMLReader& r = *static_cast<XMLReader*>(data);
    if (r.Stopped() || !r.inCustom[r.depth] || !r.current || length <= 0)
        return;
    r.current->HandleXMLCustomCharacterData(
        vxString(std::string(text, static_cast<std::size_t>(length)).c_str()));
}

std::string LineText(XML_Size line)
{
    return std::to_string(static_cast<unsigned long long>(line));
}
} // namespace

// Undoes the byte escapes. Byte E9 arrives as U+F7E9, in UTF-8 EF 9F A9, and (9F - 9C) << 6 | 29
// gives E9 again.
vxString vxXMLAttributeValue(char const* parsed)
{
    if (!parsed)
        return vxString();
    std::string out;
    auto const* s = reinterpret_cast<unsigned char const*>(parsed);
    unsigned char const lead = 0xE0 | (vxXMLByteEscapeBase >> 12);
    unsigned char const second = 0x80 | ((vxXMLByteEscapeBase >> 6) & 0x3F);
    // The look-ahead cannot pass the terminator: a zero byte fails its comparison and the bytes
    // after it are not read.
    for (std::size_t i = 0; s[i];)
    {
        // The escape range U+F700..U+F7FF in UTF-8: EF, 9C to 9F, then a continuation byte. The escape
        // of byte 0 is never written and would cut the value short, so it stays a character.
        if (s[i] == lead && s[i + 1] >= second && s[i + 1] <= second + 3 && (s[i + 2] & 0xC0u) == 0x80u)
        {
            auto const byte = static_cast<unsigned char>(((s[i + 1] - second) << 6) | (s[i + 2] & 0x3Fu));
            if (byte != 0)
            {
                out.push_back(static_cast<char>(byte));
                i += 3;
                continue;
            }
        }
        out.push_back(static_cast<char>(s[i++]));
    }
    return vxString(out.c_str());
}

long vxBase::ReadXMLFile(char const* path, char const* rootName)
{
    return ReadXML(path, nullptr, rootName);
}

long vxBase::ReadXMLBuffer(char const* text, char const* rootName)
{
    return ReadXML(nullptr, text, rootName);
}

// Exactly one of path and text must be given. Returns 1 when the whole document was read, 0 on any
// failure.
long vxBase::ReadXML(char const* path, char const* text, char const* rootName)
{
    if (path && text)
    {
        vxError("vxBase::ReadXML: Passed both a file and a byte stream");
        return 0;
    }
    if (!path && !text)
    {
        vxError("vxBase::ReadXML: Passed neither file nor byte stream");
        return 0;
    }
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
    {
        std::fputs("Couldn't allocate memory for parser\n", stderr);
        return 0;
    }
    XMLReader reader;
    reader.parser = parser.get();
    reader.target = this;
    reader.current = this;
    reader.hasRoot = rootName != nullptr;
    reader.rootName = rootName ? rootName : "";
    // The callbacks work on this local through its address, so it has to outlive every XML_Parse
    // call below.
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), CharacterData);

    auto parseFailed = [&]
    {
        // After a refusal expat knows only that it was stopped, so line and reason come from the
        // reader.
        std::string const line =
            LineText(reader.Stopped() ? reader.refusalLine : XML_GetCurrentLineNumber(parser.get()));
        std::string const why =
            reader.Stopped() ? reader.refusal : XML_ErrorString(XML_GetErrorCode(parser.get()));
        if (path)
            vxError((std::string(path) + ":\nParse error at line " + line + ":\n" + why + "\n").c_str());
        else
            vxError(("Parse error in byte stream at line: " + line + ":\n" + why + "\n").c_str());
        reader.DiscardMade();
        return 0L;
    };

    if (path)
    {
        vxOutMsg(vxString("ReadXML: Attempting to read file: \"") + path + "\"");
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rt"), std::fclose);
        if (!file)
        {
            vxError(vxString("ReadXMLFile: Cannot open file: \"") + path + "\"");
            return 0;
        }
        std::vector<char> chunk(kChunkBytes);
        // A file of exactly 8192 bytes fills the first chunk without reaching end of file; the
        // second read then gets 0 bytes and sets final, and that empty call lets expat finish the
        // document.
        for (bool final = false; !final;)
        {
            std::size_t const got = std::fread(chunk.data(), 1, chunk.size(), file.get());
            // A failed read sets no end-of-file mark, so without this test the loop would not end.
            if (std::ferror(file.get()))
            {
                vxError("Read error\n");
                reader.DiscardMade();
                return 0;
            }
            final = std::feof(file.get()) != 0;
            if (XML_Parse(parser.get(), chunk.data(), static_cast<int>(got), final) == XML_STATUS_ERROR)
                return parseFailed();
        }
    }
    else
    {
        vxOutMsg("ReadXML: Attempting to read byte stream");
        // One piece as far as expat's int length allows.
        std::size_t left = std::strlen(text);
        // Runs at least once, so an empty text also gets its final call and expat reports the
        // missing document element.
        do
        {
            std::size_t const piece = left < std::size_t{INT_MAX} ? left : std::size_t{INT_MAX};
            left -= piece;
            if (XML_Parse(parser.get(), text, static_cast<int>(piece), left == 0) == XML_STATUS_ERROR)
                return parseFailed();
            text += piece;
        } while (left > 0);
    }

    TriggerAllNodeLinks();
    vxOutMsg("ReadXML: done");
    return 1;
}
