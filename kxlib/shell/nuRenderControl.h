#pragma once

class vxBase;

// What the main window does with its active render node. A node that is no render node never
// renders.
bool nuIsRendering(vxBase* node);
void nuAbortRender(vxBase* node);
// One tick of the node's render (unless paused). True when it should be ticked again on the next
// pass of the event loop: still rendering with no render threads of its own.
bool nuStepRender(vxBase* node);
// Starts the command-line render: the given frame alone, or the current frame, to the output files.
// 1 when it started.
long nuStartCommandLineRender(vxBase* node, bool frameGiven, long frame);
