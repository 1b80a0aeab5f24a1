#pragma once

// What a node offers the 3D preview as a handle; the application's own interface derives from it.
class vxPreviewHandler
{
public:
    virtual ~vxPreviewHandler();
};
