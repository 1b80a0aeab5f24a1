/*
 * Checks the project XML reader and writer against each other by round trip. Each input first goes
 * through the blob codec alone, then is read into a root, written out, read into a second root and
 * written again, and the two texts must match. Odd-sized inputs repeat this through the file
 * reader. FuzzNode is registered in the class pool so that parsed text can create nodes with
 * parameters and a blob of their own. A broken expectation aborts, which the fuzzer reports as a
 * crash.
 */
#include "vxFuzzFile.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The project reader on hostile text. Whatever it accepts must write out and read back to the same
// text, and the blob codec must give back what it was handed.
namespace
{
// A node with parameters of many types plus one custom blob element, so that reading and writing
// pass through the parameter code and the custom element hooks alike.
class FuzzNode : public vxBase
{
public:
    FuzzNode()
    {
        Param(count, "count", 0L);
        Param(scale, "scale", 1.0);
        Param(offset, "offset", vxVector(0.0, 0.0, 0.0));
        Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
        Param(label, "label", vxString());
        Param(pointer, "pointer", vxPtr());
        Param(flag, "flag", 0);
        Param(input, "input_node", vxString());
        Param(texture, "texture", vxString());
        Param(uv, "uv", vx2Vector(0.0, 0.0));
    }

    // An empty payload leaves out untouched, so a node without a blob writes no element for it.
    long WriteXMLCustomData(vxString indent, vxString& out) override
    {
        if (!payload.empty())
            out = indent + "<blob>" + EncodeBlobForXML(payload.data(), payload.size()) + "</blob>\n";
        return 1;
    }
    void HandleXMLCustomElement(vxString const& element, char const** attributes) override
    {
        // The array alternates names and values and ends with a null name. Taking the length of
        // both strings makes the fuzzer read them through to their terminators.
        for (char const** a = attributes; *a; a += 2)
            attributeBytes += std::strlen(a[0]) + std::strlen(a[1]);
        // Another custom element opened inside a blob clears inBlob, so the blob's closing tag
        // then finds it false and leaves the payload as it was.
        inBlob = element == "blob";
        text.clear();
    }
    void HandleXMLCustomCharacterData(vxString const& piece) override
    {
        // Character data may arrive in several pieces, so they are collected here and decoded only
        // when the element closes.
        if (inBlob)
            text += piece.chars;
    }
    void HandleXMLCustomElementClosed(vxString const& element) override
    {
        if (!(element == "blob") || !inBlob)
            return;
        inBlob = false;
        std::shared_ptr<unsigned char[]> data;
        unsigned long size = 0;
        // Text that does not decode keeps the earlier payload.
        if (DecodeBlobForXML(text.c_str(), data, size))
            payload.assign(data.get(), data.get() + size);
    }

    long count;
    double scale;
    vxVector offset;
    vxFCol colour;
    vxString label;
    vxPtr pointer;
    unsigned char flag;
    vxNodeLink input;
    vxFileForRead texture;
    vx2Vector uv;

    std::vector<unsigned char> payload;
    std::string text;
    bool inBlob = false;
    std::size_t attributeBytes = 0;
};

vxBase* CreateFuzzNode()
{
    return new FuzzNode;
}

void DestroyFuzzNode(vxBase* node)
{
    delete node;
}

void Check(bool holds, char const* what)
{
    if (!holds)
    {
        // The message goes to stderr because vxFuzzQuiet normally sends stdout to /dev/null.
        std::fprintf(stderr, "fuzz_project_xml: %s\n", what);
        std::abort();
    }
}

std::string Written(vxBase& root)
{
    return root.GetXMLChunk("", true, "vellmark").chars;
}

// Tests the codec both ways: the input as encoded text, which may be refused but must then leave
// no data, and the input as raw bytes, which must survive encoding and decoding.
void FuzzBlob(std::string const& text, uint8_t const* data, std::size_t size)
{
    std::shared_ptr<unsigned char[]> decoded;
    unsigned long decodedSize = 0;
    if (!vxBase::DecodeBlobForXML(text.c_str(), decoded, decodedSize))
        Check(decodedSize == 0 && !decoded, "a refused blob left data behind");

    vxString const blob = vxBase::EncodeBlobForXML(const_cast<uint8_t*>(data), size);
    Check(vxBase::DecodeBlobForXML(blob.chars, decoded, decodedSize) == 1, "an encoded blob did not decode");
    // The size test comes first, so memcmp never runs past the decoded bytes, and it is skipped
    // for an empty blob, which has nothing to compare.
    Check(decodedSize == size && (size == 0 || std::memcmp(decoded.get(), data, size) == 0),
          "a blob came back different");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    vxClasses.AddClass("fuzz", "fuzz_node", CreateFuzzNode, DestroyFuzzNode);
    vxClasses.AddClass("", "group", CreateFuzzNode, DestroyFuzzNode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    // The reader takes NUL-terminated text; a NUL in the input simply ends it.
    std::string const text(reinterpret_cast<char const*>(data), size);
    FuzzBlob(text, data, size);

    // A root without a name would come back as "_1", the empty name's stand-in.
    vxBase root;
    root.SetName("Root");
    // The result is ignored on purpose: whatever a refused text leaves in the root must still
    // write out and read back unchanged.
    root.ReadXMLBuffer(text.c_str(), "vellmark");
    std::string const first = Written(root);

    vxBase again;
    again.SetName("Root");
    Check(again.ReadXMLBuffer(first.c_str(), "vellmark") == 1, "the writer's own text was refused");
    Check(Written(again) == first, "text written, read and written again differs");

    // For odd sizes the file reader takes the whole input in chunks, NULs and all (UTF-16 text has
    // them); where the buffer reader saw the same text, the two must agree.
    if (size % 2 == 1)
    {
        static std::string const path = vxFuzzScratchPath(".xml");
        if (vxFuzzWriteFile(path, data, size))
        {
            vxBase fromFile;
            fromFile.SetName("Root");
            fromFile.ReadXMLFile(path.c_str(), "vellmark");
            std::string const read = Written(fromFile);
            if (std::memchr(data, 0, size) == nullptr)
                Check(read == first, "the file reader and the buffer reader disagree");
            // This round trip is checked for inputs containing NULs too, since it compares the
            // file reader's result only with itself.
            vxBase back;
            back.SetName("Root");
            Check(back.ReadXMLBuffer(read.c_str(), "vellmark") == 1 && Written(back) == read,
                  "text of a file read did not read back the same");
        }
    }
    return 0;
}
