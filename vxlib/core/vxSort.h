#pragma once

#include <cstdint>

class vxScene;
struct vxTri;
struct vxParticle;

// Sort records: moved whole, compared by key alone.
struct vxTaggedSortElmt
{
    uint32_t tag;
    double key;
};

// The scene fills the three references; the sort never reads them.
struct vxTriSortElmt
{
    vxScene* scene;
    vxTri* tri;
    vxParticle* particle;
    double key;
};

template <typename T> class vxSort
{
public:
    virtual void Sort(T* elements, int count) = 0;

protected:
    // Never deleted through the base.
    ~vxSort() = default;
};

// Quicksort down to runs of five, finished by one insertion sort over the whole array. Ascending by
// key; not stable.
template <typename T> class vxFastQSort : public vxSort<T>
{
public:
    void Sort(T* elements, int count) override;
};

extern template class vxFastQSort<vxTaggedSortElmt>;
extern template class vxFastQSort<vxTriSortElmt>;
