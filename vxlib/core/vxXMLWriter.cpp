/*
 * Writes a vxBase tree as XML, to a string or to a file. The chunk, string and file writers share
 * AppendNode, which puts out a node's parameters as attributes, then its key frames, custom data
 * and children, recursively. The text gathers in an XMLSink, which with a file empties itself
 * between nodes and remembers a failed write until the last Flush reports it. The two writers that
 * take a path run inside WriteReplacing, which commits the new file only if everything was
 * written. Values are escaped so that vxXMLAttributeValue can restore them.
 */
#include "vxlib/core/vxAnimate.h"
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSafeFile.h"
#include "vxlib/core/vxXML.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Length of the UTF-8 sequence at s (at most `left` bytes) when it encodes an XML character outside
// the escape range, else 0.
std::size_t CarriedSequence(unsigned char const* s, std::size_t left)
{
    // Needs at least one byte at s. Control characters below 0x20 match no case and get 0, so they
    // end up escaped.
    unsigned char const lead = s[0];
    std::size_t length = 0;
    unsigned long code = 0;
    unsigned long minimum = 0;
    if (lead >= 0x20 && lead < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms and are left out here. Overlong forms under E0 or
    // F0 are caught by minimum: E0 80 80 decodes to 0, below 0x800.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the value is not read past it.
    if (left < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((s[i] & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (s[i] & 0x3Fu);
    }
    bool const surrogate = code >= 0xD800 && code <= 0xDFFF;
    // A character already in this range would be read back as a byte. U+F7E9 in a value is
    // therefore refused here and its bytes EF 9F A9 are escaped one by one, which restores all
    // three.
    bool const escapeRange = code >= vxXMLByteEscapeBase && code <= vxXMLByteEscapeBase + 0xFF;
    // F4 passes as a lead byte but can still reach too far: F4 90 80 80 decodes to 0x110000.
    if (code < minimum || code > 0x10FFFF || surrogate || escapeRange || code == 0xFFFE || code == 0xFFFF)
        return 0;
    return length;
}

// Four hex digits, highest first: byte E9 becomes 0xF700 + 0xE9 and is written as &#xF7E9;.
void AppendByteEscape(std::string& out, unsigned char byte)
{
    static char const kHex[] = "0123456789ABCDEF";
    unsigned const code = vxXMLByteEscapeBase + byte;
    out += "&#x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kHex[(code >> shift) & 0xFu]);
    out.push_back(';');
}

// One pass with the escapes of vxString::MakeXMLLegal and those that XML itself needs.
void AppendAttributeText(std::string& out, vxString const& value)
{
    auto const* s = reinterpret_cast<unsigned char const*>(value.chars);
    std::size_t const length = std::strlen(value.chars);
    for (std::size_t i = 0; i < length;)
    {
        unsigned char const byte = s[i];
        char const* entity = nullptr;
        switch (byte)
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\t':
            entity = "&#9;";
            break;
        case '\n':
            entity = "&#10;";
            break;
        case '\r':
            entity = "&#13;";
            break;
        default:
            break;
        }
        if (entity)
        {
            out += entity;
            ++i;
            continue;
        }
        std::size_t const carried = CarriedSequence(s + i, length - i);
        if (carried > 0)
        {
            out.append(value.chars + i, carried);
            i += carried;
            continue;
        }
        // A sequence that is valid but not carried (escape range, U+FFFE, U+FFFF) goes byte by byte.
        AppendByteEscape(out, byte);
        // Only one byte is consumed, so what follows is judged afresh: in C3 41 the C3 is escaped
        // and the 41 goes out as a plain A.
        ++i;
    }
}

// Collects a document's text; with a file it passes the text on in pieces, so that a large tree
// is never held whole.
class XMLSink
{
public:
    // Without a file everything stays in text for the caller to take.
    explicit XMLSink(FILE* file = nullptr) : m_file(file) {}

    std::string text;

    // Called only between parts of the tree, so text can exceed 65536 bytes by whatever one node
    // adds at a time.
    void Piece()
    {
        if (m_file && text.size() >= (std::size_t{1} << 16))
            Flush();
    }
    // Clears the text even when there is no file, so a sink that collects a string must not be
    // flushed. Once a write has failed, each later call returns false as well.
    bool Flush()
    {
        if (m_file && !text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
            m_failed = true;
        text.clear();
        return !m_failed;
    }

private:
    FILE* m_file;
    bool m_failed = false;
};

// A null and an empty name both mean that none was given.
std::string ElementName(vxBase& node, char const* given)
{
    if (given && *given)
        return given;
    if (node.IsRegistered())
    {
        vxString const name = node.RegisteredClassName();
        if (name.Length() > 0)
            return name.chars;
    }
    return "unregistered_class";
}

void AppendAttributeLine(std::string& out, std::string const& lead, char const* name, vxString const& value)
{
    out.append(lead).append(name).append(" = \"");
    AppendAttributeText(out, value);
    out += "\"\n";
}

// The file writer prints key frames as integers, the string writer with "%.6g"; they differ only from
// a million on.
enum class FrameForm
{
    File,
    // From a million on, "%.6g" turns to exponents: frame 1000000 becomes vf1e+06 here and
    // vf1000000 in a file.
    Text
};

// Finds each key's value by setting the node's parameter to that frame and reading it as a string,
// so the node changes while it is being written. A parameter without keys writes nothing.
void AppendKeys(vxBase& node, long index, std::string& out, std::string const& indent, FrameForm form)
{
    vxAnimate const* animation = node.ParamAnim(index);
    if (!animation || !animation->FirstKey())
        return;
    out += indent + "\t<param name = \"" + node.ParamName(index).chars + "\"\n";
    for (vxAnimKey const* key = animation->FirstKey(); key; key = key->Next())
    {
        node.UpdateParamFromAnim(index, static_cast<double>(key->FrameInt()));
        vxString value;
        // A key whose value has no string form is left out; the others still follow.
        if (!node.GetStringFromParam(index, value, &node))
            continue;
        vxString frame;
        if (form == FrameForm::File)
            frame.SetInt(key->FrameInt(), "%ld");
        else
            frame.SetDouble(static_cast<double>(key->FrameInt()), "%.6g");
        AppendAttributeLine(out, indent + "\t\t", (std::string("vf") + frame.chars).c_str(), value);
    }
    // The parameter is evaluated anew at the current frame, since the loop left it at the last
    // key's value.
    node.UpdateParamFromAnim(index, node.GetCurrentFrame());
    out += indent + "\t/>\n";
}

void AppendNode(vxBase& node, XMLSink& sink, std::string const& indent, char const* elementName,
                bool children, FrameForm form)
{
    std::string& out = sink.text;
    // Worked out once and used for both tags, so they match. A given name applies to this node
    // alone; its children go by their class names.
    std::string const element = ElementName(node, elementName);
    out += indent + "<" + element + "\n";
    for (long i = 0; i < node.NumParams(); ++i)
    {
        vxString value;
        // Parameters without a string form are skipped, not written empty.
        if (!node.GetStringFromParam(i, value, &node))
            continue;
        AppendAttributeLine(out, indent + "\t", node.ParamName(i).chars, value);
    }
    out += indent + "\t>\n";
    for (long i = 0; i < node.NumParams(); ++i)
        AppendKeys(node, i, out, indent, form);

    vxString custom;
    // The custom data goes in unescaped, so the node must deliver well-formed XML. The section is
    // left out unless the call returns 1 and gives some text.
    if (node.WriteXMLCustomData(vxString((indent + "\t\t").c_str()), custom) == 1 && custom.Length() > 0)
        out += indent + "\t<custom>\n" + custom.chars + indent + "\t</custom>\n";
    // Lets the node's own text go before its children add theirs. The reference out stays good, as
    // flushing empties the string but does not replace it.
    sink.Piece();

    if (children)
        for (long i = 0; i < node.NumChildren(); ++i)
            AppendNode(*node.Child(i), sink, indent + "\t", nullptr, true, form);
    sink.text += indent + "</" + element + ">\n";
    sink.Piece();
}

vxString Quoted(std::string const& prefix, char const* path)
{
    // A null path is shown as empty quotes, because a null pointer must not be added to a
    // std::string.
    return vxString((prefix + "\"" + (path ? path : "") + "\"").c_str());
}

// The frame of both file writers; operation names them in their messages. write answers whether
// everything went to the file.
template <class Write> long WriteReplacing(char const* path, std::string const& operation, Write write)
{
    vxOutMsg(Quoted(operation + ": Attempting to write file: ", path));
    vxSafeFileWriter out;
    FILE* file = out.Open(path);
    if (!file)
    {
        vxError(Quoted(operation + ": Cannot open file: ", path) + "\n" + out.ErrorText());
        return 0;
    }
    // The callback's answer decides whether the new file is kept: on false it is discarded and
    // Commit is never called.
    bool const written = write(file);
    if (!written)
        out.Discard();
    if (!written || !out.Commit())
    {
        // The writer's error text is added only when Commit failed.
        vxString const reason = written ? vxString("\n") + out.ErrorText() : vxString();
        vxError(Quoted(operation + ": Cannot write file: ", path) + reason);
        return 0;
    }
    vxOutMsg((operation + ": done").c_str());
    return 1;
}
} // namespace

vxString vxXMLAttributeText(vxString const& value)
{
    std::string out;
    AppendAttributeText(out, value);
    return vxString(out.c_str());
}

namespace
{
// True when the whole text reached the file.
bool WriteChunk(vxBase& node, FILE* file, char const* indent, char const* elementName)
{
    // Without a file nothing is written, and the answer is false.
    if (!file)
        return false;
    XMLSink sink(file);
    AppendNode(node, sink, indent ? indent : "", elementName, true, FrameForm::File);
    // Flush comes first, since the text gathered since the last piece is still in the sink; the
    // stream's error flag is then checked on top of the sink's own record.
    return sink.Flush() && !std::ferror(file);
}
} // namespace

// Returns 0 whether or not the text reached the file.
long vxBase::WriteXMLChunk(FILE* file, char const* indent, char const* elementName)
{
    WriteChunk(*this, file, indent, elementName);
    return 0;
}

// With children false only this node is written. The sink is read directly and never flushed,
// which would empty it.
vxString vxBase::GetXMLChunk(char const* indent, bool children, char const* elementName)
{
    XMLSink sink;
    AppendNode(*this, sink, indent ? indent : "", elementName, children, FrameForm::Text);
    return vxString(sink.text.c_str());
}

long vxBase::WriteXMLFile(char const* path, char const* rootName)
{
    // A null rootName writes nothing and still counts as success, so an empty file is committed.
    return WriteReplacing(path, "WriteXMLFile",
                          [&](FILE* file) { return !rootName || WriteChunk(*this, file, "", rootName); });
}

// The node keeps its class name inside the wrapper. Reading the file with the wrapper as root name
// therefore creates it as a child of the reading node, while a null wrapper leaves it as the
// document element.
long vxBase::WriteXMLClipFile(char const* path, char const* wrapper)
{
    return WriteReplacing(path, "WriteClipFile",
                          [&](FILE* file)
                          {
                              XMLSink sink(file);
                              if (wrapper)
                                  sink.text = std::string("<") + wrapper + ">\n";
                              AppendNode(*this, sink, "\t", nullptr, true, FrameForm::File);
                              if (wrapper)
                                  sink.text += std::string("</") + wrapper + ">\n";
                              return sink.Flush();
                          });
}
