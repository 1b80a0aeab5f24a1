#pragma once

class vxBase;

// What the main window does with its active render node. A node that is no render node never
// renders.
bool nuIsRendering(vxBase* node);
void nuAbortRender(vxBase* node);
// One tick of the node's render (unless paused). True when it should be ticked again on the next
// pass of the event loop: still rendering with no render threads of its own.
bool nuStepRender(vxBase* node);
// The command-line render: the given frame, or else the current one rounded, rendered to the output
// files before this returns. 1 when the image was written; otherwise 0 after printing why.
long nuStartCommandLineRender(vxBase* node, bool frameGiven, long frame, double currentFrame);
