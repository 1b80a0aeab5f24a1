/*
 * Stands in for the project and the render view so that tests can watch a render node at work. The
 * project holds whatever active and master nodes it is given and lends out its one display, which
 * keeps the last size and state, lists the status texts, and counts pixels and flushes without
 * storing an image.
 */
#pragma once

// A project root with what a render node asks of its project, and a render view that records what the
// render shows.

#include "kxlib/nodes/nuRenderHost.h"
#include "kxlib/nodes/tests/nuTestCamera.h"

#include <string>
#include <vector>

class nuTestRenderDisplay : public nuRenderDisplay
{
public:
    void SetImageSize(long w, long h, double pixelAspect) override
    {
        width = w, height = h, aspect = pixelAspect;
    }
    void SetStatusText(vxString const& text) override { statuses.push_back(text.chars); }
    void SetRenderState(bool isRendering, bool isPaused, bool image) override
    {
        rendering = isRendering, paused = isPaused, hasImage = image;
    }
    double GetScaleX() override { return 1.0; }
    double GetScaleY() override { return 1.0; }
    // The display is as large as the last image size set, and 0 by 0 before that; with a scale of
    // 1, display and image pixels coincide.
    long GetDisplayWidth() override { return width; }
    long GetDisplayHeight() override { return height; }
    void SetDisplayPixel(long, long, uint8_t, uint8_t, uint8_t) override { ++pixels; }
    void FlushDisplay() override { ++flushes; }

    long width = 0, height = 0;
    double aspect = 0.0;
    std::vector<std::string> statuses;
    bool rendering = false, paused = false, hasImage = false;
    long pixels = 0, flushes = 0;
};

class nuTestRenderProject : public nuTestProject, public nuRenderHost
{
public:
    nuTestRenderProject() { DeclareTrue("is_project"); }
    nuRenderNode* PActiveRenderNode() override { return active; }
    void SetActiveRenderNode(nuRenderNode* node) override { active = node; }
    nuRenderNode* PMasterRenderNode() override { return masterNode; }
    void SetMasterRenderNode(nuRenderNode* node) override { masterNode = node; }
    nuRenderDisplay* OpenRenderDisplay() override
    {
        // Counts requests to open, even those answered with null because withDisplay is off.
        ++opened;
        return withDisplay ? &display : nullptr;
    }
    nuRenderDisplay* PRenderDisplay() override { return withDisplay ? &display : nullptr; }

    nuRenderNode* active = nullptr;
    nuRenderNode* masterNode = nullptr;
    // Off by default, so a test without a display must have code that copes with null.
    bool withDisplay = false;
    long opened = 0;
    nuTestRenderDisplay display;
};
