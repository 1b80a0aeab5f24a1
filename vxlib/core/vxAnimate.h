#pragma once

#include "vxlib/core/vxVector.h"

// One key of a parameter's animation: a node of a doubly linked list kept in ascending frame order.
// A scalar parameter keeps its value in x.
class vxAnimKey
{
public:
    vxAnimKey() = default;
    vxAnimKey(vxVector const& value, long frame) : value(value), frame(frame) {}
    // Keys are linked by address; a copy would share neighbours it does not own.
    vxAnimKey(vxAnimKey const&) = delete;
    vxAnimKey& operator=(vxAnimKey const&) = delete;

    vxAnimKey* Next() const { return next; }
    vxAnimKey* Prev() const { return prev; }
    long FrameInt() const { return frame; }
    vxVector ValueVector() const { return value; }

    // Links key (which must have no neighbours) directly after this one, before the old successor.
    void InsertAfter(vxAnimKey* key);
    // Deletes every key after this one; this becomes the last key.
    void DeleteAllFollowing();

    vxAnimKey* next = nullptr;
    vxAnimKey* prev = nullptr;
    vxVector value{0.0, 0.0, 0.0};
    long frame = 0;
};

// The animation of one parameter. The node core makes no keys: SetKey and RemoveKey refuse, so a
// parameter's list stays empty, but the interpolation serves any key list.
class vxAnimate
{
public:
    vxAnimate() = default;
    vxAnimate(vxAnimate const&) = delete;
    vxAnimate& operator=(vxAnimate const&) = delete;
    virtual ~vxAnimate();

    long NumKeys() const { return m_numKeys; }
    vxAnimKey* FirstKey() const { return m_firstKey; }

    // No key is made; the answer is none.
    vxAnimKey* SetKey(vxVector const& value, long frame);
    // Nothing changes; the answer is 0.
    unsigned char RemoveKey(long frame);

    // The value at frame on this animation's keys; before and after, when given, receive the keys
    // that bound the frame.
    vxVector GetValueVector(double frame, vxAnimKey** before, vxAnimKey** after) const;

    // Cubic Hermite interpolation through the list starting at first, whose tangent at each key is
    // the mean of the slopes of the two segments meeting there (a missing segment adds nothing).
    static vxVector ValueOnKeys(vxAnimKey const* first, double frame, vxAnimKey** before, vxAnimKey** after);

private:
    vxAnimKey* m_firstKey = nullptr;
    long m_numKeys = 0;
};
