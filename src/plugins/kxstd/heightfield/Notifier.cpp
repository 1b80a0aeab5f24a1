/*
 * Watches a shader network from inside it: a sample asked of this node returns its input's value
 * unchanged, and on the way the node may report what its watched inputs hold at that point. The
 * three value methods share one path, which reads the input, then tests whether notifying is due,
 * then lets the trigger decide. Messages are built from templates by token replacement, separately
 * for each output that is switched on. Log lines go through a path check and an append under one
 * process-wide lock, and that lock also guards the memory of the last refused path.
 */
#include "src/plugins/kxstd/heightfield/Notifier.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderState.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace NotifierNS
{
std::mutex gFileMsgMutex;
} // namespace NotifierNS

namespace
{
namespace fs = std::filesystem;

// True when path lies below folder; both must be absolute and normal.
bool IsBelow(fs::path const& path, fs::path const& folder)
{
    fs::path const rel = path.lexically_relative(folder);
    // An empty result means no relative path exists, and "." means path is the folder itself;
    // neither is below it.
    if (rel.empty() || rel == ".")
        return false;
    fs::path::iterator const first = rel.begin();
    return first != rel.end() && *first != "..";
}

// Appends line and a line end; false when the file could not be opened or written. A final link is
// refused, so that a link planted in the project's folder cannot lead the log out of it.
bool AppendLine(std::string const& path, std::string line)
{
    // O_APPEND moves to the end of the file at each write, so lines added meanwhile by another
    // process are not overwritten. O_NOFOLLOW looks at the last component only; links in the
    // folders above it are resolved beforehand by LogPath.
    int const fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Joined to the text before writing, so that the line and its end normally go out in one call.
    line += '\n';
    char const* at = line.data();
    std::size_t left = line.size();
    bool ok = true;
    while (left > 0)
    {
        ssize_t const n = ::write(fd, at, left);
        // An interrupted call has written nothing, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop for ever.
        if (n <= 0)
        {
            ok = false;
            break;
        }
        // A write may take only part of the data: of 100 bytes with 60 taken, the next round
        // starts at byte 60 with 40 left.
        at += n;
        left -= std::size_t(n);
    }
    ::close(fd);
    return ok;
}
} // namespace

// Every output starts switched off and notifying is limited to full renders, so a new node only
// passes its input through until an output is chosen. Each vxGuiIndent needs its vxGuiOutdent, or
// the settings that follow would stay nested.
Notifier::Notifier()
{
    file.SetIsHidden();
    Param(onlyNotifyDuringFullRenders, "only_notify_during_full_renders", 1);
    Gui(vxGuiSeparator);
    Param(triggerInput, "trigger_input", vxString(""));
    Param(colourInput, "colour_input", vxString(""));
    Param(scalarInput, "scalar_input", vxString(""));
    Param(vectorInput, "vector_input", vxString(""));
    Gui(vxGuiSeparator);
    Param(beep, "beep", 0);
    Param(showWarningMessage, "show_warning_message", 0);
    Gui(vxGuiIndent);
    Param(warningMessage, "warning_message", vxString("Your message here"));
    Gui(vxGuiOutdent);
    Param(writeMessageToConsole, "write_message_to_console", 0);
    Gui(vxGuiIndent);
    Param(consoleMessage, "console_message", vxString("Your message here"));
    Gui(vxGuiOutdent);
    Param(writeMessageToFile, "write_message_to_file", 0);
    Gui(vxGuiIndent);
    Param(file, "file", vxString("Notifier Log.txt"));
    Param(messageToWrite, "message_to_write", vxString("Your message here"));
    Gui(vxGuiOutdent);
}

Notifier::~Notifier() = default;

// The enabled switch and the render context are tested here and not in Notify, so a direct call of
// Notify skips both. With onlyNotifyDuringFullRenders off, every render context counts.
void Notifier::NotifyIfDue(vxRenderState& state)
{
    if (IsEnabled() &&
        (!onlyNotifyDuringFullRenders || state.RenderContext() == vxRenderContext::FinalRender))
        Notify(state);
}

