/*
 * Keeps a parameter's keys as a linked list and works out its value between them. Insertion and
 * deletion relink the neighbours, and the destructor frees the whole list. GetValueVector hands
 * its first key to ValueOnKeys, which holds the end values outside the keys and otherwise passes
 * the two bounding keys and their outer neighbours to Hermite, one component at a time.
 */
#include "vxlib/core/vxAnimate.h"

void vxAnimKey::InsertAfter(vxAnimKey* key)
{
    // The new key takes over the old successor before next is overwritten; in the other order the
    // rest of the list would be lost.
    key->prev = this;
    key->next = next;
    if (next)
        next->prev = key;
    next = key;
}

void vxAnimKey::DeleteAllFollowing()
{
    // Iterative, so a long list cannot exhaust the stack.
    vxAnimKey* key = next;
    next = nullptr;
    while (key)
    {
        vxAnimKey* following = key->next;
        delete key;
        key = following;
    }
}

vxAnimate::~vxAnimate()
{
    if (m_firstKey)
    {
        // This leaves the first key itself alive, so it is deleted separately afterwards.
        m_firstKey->DeleteAllFollowing();
        delete m_firstKey;
    }
}

vxAnimKey* vxAnimate::SetKey(vxVector const&, long)
{
    return nullptr;
}

unsigned char vxAnimate::RemoveKey(long)
{
    return 0;
}

vxVector vxAnimate::GetValueVector(double frame, vxAnimKey** before, vxAnimKey** after) const
{
    return ValueOnKeys(m_firstKey, frame, before, after);
}

namespace
{
void SetBounds(vxAnimKey** before, vxAnimKey** after, vxAnimKey const* k1, vxAnimKey const* k2)
{
    // The keys belong to the caller's list; handing them out mutable is its business.
    if (before)
        *before = const_cast<vxAnimKey*>(k1);
    if (after)
        *after = const_cast<vxAnimKey*>(k2);
}

// Blends the values a1 and a2 with the tangents m1 and m2, where s runs from 0 to 1 across the
// segment. With two keys, 0 at frame 0 and 10 at frame 10, the missing outer slopes count as 0 and
// both tangents are 0.5, so s = 0.25 gives about 2.03, not the linear 2.5.
double Hermite(double s, double d01, double d12, double d23, double a0, double a1, double a2, double a3)
{
    double const s2 = s * s;
    double const s3 = s2 * s;
    double const h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    double const h01 = -2.0 * s3 + 3.0 * s2;
    double const h10 = s3 - 2.0 * s2 + s;
    double const h11 = s3 - s2;
    double const m = (a2 - a1) * vxGuardedReciprocal(d12);
    double const m1 = 0.5 * (vxGuardedReciprocal(d01) * (a1 - a0) + m);
    double const m2 = 0.5 * (m + vxGuardedReciprocal(d23) * (a3 - a2));
    return h00 * a1 + h01 * a2 + h10 * d12 * m1 + h11 * d12 * m2;
}
} // namespace

vxVector vxAnimate::ValueOnKeys(vxAnimKey const* first, double frame, vxAnimKey** before, vxAnimKey** after)
{
    if (!first)
    {
        SetBounds(before, after, nullptr, nullptr);
        return vxVector(0.0, 0.0, 0.0);
    }
    if (frame <= static_cast<double>(first->frame))
    {
        SetBounds(before, after, first, first);
        return first->value;
    }
    vxAnimKey const* k2 = first;
    vxAnimKey const* last = first;
    // Written as a negation so that a NaN frame runs to the end and takes the last key's value.
    while (k2 && !(static_cast<double>(k2->frame) >= frame))
    {
        last = k2;
        k2 = k2->next;
    }
    if (!k2)
    {
        SetBounds(before, after, last, last);
        return last->value;
    }
    vxAnimKey const* k1 = last;
    SetBounds(before, after, k1, k2);

    // At an end of the list the key stands in for its missing neighbour, which makes that outer
    // difference zero.
    vxAnimKey const* k0 = k1->prev ? k1->prev : k1;
    vxAnimKey const* k3 = k2->next ? k2->next : k2;
    // Subtracting as doubles is exact for any frame a file can hold and cannot overflow.
    double const f0 = static_cast<double>(k0->frame);
    double const f1 = static_cast<double>(k1->frame);
    double const f2 = static_cast<double>(k2->frame);
    double const f3 = static_cast<double>(k3->frame);
    // k1 lies below the frame and k2 at or above it, so d12 is positive.
    double const d12 = f2 - f1;
    double const s = (frame - f1) / d12;

    vxVector result;
    for (int c = 0; c < 3; ++c)
        result(c) = Hermite(s, f1 - f0, d12, f3 - f2, k0->value(c), k1->value(c), k2->value(c), k3->value(c));
    return result;
}
