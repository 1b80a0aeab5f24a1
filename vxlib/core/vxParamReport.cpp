/*
 * Supplies notification handlers that do nothing and keeps node links out of copies.
 */
#include "vxlib/core/vxParamReport.h"

#include "vxlib/core/vxBase.h"

vxParamReport::vxParamReport(vxParamReport const&) {}

vxParamReport& vxParamReport::operator=(vxParamReport const&)
{
    // The target stays attached to its own node, if any.
    return *this;
}

vxParamReport::~vxParamReport()
{
    if (m_node)
        m_node->DetachParamReport();
}

void vxParamReport::OnObjectParamChanged(vxBase*, long, vxBase*) {}

void vxParamReport::OnObjectDestroy(vxBase*) {}
