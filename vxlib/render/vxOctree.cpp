#include "vxlib/render/vxOctree.h"
#include "vxlib/render/vxLRUOctree.h"

// Every value type the renderer and its plug-ins store in octrees is compiled once here.
template class vxOctree<vxFColVectorPair>;
template class vxOctree<unsigned long>;
template class vxOctree<unsigned long*>;
template class vxOctree<long>;
template class vxOctree<float>;
template class vxOctree<double>;
template class vxOctree<vxVector>;
template class vxOctree<vxFCol>;
template class vxOctree<void*>;

template class vxLRUOctree<vxFColVectorPair>;
template class vxLRUOctree<unsigned long>;
template class vxLRUOctree<unsigned long*>;
template class vxLRUOctree<long>;
template class vxLRUOctree<float>;
template class vxLRUOctree<double>;
template class vxLRUOctree<vxVector>;
template class vxLRUOctree<vxFCol>;
template class vxLRUOctree<void*>;
