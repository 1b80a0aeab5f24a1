#pragma once

#include "Brummock/framework/details/BRGUIObjects.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Brumm::details
{

// Parse states: 1 normal, 2 failed, 3 to 24 inside the value element of one property.
enum : int
{
    kGUIStateNormal = 1,
    kGUIStateFailed = 2,
    kGUIStateTitle = 3,
    kGUIStateInitialValue,
    kGUIStateMaximumValue,
    kGUIStateMinimumValue,
    kGUIStateIsVisible,
    kGUIStateIsActive,
    kGUIStateIsDefault,
    kGUIStateTooltip,
    kGUIStateRadioButtonGroup,
    kGUIStateNumPanels,
    kGUIStateSliderOrientation,
    kGUIStateNumSliderTicks,
    kGUIStateIsLive,
    kGUIStatePanelButtonBehaviour,
    kGUIStatePanelButtonHasMenu,
    kGUIStatePanelButtonMenuOrientation,
    kGUIStatePanelButtonBevelSize,
    kGUIStateIsResizeable,
    kGUIStateListType,
    kGUIStateImageName,
    kGUIStateIsSmall,
    kGUIStateURL
};

// Reads ".gui" files into description trees and keeps them by id and file name. One per process,
// GUI thread only.
class BRGUIParserManager
{
public:
    static BRGUIParserManager* Instance();
    virtual ~BRGUIParserManager();

    // The same file name answers the tree read before. 0 on failure: nothing of a failed file stays.
    unsigned long CreateTreeFromFile(std::string const& group, std::string const& fileName);
    // The parse of a whole file's bytes, under the given file name.
    unsigned long CreateTreeFromBuffer(std::string const& fileName, char const* bytes, std::size_t length);
    bool GetWindow(unsigned long treeID, std::string const& windowName, BRGUIWindowObject*& window);
    BRGUITree* FindTree(unsigned long id) const;
    BRGUITree* FindTreeByName(std::string const& fileName) const;
    void DestroyTree(unsigned long id);
    void DestroyTree(std::string const& fileName);

    unsigned long CreateNewTree(std::string const& name);
    bool ParserStackPush(BRGUIBaseObject* object);
    void ParserStackPop();
    BRGUIBaseObject* ParserStackTopObject() const;
    void ParserStackClear();
    bool CreateAndPushWindowOntoStack();
    bool CreateAndPushMenuOntoStack();
    bool CreateAndPushControlOntoStack();
    bool ParseWindowElement(char const** attributes);
    bool ParseControlElement(char const** attributes);
    bool ParseMenuElement(char const** attributes);
    bool ParseMenuItemElement(char const** attributes);
    bool ParseFontElement(char const** attributes);
    bool ParsePopupMenuIdentifierElement(char const** attributes);
    bool ParseBoundsElement(char const** attributes);
    bool ParseSignatureElement(char const** attributes);
    bool ParseTabPanelElement(char const** attributes);
    bool ParseStringElement(char const** attributes, int& state);
    bool ParseIntElement(char const** attributes, int& state);
    bool ParseBoolElement(char const** attributes, int& state);

private:
    BRGUIParserManager() = default;
    template <class T> T* TopAs(unsigned long kind) const;

    std::list<std::unique_ptr<BRGUITree>> trees;
    // Not owning.
    std::vector<BRGUIBaseObject*> stack;
    unsigned long treeCounter = 0;
};

// The expat callbacks; the user data is the parse state.
void GUIStartElement(void* state, char const* element, char const** attributes);
void GUIEndElement(void* state, char const* element);
void GUICharacterDataHandler(void* state, char const* text, int length);

} // namespace Brumm::details
