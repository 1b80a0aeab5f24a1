/*
 * Reads a camera script line by line and turns its commands into keys on the camera. The entry
 * function checks its nodes, opens the file and feeds one ScriptImport, which keeps the frame
 * counter, the unit and the last number between lines, while a fresh ScriptLine splits each line.
 * Camera commands set keys at the current frame and the frame-end commands advance it, so the
 * order in the file decides the timing. Finish must follow the last line, as it derives the frame
 * range from the final counter.
 */
#include "kxlib/nodes/nuCameraImport.h"

#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The old units were 30 metres.
constexpr double kOldUnit = 30.0;
// The narrowest zoom a script may ask for: 1e-6 as the single-precision value it was read as.
constexpr double kSmallestZoom = 9.999999974752427e-07;
// Twice 180 / pi: the arc tangent in Zoom gives half the field of view, and this makes it the
// whole angle in degrees.
constexpr double kDoubleDegreesPerRadian = 114.59155902616476;

// strchr also finds the string's closing null, so a null character is ruled out first.
bool IsAnyOf(char c, char const* set)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// The tokens of one script line: blanks and commas separate them, and a token that opens with a double
// quote runs to the closing quote, blanks and all.
class ScriptLine
{
public:
    explicit ScriptLine(char const* text) : line(text) {}

    std::string Next()
    {
        if (pos >= line.size())
            return {};
        char const* const plain = " ,\t\n\f\r";
        std::size_t start = pos;
        while (start < line.size() && IsAnyOf(line[start], plain))
            ++start;
        if (start >= line.size())
            return {};
        if (line[start] != '"')
        {
            std::size_t end = start;
            while (end < line.size() && !IsAnyOf(line[end], plain))
                ++end;
            // May pass the end of the line, which the next call tests for before anything else.
            pos = end + 1;
            return line.substr(start, end - start);
        }
        // Read again from the scan position with only quotes and line ends separating.
        char const* const quoted = "\"\n\f\r";
        start = pos;
        while (start < line.size() && IsAnyOf(line[start], quoted))
            ++start;
        if (start >= line.size())
            return {};
        std::size_t end = start;
        while (end < line.size() && !IsAnyOf(line[end], quoted))
            ++end;
        // Steps over the closing quote and the separator after it. In load "my file" 3 the quotes
        // stand at 5 and 13, so reading goes on at 15, with the 3.
        pos = end + 2;
        return line.substr(start, end - start);
    }

private:
    std::string line;
    std::size_t pos = 0;
};

