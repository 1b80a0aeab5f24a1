/*
 * Names and writes the image files of a render. The Check methods repair the output patterns and
 * store them back as parameters; WriteOutputs expands those patterns with the frame number, while
 * WriteTemporaryFiles puts frames into numbered files below a private folder. The save methods
 * write the last image on request from the same buffers. The temporary counter, the folder numbers
 * and the private folder are shared by all render nodes in the program.
 */
#include "kxlib/nodes/nuRenderOutputs.h"

#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/shell/nuAppFolders.h"
#include "kxlib/shell/nuFileDialogs.h"
#include "kxlib/shell/nuStartup.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
char const* const kMainExtensions[] = {".bmp", ".tif", ".tiff", ".rgb", ".sgi", ".exr"};
char const* const kExtraExtensions[] = {".bmp", ".tif", ".rgb", ".sgi", ".exr"};

// One counter for the whole program: every frame that ends without writing outputs takes the next.
long gTemporaryCounter = 1;
// Starts at 1 because 0 in a node's m_tempNumber means that it has no folder yet.
long gNextFolderNumber = 1;

// Returns the ending as it stands in the path, not the list's entry, so nuRepairOutputName can put
// it back with its spelling unchanged. Paths under four characters cannot hold even the shortest
// extension.
template <std::size_t N> vxString KnownExtension(vxString const& path, char const* const (&list)[N])
{
    if (path.Length() < 4)
        return vxString();
    for (char const* ext : list)
        if (path.EndsWith(ext, false))
            return path.SubString(int(path.Length() - long(std::strlen(ext))), int(std::strlen(ext)));
    return vxString();
}

// Pads to at least four digits and never cuts: 7 becomes 0007, 12345 stays as it is.
vxString FourDigits(long n)
{
    std::string digits = std::to_string(n);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return vxString(digits.c_str());
}

