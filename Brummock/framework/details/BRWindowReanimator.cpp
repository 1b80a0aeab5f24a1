#include "Brummock/framework/details/BRWindowReanimator.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRGUIObjects.h"
#include "Brummock/framework/details/BRGUIParserManager.h"

namespace Brumm::details
{

BRWindow* gCurrentWindow = nullptr;

BRWindowReanimator* BRWindowReanimator::Instance()
{
    static BRWindowReanimator* instance = new BRWindowReanimator;
    return instance;
}

BRWindowReanimator::BRWindowReanimator()
{
    BRGUIControlObject::SetBuilder([this](BRGUIControlObject const& element)
                                   { CreateControlFromObject(element); });
}

BRWindowReanimator::~BRWindowReanimator() = default;

unsigned long BRWindowReanimator::TreeFor(std::string const& guiFile)
{
    std::string const group = BRSingleton<BRApplication>::GetInstance()->GetApplicationName();
    currentTree = BRGUIParserManager::Instance()->CreateTreeFromFile(group, guiFile);
    return currentTree;
}

bool BRWindowReanimator::GetWindowInfoFromFile(std::string const& guiFile, std::string const& windowName,
                                               BRWindowType& type, unsigned long& attributes, BRRect& bounds,
                                               std::string& title)
{
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    if (tree == 0 || !BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) || !element)
        return false;
    switch (element->type)
    {
    case 1:
        type = kBRThemedDocumentWindow;
        attributes = kBRWindowCollapseBox | kBRWindowCloseBox;
        break;
    case 2:
        type = kBRMovableModalWindow;
        attributes = 0;
        break;
    case 3:
        type = kBRFloatingWindow;
        attributes = kBRWindowCloseBox | kBRWindowThemeBackground;
        break;
    default:
        type = kBRWindowTypeNone;
        attributes = 0;
        break;
    }
    if (element->resizeable)
        attributes |= kBRWindowResizable;
    bounds = element->bounds;
    title = element->title;
    return true;
}

bool BRWindowReanimator::CreateWindowControlsFromFile(std::string const& guiFile,
                                                      std::string const& windowName, BRWindow* window)
{
    embedding = 0;
    embedTarget = nullptr;
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    if (tree == 0 || !BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) || !element)
    {
        gCurrentWindow = nullptr;
        return false;
    }
    gCurrentWindow = window;
    bool const answer = element->CreateControls();
    gCurrentWindow = nullptr;
    return answer;
}

bool BRWindowReanimator::CreateAndEmbedControlsFromFile(std::string const& guiFile,
                                                        std::string const& windowName, BRControl* target)
{
    embedding = 1;
    embedTarget = target;
    bool answer = false;
    BRGUIWindowObject* element = nullptr;
    unsigned long const tree = TreeFor(guiFile);
    if (tree != 0 && BRGUIParserManager::Instance()->GetWindow(tree, windowName, element) && element &&
        target && target->GetOwningWindow())
    {
        gCurrentWindow = target->GetOwningWindow();
        answer = element->CreateControls();
    }
    embedding = 0;
    embedTarget = nullptr;
    gCurrentWindow = nullptr;
    return answer;
}

void BRWindowReanimator::ReleaseFile(std::string const& guiFile)
{
    BRGUIParserManager::Instance()->DestroyTree(guiFile);
}

void BRWindowReanimator::CreateControlFromObject(BRGUIControlObject const& element)
{
    if (!gCurrentWindow)
        return;
    BRWindow& window = *gCurrentWindow;
    switch (element.typeCode)
    {
    case 15:
        CreateUserRect(element, window);
        break;
    default:
        // Kinds whose classes the builder does not make build nothing; the build goes on.
        break;
    }
}

void BRWindowReanimator::SetupCommonControlAttributes(BRGUIControlObject const& element, BRControl* control)
{
    if (!control)
        return;
    control->SetSignature(element.signature);
    control->SetTooltip(element.tooltip);
    if (embedding && embedTarget)
        control->SetContainer(embedTarget);
    if (!element.visible)
        control->Hide();
}

void BRWindowReanimator::HandleEmbedding(BRControl* control)
{
    if (embedding && embedTarget && control)
        control->SetContainer(embedTarget);
}

bool BRWindowReanimator::CreateUserRect(BRGUIControlObject const& element, BRWindow& window)
{
    auto* pane = new BRPane(element.bounds, window, element.small);
    SetupCommonControlAttributes(element, pane);
    return true;
}

} // namespace Brumm::details