namespace
{
// The member pointer lets the float, colour and vector methods share one body, and the call
// through it still reaches the input's own override. The value is taken before notifying, so
// evaluating the watched inputs afterwards cannot alter what is returned. A disabled node still
// passes its input on; without an input the result is zero.
template <class T> T PassOn(Notifier& node, vxRenderState& state, T (vxShader::*get)(vxRenderState&), T zero)
{
    vxShader* const input = node.InputShader();
    T const value = input ? (input->*get)(state) : zero;
    node.NotifyIfDue(state);
    return value;
}
} // namespace

float Notifier::FloatValue(vxRenderState& state)
{
    return PassOn(*this, state, &vxShader::FloatValue, 0.0f);
}

vxFCol Notifier::FColValue(vxRenderState& state)
{
    return PassOn(*this, state, &vxShader::FColValue, vxFCol(0.0f, 0.0f, 0.0f));
}

vxVector Notifier::VectorValue(vxRenderState& state)
{
    return PassOn(*this, state, &vxShader::VectorValue, vxVector(0.0, 0.0, 0.0));
}

// The trigger is evaluated first, so the watched inputs cost nothing at points where it is zero or
// not linked.
void Notifier::Notify(vxRenderState& state)
{
    vxShader* const trigger = kxLinkedShader(triggerInput);
    vxShader* const colourNode = kxLinkedShader(colourInput);
    vxShader* const scalarNode = kxLinkedShader(scalarInput);
    vxShader* const vectorNode = kxLinkedShader(vectorInput);
    if (!trigger)
        return;
    // A NaN is not equal to 0, so it notifies.
    if (trigger->FloatValue(state) == 0.0f)
        return;
    vxFCol const colour = colourNode ? colourNode->FColValue(state) : vxFCol(0.0f, 0.0f, 0.0f);
    float const scalar = scalarNode ? scalarNode->FloatValue(state) : 0.0f;
    vxVector const vector = vectorNode ? vectorNode->VectorValue(state) : vxVector(0.0, 0.0, 0.0);
    // The shader pointers convert to the has... flags here. Text is formatted inside each output's
    // branch, so switched-off outputs do no string work.
    auto format = [&](vxString const& text)
    { return FormatMessage(text, colourNode, colour, scalarNode, scalar, vectorNode, vector); };
    if (beep)
        vxBeep();
    if (showWarningMessage)
        vxWarning(format(warningMessage));
    if (writeMessageToConsole)
        vxOutMsg(format(consoleMessage));
    if (writeMessageToFile)
        WriteToLog(format(messageToWrite));
}

// There are three outcomes: a path that may be opened, an empty string with a reason in why, which
// the caller reports, and an empty string with why empty, which is passed over in silence. The
// last covers an unset file and a path that ends in a folder.
std::string Notifier::LogPath(std::string& why) const
{
    why.clear();
    vxString const full = file.FullPath();
    if (full.Length() == 0)
        return std::string();
    vxString const project = ParentContentFilePath();
    std::string const shown = full.chars;
    if (project.Length() == 0)
    {
        why = "the project has no folder yet (save it first)";
        return std::string();
    }
    std::error_code error;
    // weakly_canonical resolves links in the part that exists and accepts a remainder that does
    // not, so a log folder not yet created is no error by itself.
    fs::path const folder = fs::weakly_canonical(fs::absolute(fs::path(project.chars), error), error);
    // Dots are folded in the text alone: /proj/logs/../../a.txt becomes /a.txt and then fails the
    // test against /proj.
    fs::path const target = fs::absolute(fs::path(shown), error).lexically_normal();
    // A folder is no file to append to; like any path that cannot be opened it writes nothing.
    if (!target.has_filename())
        return std::string();
    // The folder the file is created in, with its links resolved, must still lie in the project's.
    fs::path const resolved = fs::weakly_canonical(target.parent_path(), error) / target.filename();
    // Both forms must pass. If /proj/out is a link to /data, the target /proj/out/a.txt lies below
    // /proj as written, but resolves to /data/a.txt and is refused.
    if (error || !IsBelow(target, folder) || !IsBelow(resolved, folder))
    {
        why = std::string("it lies outside the project's folder \"") + project.chars + "\"";
        return std::string();
    }
    // The resolved form is returned, so that the folders opened are those just tested and only the
    // last component is left for AppendLine's link check.
    return resolved.string();
}

