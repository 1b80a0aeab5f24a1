#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxFunction.h"

#include <mutex>
#include <string>

namespace NotifierNS
{
// One lock for every notifier node and log file.
extern std::mutex gFileMsgMutex;
} // namespace NotifierNS

// A debugging aid for shader networks: passes its input through and, wherever its trigger is non-zero,
// beeps, warns, prints and/or appends a line to a log, with the values of up to three watched inputs.
//
// The log lies inside the project's folder: a project received from someone else names its own log
// file, so any other path is refused with a message rather than appended to.
class Notifier : public vxFunction
{
public:
    Notifier();
    ~Notifier() override;

    float FloatValue(vxRenderState& state) override;
    vxFCol FColValue(vxRenderState& state) override;
    vxVector VectorValue(vxRenderState& state) override;

    // Notifies when the node is on and the render is one it watches.
    void NotifyIfDue(vxRenderState& state);
    void Notify(vxRenderState& state);
    vxString FormatMessage(vxString const& text, bool hasColour, vxFCol const& colour, bool hasScalar,
                           float const& scalar, bool hasVector, vxVector const& vector);

    // Six significant digits in general notation: 0.5, 2e+06.
    static std::string FloatToText(float value);
    // Every occurrence of token, scanning on behind each replacement.
    static void ReplaceAll(std::string& text, std::string const& token, std::string const& replacement);

    // The path the log may be appended to: inside the project's folder, and not through a link that
    // leads out of it; empty with the reason in why otherwise.
    std::string LogPath(std::string& why) const;

    unsigned char onlyNotifyDuringFullRenders;
    vxShaderLink triggerInput;
    vxShaderLink colourInput;
    vxShaderLink scalarInput;
    vxShaderLink vectorInput;
    unsigned char beep;
    unsigned char showWarningMessage;
    vxString warningMessage;
    unsigned char writeMessageToConsole;
    vxString consoleMessage;
    unsigned char writeMessageToFile;
    vxFileForWrite file;
    vxString messageToWrite;

private:
    void WriteToLog(vxString const& line);

    // The last path refused, so that a refusal is told once and not at every sample. Guarded by
    // NotifierNS::gFileMsgMutex.
    std::string m_refused;
};
