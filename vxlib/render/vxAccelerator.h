#pragma once

#include "vxlib/core/vxBoundingBox.h"

#include <cstdint>

class vxRay;
struct vxIntersection;
class vxRenderState;

// Describes the items an accelerator is built over; items are numbered from 0. The queries are called
// concurrently by every render thread, so they must not change shared state.
class vxAcceleratorClient
{
public:
    virtual int NumItems() const = 0;
    // Conservative box of the whole item, including any growth it may make at render time.
    virtual vxBoundingBox ItemBoundingBox(int item) const = 0;
    // The coordinate the item is sorted by.
    virtual double ItemCentre(int item, int axis) const = 0;
    // True extent of the item along the axis; may be smaller than its bounding box.
    virtual double ItemMin(int item, int axis) const = 0;
    virtual double ItemMax(int item, int axis) const = 0;
    // What ItemCentre, ItemMin and ItemMax give on each axis, all at once: a client that reads the
    // item once for all nine does well to override it.
    virtual void ItemExtents(int item, double centre[3], double min[3], double max[3]) const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            centre[axis] = ItemCentre(item, axis);
            min[axis] = ItemMin(item, axis);
            max[axis] = ItemMax(item, axis);
        }
    }
    // Exact test against the segment of ray. On a hit the client fills hit, its point above all, which
    // is where the accelerator will end the search.
    virtual bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const = 0;
    // Whether a segment cut from line's segment, so lying on its line to within rounding, may meet the
    // item: false only where none can. Asked before the accelerator works out the exact segment an item
    // would be tested with, which it then spares itself; the item's data has been asked for.
    virtual bool MayMeetItem(int /*item*/, vxRay const& /*line*/) const { return true; }
    // An item that lies in the triangle of three corners (a triangle, say) may also be judged from
    // where they lie to within a slack, as an accelerator keeps them beside its own records, so that
    // ruling it out waits for none of the item's data. MayMeetNearCorners takes up to kNearItems items
    // at once, items[k] (where bit k of keep is set) by its corners near[3k] to near[3k + 2], and gives
    // keep less those that the segments MayMeetItem is asked of cannot meet, were the item any triangle
    // whose corners lie within slack of those on each axis. An accelerator asks it instead of
    // MayMeetItem: the items it keeps are tested as they are.
    static constexpr int kNearItems = 3;
    virtual bool HasCorners() const { return false; }
    virtual void ItemCorners(int /*item*/, vxVector /*corners*/[3]) const {}
    virtual unsigned MayMeetNearCorners(int32_t const* /*items*/, vxVector const* /*near*/, unsigned keep,
                                        double /*slack*/, vxRay const& /*line*/) const
    {
        return keep;
    }
    // Says that the item is about to be tested: a client may ask memory for its data now, so that the
    // test does not wait for it. Only a hint; it changes nothing.
    virtual void PrefetchItem(int /*item*/) const {}

protected:
    // Clients are owned as what they are, never deleted through this interface.
    ~vxAcceleratorClient() = default;
};

// Built once over a client's items, then answers ray queries read-only from any number of threads.
class vxAccelerator
{
public:
    virtual ~vxAccelerator() = default;

    virtual void Build(vxAcceleratorClient const* client) = 0;
    // Looks for a hit of the ray segment among the client's items; on a hit the ray is shortened to end
    // at hit.point.
    virtual bool IntersectRay(vxAcceleratorClient const* client, vxRay& ray, vxIntersection& hit,
                              vxRenderState* state) const = 0;
};
