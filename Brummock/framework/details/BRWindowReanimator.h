#pragma once

#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRControl;
class BRMenuItem;
class BRPopupListItem;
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

    // Each makes one control of its kind from the element; the answers are not used.
    bool CreatePushButton(BRGUIControlObject const& element, BRWindow& window);
    bool CreateEditText(BRGUIControlObject const& element, BRWindow& window);
    bool CreateStaticText(BRGUIControlObject const& element, BRWindow& window);
    bool CreateRadioButton(BRGUIControlObject const& element, BRWindow& window);
    bool CreateCheckBox(BRGUIControlObject const& element, BRWindow& window);
    // The image named by the element, from the application's resources.
    bool CreatePicture(BRGUIControlObject const& element, BRWindow& window);
    bool CreateSlider(BRGUIControlObject const& element, BRWindow& window);
    bool CreateGroupBox(BRGUIControlObject const& element, BRWindow& window);
    // Its items come from the menu of the same signature, when the file has one.
    bool CreatePopupList(BRGUIControlObject const& element, BRWindow& window);
    bool CreateProgressBar(BRGUIControlObject const& element, BRWindow& window);
    bool CreateSeparatorLine(BRGUIControlObject const& element, BRWindow& window);
    bool CreateUserRect(BRGUIControlObject const& element, BRWindow& window);
    bool CreateList1D(BRGUIControlObject const& element, BRWindow& window);
    bool CreateListHierarchic(BRGUIControlObject const& element, BRWindow& window);
    bool CreateDisclosureTriangle(BRGUIControlObject const& element, BRWindow& window);
    bool CreatePanelButton(BRGUIControlObject const& element, BRWindow& window);
    bool CreateColourButton(BRGUIControlObject const& element, BRWindow& window);
    // A link to the element's address, or to its title when it gives none.
    bool CreateURLStaticText(BRGUIControlObject const& element, BRWindow& window);
    // Kinds the builder makes nothing of.
    bool CreateTabs(BRGUIControlObject const&, BRWindow&) { return false; }
    bool CreateUpDownArrows(BRGUIControlObject const&, BRWindow&) { return false; }
    bool CreateImageWell(BRGUIControlObject const&, BRWindow&) { return false; }
    bool CreateRadioButtonGroup(BRGUIControlObject const&, BRWindow&) { return false; }
    void ConvertMenuItemsToPopupListItems(std::vector<BRMenuItem>& menuItems,
                                          std::vector<BRPopupListItem>& items);

private:
    BRWindowReanimator();
    // The tree of the file, read when it is not parsed yet; 0 when it cannot be had.
    unsigned long TreeFor(std::string const& guiFile);
    // The common attributes, then the answer true.
    bool Made(BRGUIControlObject const& element, BRControl* control);
    // The element's font alignment and type; small texts take the small variants.
    static void SetupTextFont(BRGUIControlObject const& element, BRControl& text);

    unsigned long currentTree = 0;
    unsigned char embedding = 0;
    BRControl* embedTarget = nullptr;
};

} // namespace details
} // namespace Brumm
