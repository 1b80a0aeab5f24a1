/*
 * Holds the contents of a drag in portable fields and pairs them with a platform implementation.
 * Typed data and files stay in the fields, standard text is stored only after the implementation
 * accepts it, and the image goes straight to the implementation. Performed actions are kept on
 * both sides, with the implementation's answer winning when there is one.
 */
#include "Brummock/framework/BRDragObject.h"

#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRDragObject::BRDragObject()
{
    CreateImplementation();
}

BRDragObject::BRDragObject(BRDragObject const& other)
{
    // Assignment copies platform state only between two existing implementations, so this object
    // needs its own first.
    CreateImplementation();
    *this = other;
}

BRDragObject& BRDragObject::operator=(BRDragObject const& other)
{
    if (this == &other)
        return *this;
    if (imp && other.imp)
    {
        *imp = *other.imp;
        // Ties the implementation to this object again after its contents were assigned from the
        // one that serves other.
        imp->SetAbstraction(this);
    }
    // The portable fields are copied even when one side has no implementation.
    dragData = other.dragData;
    allowedActions = other.allowedActions;
    performedActions = other.performedActions;
    hasText = other.hasText;
    text = other.text;
    files = other.files;
    return *this;
}

BRDragObject::~BRDragObject()
{
    delete imp;
    imp = nullptr;
}

void BRDragObject::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateDragObjectImp(this);
}

unsigned char BRDragObject::AddData(unsigned long type, void const* data, unsigned long size)
{
    return dragData.AddData(type, data, size) ? 1 : 0;
}

unsigned char BRDragObject::DoYouHaveThisType(unsigned long type) const
{
    return dragData.DoYouHaveThisType(type) ? 1 : 0;
}

unsigned long BRDragObject::GetNumTypes() const
{
    return dragData.GetNumTypes();
}

unsigned long BRDragObject::GetDataSize(unsigned long type)
{
    return dragData.GetDataSize(type);
}

unsigned char BRDragObject::CopyData(unsigned long type, void* destination)
{
    return dragData.CopyData(type, destination) ? 1 : 0;
}

void BRDragObject::SetDragData(details::BRDragData& data)
{
    dragData = data;
}

unsigned char BRDragObject::AddStandardText(std::string const& newText)
{
    // The old text is dropped before the platform is asked. If "a" was accepted and "b" is then
    // refused, CopyStandardText answers 0 and empties its argument.
    hasText = 0;
    text.clear();
    if (!imp || !imp->AddStandardText(newText))
        return 0;
    hasText = 1;
    text = newText;
    return 1;
}

unsigned char BRDragObject::CopyStandardText(std::string& out) const
{
    out = hasText ? text : std::string();
    return hasText;
}

void BRDragObject::PrivateSetStandardText(std::string const& newText)
{
    // Records the text without offering it to the implementation, unlike AddStandardText, so it
    // works without a platform too.
    text = newText;
    hasText = 1;
}

unsigned char BRDragObject::AddStandardFile(BRFile& file)
{
    if (!file.DoYouExist())
        return 0;
    // Duplicates are kept, and the order of adding gives the index that CopyStandardFileAtIndex
    // uses.
    files.push_back(file);
    return 1;
}

unsigned char BRDragObject::CopyStandardFileAtIndex(unsigned long index, BRFile& result) const
{
    if (index >= files.size())
        return 0;
    result = files[index];
    return 1;
}

unsigned char BRDragObject::AddStandardBitmap(BRBitmap const&)
{
    return 0;
}

unsigned char BRDragObject::SetDragImage(BRBitmap const& image, BRPoint const& grabPoint)
{
    return imp && imp->SetDragImage(image, grabPoint) ? 1 : 0;
}

unsigned long BRDragObject::GetDragActionsPerformed()
{
    // The implementation gets the field itself to update; without one, the value last set or
    // copied is returned.
    if (imp)
        imp->GetDragActionsPerformed(performedActions);
    return performedActions;
}

void BRDragObject::SetDragActionsPerformed(unsigned long const& actions)
{
    performedActions = actions;
    if (imp)
        imp->SetDragActionsPerformed(actions);
}

BRDragStartInfo::~BRDragStartInfo() = default;
BRDragDropEvent::~BRDragDropEvent() = default;

} // namespace Brumm