// A folder that only this user owns and may enter: made by us, or checked when it exists.
bool PrivateFolder(std::string const& path)
{
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link under this name fails the directory test.
    // The mask refuses every permission for group and others: mode 0755 leaves 055 and is refused,
    // 0700 leaves 0.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// A new empty file that did not exist before; false when the name is taken or cannot be made.
bool CreateExclusively(std::string const& path)
{
    // O_CREAT with O_EXCL tests for the name and creates the file in one step, so nothing can
    // appear in between. The file stays empty until the image is written to its path.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace

bool nuHasFramePlaceholder(vxString const& name)
{
    return !(name.WithFrameNumber(0) == name.WithFrameNumber(1));
}

vxString nuRepairOutputName(vxString const& path, bool extra, bool keepWithoutPlaceholder)
{
    vxString out = path;
    // The extension is settled first because the placeholder goes in front of it: "shot" becomes
    // "shot.bmp", then "shot%04d.bmp".
    vxString ext = extra ? KnownExtension(out, kExtraExtensions) : KnownExtension(out, kMainExtensions);
    if ((ext.Length() == 0))
    {
        vxInfoMsg(vxString(extra ? "Extra output" : "Output") +
                  " filename has no known extension, so file type cannot be determined.\n\n"
                  "Acceptable extensions are .bmp, .tif, .rgb, .sgi, .exr\n\n\".bmp\" will be added to the "
                  "filename.");
        out += ".bmp";
        ext = ".bmp";
    }
    // keepWithoutPlaceholder waives only the frame number; a missing extension is still added.
    if (!keepWithoutPlaceholder && !nuHasFramePlaceholder(out))
    {
        vxInfoMsg(
            vxString(extra ? "Extra output" : "Output") +
            " filename does not include a placeholder for the frame number.\n\n\"%04d\" will be inserted "
            "into the filename so that rendered files will include a frame number.");
        long const stem = out.Length() - ext.Length();
        out = out.SubString(0, int(stem)) + "%04d" + ext;
    }
    return out;
}

// The folder is made on the first call and reused for the rest of the program's run; the lock
// keeps two threads from making one each. An empty result means failure, which is not remembered,
// so the next call tries again.
vxString nuPrivateRenderFolder()
{
    static std::mutex lock;
    static std::string folder;
    std::lock_guard<std::mutex> guard(lock);
    if (!folder.empty())
        return vxString(folder.c_str());
    vxString const base = nuGetTempFolder();
    if ((base.Length() == 0))
        return vxString();
    std::string pattern = base.chars;
    if (pattern.back() != '/')
        pattern += '/';
    // mkdtemp overwrites the six X characters in place, so it needs this writable string.
    pattern += "render-XXXXXX";
    // mkdtemp makes a fresh folder of mode 0700, so no one else can place or swap files in it.
    if (!::mkdtemp(pattern.data()))
        return vxString();
    folder = pattern + "/";
    return vxString(folder.c_str());
}

void nuRenderNode::CheckOutputFilename()
{
    vxString const repaired =
        nuRepairOutputName(outputImageFilename.FullPath(), false, gOutputFileGiven != 0);
    // Written as vxWhoSystem, so the repair does not count as a user edit and leaves the active
    // render node alone.
    SetParam("output_image_filename", repaired, vxWhoSystem);
}

void nuRenderNode::CheckExtraOutputFilename()
{
    // With extra outputs off, the name is not used, so the user is not bothered with messages
    // about it.
    if (!extraOutputImages)
        return;
    vxString const repaired =
        nuRepairOutputName(extraOutputImageFilename.FullPath(), true, gExtraOutputFileGiven != 0);
    SetParam("extra_output_image_filename", repaired, vxWhoSystem);
}

// Needs both colour images to exist; only the alpha images are tested. The two outputs are
// independent: a failed colour image is recorded through Fail, and the extra image is still
// attempted.
void nuRenderNode::WriteOutputs()
{
    long frame = m_currentFrame;
    if (!(outputImageFilename.FileStringR().Length() == 0))
    {
        vxString const path = outputImageFilename.FullPath().WithFrameNumber(frame);
        m_lastFileWritten = path;
        // OpenEXR files get the floating-point image, the other types the byte image.
        bool const exr = path.EndsWith(".exr", false);
        long const written = exr ? m_floatColour->WriteFile(path.chars) : m_byteColour->WriteFile(path.chars);
        if (!written)
        {
            vxError(vxString("RenderNode: unable to write the output image \"") + path + "\"");
            Fail(vxString("Unable to write the output image \"") + path + "\"");
        }
    }
    if (extraOutputImages && !(extraOutputImageFilename.FileStringR().Length() == 0))
    {
        vxString pattern = extraOutputImageFilename.FullPath();
        // Replaced before the frame number goes in: temp.IMAGETYPE.%04d.bmp becomes
        // temp.alpha.0012.bmp for frame 12.
        pattern.ReplaceInPlace("IMAGETYPE", "alpha", -1);
        vxString const path = pattern.WithFrameNumber(frame);
        bool const exr = path.EndsWith(".exr", false);
        // Extra outputs asked for only after the frame started have no alpha rendered to write.
        long written = 0;
        if (m_floatAlpha && m_byteAlpha)
            written = exr ? m_floatAlpha->WriteFile(path.chars) : m_byteAlpha->WriteFile(path.chars);
        if (!written)
        {
            vxError(vxString("RenderNode: unable to write the extra output image \"") + path + "\"");
            Fail(vxString("Unable to write the extra output image \"") + path + "\"");
        }
    }
}

void nuRenderNode::WriteTemporaryFiles()
{
    // Taken before anything can fail, so a frame that cannot be stored leaves a gap and its number
    // is not used again.
    long const counter = gTemporaryCounter++;
    vxString const base = nuPrivateRenderFolder();
    if ((base.Length() == 0))
        return;
    // A node draws its folder number once, at its first temporary frame, and keeps it; the third
    // node to need one writes into 1-3.
    if (m_tempNumber == 0)
        m_tempNumber = gNextFolderNumber++;
    std::string const folder = std::string(base.chars) + "1-" + std::to_string(m_tempNumber);
    if (!PrivateFolder(folder))
    {
        vxError("Problem creating temp folders");
        return;
    }
    m_tempFolder = vxString((folder + "/").c_str());
    vxString const colourPath = m_tempFolder + "kxout." + FourDigits(counter) + ".bmp";
    // Creating the file first refuses a name already in use and gives the file owner-only access
    // before any pixels go into it.
    if (!CreateExclusively(colourPath.chars))
    {
        vxError("Problem creating temp folders");
        return;
    }
    m_lastFileWritten = colourPath;
    if (m_byteColour)
        m_byteColour->WriteFile(colourPath.chars);
    if (m_byteAlpha)
    {
        vxString const alphaPath = m_tempFolder + "kxout.alpha." + FourDigits(counter) + ".bmp";
        if (!CreateExclusively(alphaPath.chars))
        {
            vxError("Problem creating temp folders");
            return;
        }
        m_byteAlpha->WriteFile(alphaPath.chars);
    }
}

long nuRenderNode::SaveRenderedImageAs(vxString const& name, vxString const& type)
{
    // Both images are required whatever the type, though each type writes only one of them.
    if (!m_byteColour || !m_floatColour)
        return 0;
    // For TIFF and SGI either usual ending is kept and otherwise one is appended, so "shot.v2"
    // becomes "shot.v2.tif". OpenEXR returns early because it writes the floating-point image; an
    // unknown type writes nothing and gives 0.
    vxString path = name;
    if (type == vxString("Windows Bitmap"))
        path = name.WithExtension(".bmp");
    else if (type == vxString("TIFF"))
        path = name.EndsWith(".tif", false) || name.EndsWith(".tiff", false) ? name : name + ".tif";
    else if (type == vxString("SGI RGB"))
        path = name.EndsWith(".rgb", false) || name.EndsWith(".sgi", false) ? name : name + ".rgb";
    else if (type == vxString("OpenEXR"))
        return m_floatColour->WriteFile(name.WithExtension(".exr").chars);
    else
        return 0;
    return m_byteColour->WriteFile(path.chars);
}

long nuRenderNode::SaveRenderedImage(Brumm::BRWindow* owner)
{
    struct Type
    {
        char const* description;
        char const* extensions[2];
    };
    // The descriptions are also the keys that SaveRenderedImageAs compares, so both places must
    // use the same text. A null fills the second slot of types with a single extension.
    static Type const kTypes[] = {{"TIFF", {"tif", "tiff"}},
                                  {"Windows Bitmap", {"bmp", nullptr}},
                                  {"SGI RGB", {"rgb", "sgi"}},
                                  {"OpenEXR", {"exr", nullptr}}};
    std::vector<nuFileFilterItem> filters;
    for (Type const& type : kTypes)
    {
        nuFileFilterItem item;
        item.SetDescription(type.description);
        for (char const* ext : type.extensions)
            if (ext)
                item.AddExtension(ext);
        filters.push_back(item);
    }
    // The choice starts as TIFF, the first entry; its description after the dialog decides the
    // type written.
    nuFileFilterItem chosen = filters.front();
    vxString const name = nuGetSaveFilename(owner, vxString(), filters, chosen);
    if (name.Length() == 0)
        return 0;
    return SaveRenderedImageAs(name, chosen.GetDescription());
}
