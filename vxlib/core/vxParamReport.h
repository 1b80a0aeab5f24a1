#pragma once

class vxBase;

// Observer of one node's parameter changes and destruction (the application's parameter view).
// The node and its report know each other: attaching to another node, detaching, the node's
// destruction and the report's destruction all cut both ends, so neither side ever calls the other
// after it is gone.
class vxParamReport
{
public:
    vxParamReport() = default;
    // A copy observes nothing until it is attached itself.
    vxParamReport(vxParamReport const& other);
    vxParamReport& operator=(vxParamReport const& other);
    // Detaches from the node it reports on.
    virtual ~vxParamReport();

    virtual void OnObjectParamChanged(vxBase* node, long index, vxBase* who);
    virtual void OnObjectDestroy(vxBase* node);

    // The node this report is attached to, none when detached.
    vxBase* ReportedNode() const { return m_node; }

private:
    friend class vxBase;
    vxBase* m_node = nullptr;
};
