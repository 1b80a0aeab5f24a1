#pragma once

#include "vxlib/core/vxString.h"

#include <cstdint>

class nuRenderNode;

// Where a render shows itself while it runs: the render view. Rows count from the bottom of the image.
class nuRenderDisplay
{
public:
    virtual void SetImageSize(long width, long height, double pixelAspect) = 0;
    virtual void SetStatusText(vxString const& text) = 0;
    virtual void SetRenderState(bool rendering, bool paused, bool hasImage) = 0;
    // Display pixels per image pixel.
    virtual double GetScaleX() = 0;
    virtual double GetScaleY() = 0;
    virtual long GetDisplayWidth() = 0;
    virtual long GetDisplayHeight() = 0;
    virtual void SetDisplayPixel(long x, long y, uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void FlushDisplay() = 0;

protected:
    ~nuRenderDisplay() = default;
};

// What a render node asks of the project at the root of its tree; the project implements it. A render
// node whose root is no host renders on its own: it counts as the active node and shows nothing.
class nuRenderHost
{
public:
    virtual nuRenderNode* PActiveRenderNode() = 0;
    virtual void SetActiveRenderNode(nuRenderNode* node) = 0;
    virtual nuRenderNode* PMasterRenderNode() = 0;
    virtual void SetMasterRenderNode(nuRenderNode* node) = 0;
    // Opens (or brings forward) the render view for the active render node; none when there is none.
    virtual nuRenderDisplay* OpenRenderDisplay() = 0;
    // The open render view, or none.
    virtual nuRenderDisplay* PRenderDisplay() = 0;

protected:
    ~nuRenderHost() = default;
};

class nuProject;

// The application's project seen as a host: its render-node slots take plain nodes, and it has no
// render view to show a render on yet.
class nuProjectRenderHost final : public nuRenderHost
{
public:
    nuRenderNode* PActiveRenderNode() override;
    void SetActiveRenderNode(nuRenderNode* node) override;
    nuRenderNode* PMasterRenderNode() override;
    void SetMasterRenderNode(nuRenderNode* node) override;
    nuRenderDisplay* OpenRenderDisplay() override { return nullptr; }
    nuRenderDisplay* PRenderDisplay() override { return nullptr; }

    nuProject* project = nullptr;
};
