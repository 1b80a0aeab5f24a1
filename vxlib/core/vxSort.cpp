#include "vxlib/core/vxSort.h"

#include <utility>

namespace
{
template <typename T> void QuickPass(T* a, int lo, int hi)
{
    while (hi - lo > 4)
    {
        int const mid = (lo + hi) / 2;
        if (a[lo].key > a[mid].key)
            std::swap(a[lo], a[mid]);
        if (a[lo].key > a[hi].key)
            std::swap(a[lo], a[hi]);
        if (a[hi].key < a[mid].key)
            std::swap(a[mid], a[hi]);
        double const pivot = a[mid].key;
        std::swap(a[mid], a[hi - 1]);

        // Both scans step before they test: otherwise two keys equal to the pivot would be swapped
        // forever. a[lo] and a[hi - 1] stop them at the ends.
        int i = lo;
        int j = hi - 1;
        for (;;)
        {
            while (a[++i].key < pivot)
            {
            }
            while (a[--j].key > pivot)
            {
            }
            if (j < i)
                break;
            std::swap(a[i], a[j]);
        }
        std::swap(a[i], a[hi - 1]);
        // The two parts are disjoint, so the order they are finished in does not change the result;
        // recursing into the smaller one bounds the stack depth.
        if (j - lo < hi - (i + 1))
        {
            QuickPass(a, lo, j);
            lo = i + 1;
        }
        else
        {
            QuickPass(a, i + 1, hi);
            hi = j;
        }
    }
}
} // namespace

template <typename T> void vxFastQSort<T>::Sort(T* elements, int count)
{
    if (count < 2)
        return;
    QuickPass(elements, 0, count - 1);
    for (int i = 1; i < count; ++i)
    {
        T const moving = elements[i];
        int j = i;
        for (; j > 0 && elements[j - 1].key > moving.key; --j)
            elements[j] = elements[j - 1];
        elements[j] = moving;
    }
}

template class vxFastQSort<vxTaggedSortElmt>;
template class vxFastQSort<vxTriSortElmt>;
