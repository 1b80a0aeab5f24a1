#pragma once

namespace Brumm
{

class BRDragDropEvent;

// Receives the drag events of one native control or window.
class BRDragDropClient
{
public:
    virtual ~BRDragDropClient();

    virtual void DragEntered(BRDragDropEvent& event) = 0;
    virtual void DragWithin(BRDragDropEvent& event) = 0;
    virtual void DragExited(BRDragDropEvent& event) = 0;
    virtual void DragDropped(BRDragDropEvent& event) = 0;
};

} // namespace Brumm