// Ignores the case of A to Z. The lengths must match too, so camp does not pass for campos.
bool SameWord(std::string const& a, char const* b)
{
    std::size_t const n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

class ScriptImport
{
public:
    ScriptImport(vxBase& project, vxBase& camera) : project(project), camera(camera) {}

    void Line(char const* text)
    {
        ScriptLine tokens(text);
        std::string const command = tokens.Next();
        if (command.empty())
            return;
        if (SameWord(command, "frend") || SameWord(command, "renderframe"))
        {
            // Keys written from here on belong to the next frame.
            ++frame;
            project.SetParam("current_frame", double(frame), vxWhoSystem);
        }
        else if (SameWord(command, "campos"))
            CamPos(tokens);
        else if (SameWord(command, "tarpos"))
            Skip(tokens, 3);
        else if (SameWord(command, "camori"))
            CamOri(tokens);
        else if (SameWord(command, "camh") || SameWord(command, "camhead"))
            RotationComponent(tokens, 1);
        else if (SameWord(command, "camp") || SameWord(command, "campitch"))
            RotationComponent(tokens, 0);
        else if (SameWord(command, "camb") || SameWord(command, "cambank"))
            RotationComponent(tokens, 2);
        else if (SameWord(command, "zoom"))
            Zoom(Number(tokens));
        else if (SameWord(command, "camstate"))
        {
            CamPos(tokens);
            CamOri(tokens);
            double const z = Number(tokens);
            // A negative zoom leaves the field of view as it is.
            if (z >= 0.0)
                Zoom(z);
            Skip(tokens, 1);
        }
        else if (SameWord(command, "sundir") || SameWord(command, "exposure"))
            Skip(tokens, 2);
        else if (SameWord(command, "exp") || SameWord(command, "shadowlight") ||
                 SameWord(command, "waterlevel"))
            Skip(tokens, 1);
        else if (SameWord(command, "initanim"))
            InitAnim(tokens);
        else if (SameWord(command, "units"))
            metres = tokens.Next() == "m";
    }

    // The counter stands one past the last finished frame, hence the minus 1: a start at 10 and
    // three frame ends leave it at 13 and give the range 10 to 12. With no frame ended, the range
    // is the start frame alone.
    void Finish()
    {
        project.SetParam("start_frame", double(startFrame), vxWhoSystem);
        project.SetParam("end_frame", double(std::max(frame - 1, startFrame)), vxWhoSystem);
    }

private:
    // The next number, or the last one read when the token holds none.
    double Number(ScriptLine& tokens)
    {
        std::string const token = tokens.Next();
        char* end = nullptr;
        float const value = std::strtof(token.c_str(), &end);
        // The value outlives the line, so a command short of numbers repeats the last one: campos
        // 1 2 reads 1, 2, 2.
        if (end != token.c_str())
            number = value;
        return number;
    }

    // Reads through Number and not Next, so that skipped values also become the last number read.
    void Skip(ScriptLine& tokens, int count)
    {
        for (int i = 0; i < count; ++i)
            Number(tokens);
    }

    void Key(char const* name, vxVector const& value)
    {
        long index = 0;
        // The value goes in first, because SetParamKey is told only the index and the frame.
        camera.SetParam(name, value, vxWhoSystem);
        if (camera.FindParam(index, name))
            camera.SetParamKey(index, double(frame), 1);
    }

    void Key(char const* name, double value)
    {
        long index = 0;
        camera.SetParam(name, value, vxWhoSystem);
        if (camera.FindParam(index, name))
            camera.SetParamKey(index, double(frame), 1);
    }

    vxVector Rotation()
    {
        vxVector r(0.0, 0.0, 0.0);
        camera.GetParam("rotation", r, vxWhoSystem);
        return r;
    }

    void CamPos(ScriptLine& tokens)
    {
        double const unit = metres ? 1.0 : kOldUnit;
        // Separate statements fix the reading order, which C++ leaves open for function arguments.
        double const x = Number(tokens) * unit;
        double const y = Number(tokens) * unit;
        double const z = Number(tokens) * unit;
        // The scripts' second and third coordinates are the other way round.
        Key("position", vxVector(x, z, y));
    }

    // The script gives heading, pitch, bank and the parameter wants pitch first: camori 90 10 0
    // becomes (10, 90, 0).
    void CamOri(ScriptLine& tokens)
    {
        double const h = Number(tokens);
        double const p = Number(tokens);
        double const b = Number(tokens);
        Key("rotation", vxVector(p, h, b));
    }

    void RotationComponent(ScriptLine& tokens, int component)
    {
        double const value = Number(tokens);
        // The key holds the whole vector, so the other two angles are taken from the current
        // rotation.
        vxVector r = Rotation();
        r(component) = value;
        Key("rotation", r);
    }

    // The field of view is twice atan(1 / zoom): 1 gives 90 degrees and 2 about 53.1. The switches
    // are set too, because the horizontal angle has no effect while the vertical one rules.
    void Zoom(double z)
    {
        camera.SetParam("perspective", static_cast<unsigned char>(1), vxWhoSystem);
        camera.SetParam("use_horizontal_fov", static_cast<unsigned char>(1), vxWhoSystem);
        camera.SetParam("use_vertical_fov", static_cast<unsigned char>(0), vxWhoSystem);
        // Zero and negative zooms are raised as well, so the division is defined and the angle
        // stays just under 180.
        double const zoom = z < kSmallestZoom ? kSmallestZoom : z;
        Key("horizontal_fov", std::atan(1.0 / zoom) * kDoubleDegreesPerRadian);
    }

    // Passes over the first value and starts at the second: initanim 200 10 starts at 10. A token
    // without a number, or one beyond 2147483647 either way, leaves the counters alone.
    void InitAnim(ScriptLine& tokens)
    {
        tokens.Next();
        std::string const token = tokens.Next();
        char* end = nullptr;
        long const n = std::strtol(token.c_str(), &end, 10);
        if (end == token.c_str() || n < -2147483647L || n > 2147483647L)
            return;
        startFrame = frame = n;
        project.SetParam("current_frame", double(n), vxWhoSystem);
    }

    vxBase& project;
    vxBase& camera;
    long frame = 0;
    long startFrame = 0;
    // Set by the units command: any word but a lower-case m, or none, returns to the old unit.
    // Positions already keyed are not converted.
    bool metres = false;
    float number = 0.0f;
};
} // namespace

long nuImportScriptIntoCamera(vxBase* project, vxBase* renderNode, vxBase* camera, vxString const& path)
{
    if (!renderNode)
    {
        vxInfoMsg("Unable to determine which renderer to use.");
        return 0;
    }
    if (!camera || !project)
    {
        vxInfoMsg(
            "Unable to determine which camera to use.\n\nPlease connect a camera to the active renderer "
            "and try again.");
        return 0;
    }
    nuFile file = nuOpenText(path.chars);
    if (!file)
    {
        vxWarning(vxString("Unable to open script file: ") + path);
        return 0;
    }
    ScriptImport import(*project, *camera);
    // A longer line arrives in pieces of 254 characters, each read as a line of its own.
    char line[255];
    while (std::fgets(line, sizeof line, file.get()))
        import.Line(line);
    import.Finish();
    return 1;
}
