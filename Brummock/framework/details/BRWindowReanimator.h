#pragma once

#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;
class BRWindow;

namespace details
{

class BRGUIControlObject;

// The window whose controls are being built from a description; null outside a build.
extern BRWindow* gCurrentWindow;

// Gives windows their settings from ".gui" descriptions and builds the controls the descriptions
// list, directly in a window or embedded in a control. One per process; builds never nest.
class BRWindowReanimator
{
public:
    static BRWindowReanimator* Instance();
    virtual ~BRWindowReanimator();

    // False, and nothing written, without the file or the window in it.
    bool GetWindowInfoFromFile(std::string const& guiFile, std::string const& windowName, BRWindowType& type,
                               unsigned long& attributes, BRRect& bounds, std::string& title);
    bool CreateWindowControlsFromFile(std::string const& guiFile, std::string const& windowName,
                                      BRWindow* window);
    // Nothing without the target's window.
    bool CreateAndEmbedControlsFromFile(std::string const& guiFile, std::string const& windowName,
                                        BRControl* target);
    void ReleaseFile(std::string const& guiFile);
    void CreateControlFromObject(BRGUIControlObject const& element);
    // Signature, tooltip, the embed target and the visible flag; a null control is skipped.
    void SetupCommonControlAttributes(BRGUIControlObject const& element, BRControl* control);
    void HandleEmbedding(BRControl* control);

    bool CreateUserRect(BRGUIControlObject const& element, BRWindow& window);

private:
    BRWindowReanimator();
    // The tree of the file, read when it is not parsed yet; 0 when it cannot be had.
    unsigned long TreeFor(std::string const& guiFile);

    unsigned long currentTree = 0;
    unsigned char embedding = 0;
    BRControl* embedTarget = nullptr;
};

} // namespace details
} // namespace Brumm
