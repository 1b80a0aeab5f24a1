#include "kxlib/shell/nuRenderControl.h"

#include "vxlib/core/vxBase.h"

bool nuIsRendering(vxBase*)
{
    return false;
}

void nuAbortRender(vxBase*) {}

bool nuStepRender(vxBase*)
{
    return false;
}

long nuStartCommandLineRender(vxBase*, bool, long)
{
    return 0;
}
