#pragma once

#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRDragData.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRBitmap;

namespace details
{
class BRDragObjectImp;
}

// What a drag carries: the framework's typed data, standard text and files, an image, the actions the
// source allows (bits 1 generic, 2 copy, 4 move, 8 link) and the action the drop performed.
class BRDragObject
{
public:
    BRDragObject();
    BRDragObject(BRDragObject const& other);
    BRDragObject& operator=(BRDragObject const& other);
    virtual ~BRDragObject();

    virtual void CreateImplementation();

    unsigned char AddData(unsigned long type, void const* data, unsigned long size);
    unsigned char DoYouHaveThisType(unsigned long type) const;
    unsigned long GetNumTypes() const;
    unsigned long GetDataSize(unsigned long type);
    unsigned char CopyData(unsigned long type, void* destination);
    void SetDragData(details::BRDragData& data);
    details::BRDragData& GetDragData() { return dragData; }

    // Stored only when the platform took it; a refused text leaves the object without text.
    unsigned char AddStandardText(std::string const& text);
    // Empties the argument when there is no text; answers whether there is.
    unsigned char CopyStandardText(std::string& text) const;
    void PrivateSetStandardText(std::string const& text);
    // Only an existing file is added.
    unsigned char AddStandardFile(BRFile& file);
    unsigned long GetNumStandardFiles() const { return static_cast<unsigned long>(files.size()); }
    // 0-based; 0, the argument unchanged, past the end.
    unsigned char CopyStandardFileAtIndex(unsigned long index, BRFile& result) const;
    void PrivateSetStandardFiles(std::vector<BRFile> const& newFiles) { files = newFiles; }
    // Not supported: answers 0.
    unsigned char AddStandardBitmap(BRBitmap const& bitmap);
    // The grab point, in image pixels, lies under the mouse.
    unsigned char SetDragImage(BRBitmap const& image, BRPoint const& grabPoint);
    unsigned long GetDragActionsPerformed();
    void SetDragActionsPerformed(unsigned long const& actions);

    details::BRDragObjectImp* GetImplementation() const { return imp; }

    unsigned long allowedActions = 0;

private:
    details::BRDragObjectImp* imp = nullptr;
    details::BRDragData dragData;
    unsigned long performedActions = 0;
    unsigned char hasText = 0;
    std::string text;
    std::vector<BRFile> files;
};

// The mouse event that starts a drag, as the platform saw it; passed through untouched.
class BRDragStartInfo
{
public:
    virtual ~BRDragStartInfo();

    BRMouseEvent mouse;
    BRNativeHandle platformEvent = nullptr;
};

// A drag arriving at a control or window (messages 37 to 40).
class BRDragDropEvent : public BREvent
{
public:
    BRDragDropEvent() = default;
    BRDragDropEvent(BRDragDropEvent const& other) = default;
    ~BRDragDropEvent() override;
    using BREvent::operator=;
    BRDragDropEvent& operator=(BRDragDropEvent const& other) = default;

    BRDragObject dragObject;
    // A receiver of drag-entered or drag-within sets it to take the drop.
    std::uint8_t accepted = 0;
    BRPoint localPoint;
    BRPoint globalPoint;
    std::uint32_t modifiers = 0;
};

} // namespace Brumm