void Notifier::WriteToLog(vxString const& line)
{
    std::string refusal;
    {
        // Held across the path test and the append, so that lines from several threads or nodes
        // sharing a log cannot mix, even when one takes several writes.
        std::lock_guard<std::mutex> hold(NotifierNS::gFileMsgMutex);
        std::string why;
        std::string const path = LogPath(why);
        if (!path.empty())
        {
            // An accepted path clears the memory, so going back to a path refused earlier is
            // reported once more.
            m_refused.clear();
            // A file that cannot be opened or written is passed over without a word, as a debugging aid
            // should.
            AppendLine(path, line.chars);
            return;
        }
        std::string const asked = file.FullPath().chars;
        if (why.empty() || asked == m_refused)
            return;
        m_refused = asked;
        refusal = "Notifier \"" + std::string(Name().chars) + "\" does not write its log to \"" + asked +
                  "\": " + why + ". Choose a file inside the project's folder.";
    }
    // Told outside the lock: the message hooks may take their time.
    vxError(vxString(refusal.c_str()));
}

// Each token is replaced throughout the text before the next is looked for, and no token is the
// beginning of another, so $COL# and $COLR cannot be confused. With red 1 and scalar 0.5, "$SCAL
// at $COLR" becomes "0.5 at r=1". Labels such as r= belong to the replacement, and text that
// matches no token stays as it is.
vxString Notifier::FormatMessage(vxString const& text, bool hasColour, vxFCol const& colour, bool hasScalar,
                                 float const& scalar, bool hasVector, vxVector const& vector)
{
    std::string out = text.chars;
    std::string const missing = "???";
    ReplaceAll(out, "$NAME", Name().chars);
    ReplaceAll(out, "$COL#",
               hasColour ? "rgb= " + FloatToText(colour.r) + ", " + FloatToText(colour.g) + ", " +
                               FloatToText(colour.b)
                         : "rgb = " + missing);
    ReplaceAll(out, "$COLR", "r=" + (hasColour ? FloatToText(colour.r) : missing));
    ReplaceAll(out, "$COLG", "g=" + (hasColour ? FloatToText(colour.g) : missing));
    ReplaceAll(out, "$COLB", "b=" + (hasColour ? FloatToText(colour.b) : missing));
    ReplaceAll(out, "$SCAL", hasScalar ? FloatToText(scalar) : missing);
    // Components are narrowed to float to share FloatToText. The texts are made even without a
    // vector input, but are used only when hasVector is set.
    std::string const x = FloatToText(float(vector.x)), y = FloatToText(float(vector.y)),
                      z = FloatToText(float(vector.z));
    ReplaceAll(out, "$VEC#", "xyz= " + (hasVector ? x + ", " + y + ", " + z : missing));
    ReplaceAll(out, "$VECX", "x=" + (hasVector ? x : missing));
    ReplaceAll(out, "$VECY", "y=" + (hasVector ? y : missing));
    ReplaceAll(out, "$VECZ", "z=" + (hasVector ? z : missing));
    ReplaceAll(out, "$NEWL", "\n");
    return vxString(out.c_str());
}

// The longest %g result is far shorter than the buffer. Rounding to six digits hides float noise:
// 0.1f is printed as 0.1, not 0.100000001.
std::string Notifier::FloatToText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

void Notifier::ReplaceAll(std::string& text, std::string const& token, std::string const& replacement)
{
    // An empty token would match at every position and the loop below would never end.
    if (text.empty() || token.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains its own token
    // ends as well: replacing a by aa turns "aba" into "aabaa".
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + replacement.size()))
        text.replace(at, token.size(), replacement);
}
