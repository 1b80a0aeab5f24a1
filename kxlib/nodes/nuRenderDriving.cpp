/*
 * Drives a render node through its frames, from setting up a frame to writing its images.
 * StartRender builds the images, views, scene and render for one frame; ContinueRender is then
 * called repeatedly to advance it, report progress and copy pixels to the display. FinishFrame
 * releases the frame, writes the files and starts the next frame of a sequence itself. m_rendering
 * says whether a frame is under way, and it must be false before StartRender is entered again.
 * Pausing keeps it true, while aborting clears it and ends the whole sequence.
 */
#include "kxlib/nodes/nuAngles.h"
#include "kxlib/nodes/nuCameraNode.h"
#include "kxlib/nodes/nuRenderHost.h"
#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/nodes/nuSceneUse.h"
#include "kxlib/shell/KX2Core.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuStartup.h"

#include "Brummock/framework/BRUtilities.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMicroHandler.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneMaker.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace
{
char const* const kBusyText =
    "Vellmark 2 is currently rendering. Please abort the render or wait for it to finish.";

// h:mm:ss followed by "s".
vxString ClockText(long seconds)
{
    seconds = std::max(0L, seconds);
    // Minutes and seconds are padded to two digits, hours are not: 3725 seconds become 1, 2 and 5,
    // shown as "1:02:05s".
    std::string const minutes = std::to_string(seconds / 60 % 60);
    std::string const secs = std::to_string(seconds % 60);
    std::string text = std::to_string(seconds / 3600) + ":" + (minutes.size() < 2 ? "0" : "") + minutes +
                       ":" + (secs.size() < 2 ? "0" : "") + secs + "s";
    return vxString(text.c_str());
}

vxString Number(long n)
{
    return vxString(std::to_string(n).c_str());
}

// The frame after current, or current itself when the next one would pass last: that marks the last.
long NextFrame(long current, long last, long step)
{
    long const next = current + step;
    // With last 10 and step 4, frame 5 leads to 9, but 9 would lead to 13 and so returns 9. A
    // negative step is tested against last from the other side.
    if ((step > 0 && next > last) || (step < 0 && next < last))
        return current;
    return next;
}
} // namespace

bool nuRenderNode::AnotherRenderRuns()
{
    nuRenderHost* const host = Host();
    nuRenderNode* const active = host ? host->PActiveRenderNode() : nullptr;
    // The node's own flag is tested as well, so a second start is refused even without a host or
    // when another node is registered as active.
    if (!(active && active->IsRendering()) && !m_rendering)
        return false;
    vxInfoMsg(kBusyText);
    if (host)
        host->OpenRenderDisplay();
    return true;
}

long nuRenderNode::RenderCurrentFrame(bool toOutputs)
{
    // Tested before StartRender, which overwrites the output choice, the failure text and the
    // start time ahead of its own test.
    if (AnotherRenderRuns())
        return 0;
    // Rounds to the nearest whole frame, halves upwards: 12.5 renders frame 13.
    long const frame = long(std::floor(GetCurrentFrame() + 0.5));
    long const started = StartRender(frame, frame, 0, toOutputs, true);
    UpdateViewButtons();
    return started;
}

long nuRenderNode::RenderSequence()
{
    long const started = StartRender(sequenceFirst, sequenceLast, sequenceStep, true, true);
    UpdateViewButtons();
    return started;
}

void nuRenderNode::Fail(vxString const& why)
{
    // The first reason is kept, so a later and more general one cannot hide the cause.
    if ((m_failure.Length() == 0))
        m_failure = why;
}

long nuRenderNode::ElapsedSeconds() const
{
    // Pauses are taken off once ResumeRender has added them up. The start time is set for a new
    // render and not for each frame, so in a sequence this is the time of all frames so far.
    return long(std::time(nullptr) - m_startTime) - m_pausedSeconds;
}

void nuRenderNode::SetStatus(vxString const& text)
{
    if (m_display)
        m_display->SetStatusText(text);
}

void nuRenderNode::UpdateViewButtons()
{
    // The colour image outlives FinishFrame, so the last argument stays true after a render has
    // ended.
    if (m_display)
        m_display->SetRenderState(m_rendering, m_paused, m_byteColour != nullptr);
}

long nuRenderNode::StartRender(long first, long last, long step, bool toOutputs, bool newRender)
{
    nuRenderHost* const host = Host();
    m_toOutputs = toOutputs;
    // Later frames of a sequence come in with newRender false and keep the clock and the failure
    // text of the whole render.
    if (newRender)
    {
        m_failure = vxString();
        m_startTime = std::time(nullptr);
        m_pausedSeconds = 0;
        if (host)
            host->OpenRenderDisplay();
    }
    m_display = host ? host->PRenderDisplay() : nullptr;
    CheckOutputFilename();
    CheckExtraOutputFilename();
    if (AnotherRenderRuns())
    {
        Fail(kBusyText);
        return 0;
    }
    // Registering alone blocks no one: AnotherRenderRuns also asks whether the active node is
    // rendering, so a start that fails below leaves other nodes free.
    if (host)
        host->SetActiveRenderNode(this);
    if (!m_display && !gHideMainWindow)
        vxWarning("No active RenderView. Rendering will continue anyway.");

    m_paused = false;
    m_aborted = false;
    m_currentFrame = first;
    m_lastFrame = last;
    // A step of zero would make the first frame its own successor and so end the sequence there;
    // it is taken as 1.
    m_step = step == 0 ? 1 : step;
    m_nextFrame = NextFrame(first, last, m_step);
    if (vxBase* root = Root(); root != this)
        root->SetParam("current_frame", double(first), vxWhoSystem);

    long const width = std::max(16L, imageWidth);
    long const height = std::max(16L, imageHeight);
    if (m_display)
        m_display->SetImageSize(width, height, std::max(0.01, pixelAspectRatio));
    m_lastDisplaySecond = m_lastStatusSecond = m_lastProgressSecond = 0;

    nuCameraNode* const cam = Camera();
    if (!cam)
    {
        vxError("RenderNode: specified camera does not exist!");
        Fail("RenderNode: specified camera does not exist!");
        return 0;
    }

    double const exposure = cam->lightExposure;
    SetUpImages(exposure);
    m_scene = std::make_unique<vxScene>();
    m_view = std::make_unique<vxView>();
    m_render = std::make_unique<vxRender>();
    m_scene->Init();

    vxMicroHandler* handler = nullptr;
    if (microExporter)
    {
        vxBase* const node = NodeByPath(microExporterName.LinkString());
        // The node must both claim to be a handler and be one by type. If either fails, the
        // handler stays null and the render goes on after a warning.
        if (node && node->IsTrue("is_micro_handler"))
            handler = dynamic_cast<vxMicroHandler*>(node);
        if (!handler)
            vxWarning("RenderNode: specified micro exporter does not exist!");
    }

    // The views come before the crop, which projects the crop object through m_view and stores its
    // result there. Both must be done before m_render is initialised with that view.
    SetUpViews(*cam, width, height);
    SetUpCrop(width, height);

    // An alpha image that was not asked for is null and counts as made.
    bool const imagesMade = m_floatColour->Init(0, 0, int(width), int(height)) &&
                            (!m_floatAlpha || m_floatAlpha->Init(0, 0, int(width), int(height))) &&
                            m_byteColour->Init(0, 0, int(width), int(height)) &&
                            (!m_byteAlpha || m_byteAlpha->Init(0, 0, int(width), int(height)));
    if (!imagesMade ||
        !m_render->Init(vxRenderContext::FinalRender, nullptr, m_scene.get(), m_view.get(), m_floatList.get(),
                        m_byteList.get(), nullptr, this, handler, true, int(antiAliasing), false,
                        microvertexJittering != 0, detailJittering != 0, int(rayDetailRegion),
                        float(rayDetailRegionPadding), int(pixelFilter), antiAliasingBloom != 0,
                        int(giRelativeDetail), supersamplePrepass ? 9 : 1, int(giSampleQuality), giBlurRadius,
                        int(minimumThreads), int(maximumThreads), int(subdivCacheMb),
                        preallocateSubdivCache != 0))
    {
        vxError("Unable to start render!");
        Fail("Unable to start render!");
        // Without m_render, FinishFrame skips the shaders' finish call, which would have no
        // matching start. Its false argument also stops the sequence here.
        m_render.reset();
        FinishFrame(false);
        // Set after FinishFrame, which leaves its own "Finished rendering" text in the status.
        SetStatus("Render error");
        UpdateViewButtons();
        return 0;
    }

    // The state belongs to m_render, so it can be filled only after Init, and it must be filled
    // before the shaders are given it below.
    vxRenderState& state = *m_render->PState();
    state.frameNumber = double(first);
    state.detail = detail;
    state.doShadows = doShadows;
    state.doRayTracedShadows = doRayTracedShadows;
    state.detailBlending = detailBlending;
    state.displacementFilter = displacementFilter;
    state.doReversePrimaryRays = doReversePrimaryRays;
    state.reversePrimaryRaysMultiplier = reversePrimaryRaysMultiplier;
    state.surfacesVisible = surfacesVisible;
    state.atmosphereVisible = atmosphereVisible;

    vxBase* const project = Root();
    vxShader::ChildrenStartRender(project, state, 1);
    vxSceneMaker::ChildrenMake(project, *m_scene, vxSceneMaker::FinalRender, 1);
    // Prepared once all the children have added their objects, since Make is what fills the scene.
    m_scene->PrepForRender();
    // From here to ReleaseFrame, object nodes whose scenes this one refers to may not move or
    // delete them; PlaceScene returns false and the edit waits for their next Make.
    nuBeginSceneUse(m_scene.get());
    m_sceneInUse = true;

    // Lights are numbered from 1, so the loop includes NumLights itself.
    if (giSurfaceDetails)
        for (int i = 1; i <= m_scene->NumLights(); ++i)
            if (vxLight* light = m_scene->GetPLight(uint32_t(i)); light && light->IsEnviroLight())
                light->SetDoDetailFromSurfaces(1);

    // Set as the last step, so a start that fails on the way is not taken for a running render.
    m_rendering = true;
    m_keepAwake = KX2PreferencesManager::GetInstance()->GetPreferences().preventScreenSaveSleep;
    return 1;
}

void nuRenderNode::SetUpImages(double exposure)
{
    m_floatColour = std::make_unique<vxFImage>();
    m_byteColour = std::make_unique<vxBImage>();
    // Alpha is rendered only where it is written: as the extra output, or beside the colour of a frame
    // kept in the temporary files. Without it the samples the buckets hold take half the memory.
    if (!m_toOutputs || extraOutputImages)
    {
        m_floatAlpha = std::make_unique<vxFImage>();
        m_byteAlpha = std::make_unique<vxBImage>();
        // The lists get plain pointers, and the images stay owned by the node. Entry 0 of each
        // list's settings, used below, belongs to the colour image.
        m_floatList = std::make_unique<vxFImageList>(m_floatColour.get(), exposure, m_floatAlpha.get(), 1.0);
        m_byteList = std::make_unique<vxBImageList>(m_byteColour.get(), gammaCorrection, m_byteAlpha.get(),
                                                    gammaCorrection);
    }
    else
    {
        m_floatAlpha.reset();
        m_byteAlpha.reset();
        m_floatList = std::make_unique<vxFImageList>(m_floatColour.get(), exposure);
        m_byteList = std::make_unique<vxBImageList>(m_byteColour.get());
        m_byteList->gamma[0] = gammaCorrection;
    }
    if (softClipEffect)
    {
        m_byteList->softClip[0] = softClipSoftness;
        // Brightens by exp(s * s / 4) for softness s: 0.5 gives about 1.06, and 1 gives about
        // 1.28.
        if (compensateSoftClip)
            m_byteList->multiplier[0] = std::exp(softClipSoftness * softClipSoftness * 0.25);
    }
    // The exponential keeps the factor positive: an adjustment of 0 gives 1, 0.5 gives about 1.65
    // and -0.5 about 0.61.
    if (contrast)
        m_byteList->contrast[0] = std::exp(contrastAdjust);
}

bool nuRenderNode::SetUpViews(nuCameraNode& cam, long width, long height)
{
    double const pa = pixelAspectRatio;
    // The shape of the picture as seen, not in pixels: 720 by 480 with a pixel aspect of 0.9 gives
    // 1.35 rather than 1.5.
    double const aspect = double(width) * pa / double(height);
    vxProjectionMode const mode = cam.ProjectionMode();

    long blurIndex = -1;
    double blur = 0.0;
    // A camera without this parameter keeps a blur of 0, which makes the opening and closing views
    // the same.
    if (cam.FindParam(blurIndex, "motion_blur_length"))
    {
        cam.UpdateParamFromAnim(blurIndex, double(m_currentFrame));
        cam.GetParam(blurIndex, blur, this);
    }
    // Reads whatever the camera holds at that moment, so it has to be called right after each
    // UpdateAllFromAnim.
    auto zoomNow = [&]
    {
        if (mode == vxProjectionOrthographic)
            return nuCameraNode::OrthographicZoom(cam.OrthoWidth(aspect));
        return nuCameraNode::PerspectiveZoom(cam.HorizontalFov(aspect));
    };
    // The end of the shutter is sampled first and the start second, which leaves the camera node
    // at the values of the current frame.
    cam.UpdateAllFromAnim(double(m_currentFrame) + blur);
    vxVector const closePos = cam.position;
    vxVector const closeRot = cam.rotation;
    double const closeZoom = zoomNow();
    cam.UpdateAllFromAnim(double(m_currentFrame));
    vxVector const openPos = cam.position;
    vxVector const openRot = cam.rotation;
    double const openZoom = zoomNow();

    auto init = [&](vxView& view, vxVector const& pos, vxVector const& rot, double zoom)
    {
        view.Init(pos, nuRadians(rot.y), nuRadians(rot.x), nuRadians(rot.z), int(width), int(height), zoom,
                  zoom * pa, mode);
    };
    vxView opening;
    vxView closing;
    init(opening, openPos, openRot, openZoom);
    init(closing, closePos, closeRot, closeZoom);
    // m_view itself stands halfway between the two: positions 0 and 4 give 2. The opening and
    // closing views are attached to it only when the camera moves.
    vxVector const midPos = (openPos + closePos) * 0.5;
    vxVector const midRot = (openRot + closeRot) * 0.5;
    double const midZoom = (openZoom + closeZoom) * 0.5;
    init(*m_view, midPos, midRot, midZoom);
    // A camera that stays where it is over the shutter renders as a still one, whose pieces the
    // rasterised pass projects once: the view at both times would be this one, bit for bit.
    auto same = [](auto const& a, auto const& b, auto const& c)
    { return std::memcmp(&a, &b, sizeof a) == 0 && std::memcmp(&a, &c, sizeof a) == 0; };
    // Compares bytes, not values, so 0.0 and -0.0 count as different; that merely attaches the two
    // views. The middle is compared too, since rounding could set it apart from equal ends.
    if (same(openPos, closePos, midPos) && same(openRot, closeRot, midRot) &&
        same(openZoom, closeZoom, midZoom))
        return true;
    m_view->SetT0(opening);
    m_view->SetT1(closing);
    return true;
}

void nuRenderNode::SetUpCrop(long width, long height)
{
    // The crop is kept as fractions of the picture until the end and starts as the whole of it.
    // That is also what remains when no suitable crop object is found.
    double left = 0.0, bottom = 0.0, right = 1.0, top = 1.0;
    if (cropToObject)
    {
        vxBase* const node = NodeByPath(cropObjectName.LinkString());
        vxVector centre;
        double radius = 0.0;
        if (node && node->RegisteredClassName() == vxString("sphere") &&
            node->GetParam("centre", centre, this) && node->GetParam("radius", radius, this))
        {
            // The corners of the cube around the sphere; the bits of i pick the signs, so 5 is +x,
            // -y, +z. The crop is therefore somewhat larger than the sphere's own outline.
            vxVector corners[8];
            for (int i = 0; i < 8; ++i)
                corners[i] = centre + vxVector(i & 1 ? radius : -radius, i & 2 ? radius : -radius,
                                               i & 4 ? radius : -radius);
            // The first eight points are for the opening of the shutter and the last eight for its
            // closing, so the crop covers the sphere at both times.
            vxVector viewPoints[8], screen[16];
            m_view->WPos2SPos_T0(corners, viewPoints, screen, 8);
            m_view->WPos2SPos_T1(corners, viewPoints, screen + 8, 8);
            // Reversed limits, so that the first point replaces all four.
            left = bottom = 1e300;
            right = top = -1e300;
            for (vxVector const& s : screen)
            {
                left = std::min(left, s.x / double(width));
                right = std::max(right, s.x / double(width));
                bottom = std::min(bottom, s.y / double(height));
                top = std::max(top, s.y / double(height));
            }
        }
        else
            vxOutWarning("RenderNode: could not find suitable crop object (must be a sphere)");
    }
    // The region narrows the object's box and does not replace it: a box from 0.2 to 0.6 and a
    // region from 0.4 to 0.9 leave 0.4 to 0.6.
    if (doCropRegion)
    {
        left = std::max(left, cropLeft);
        bottom = std::max(bottom, cropBottom);
        right = std::min(right, cropRight);
        top = std::min(top, cropTop);
    }
    left = std::max(left, 0.0);
    bottom = std::max(bottom, 0.0);
    right = std::min(right, 1.0);
    top = std::min(top, 1.0);
    // Rounds to the nearest pixel edge. The clamp comes before the conversion, so a point
    // projected far outside the picture cannot overflow the int.
    auto pixel = [](double f, long size)
    { return int(std::clamp(std::floor(f * double(size) + 0.5), 0.0, double(size))); };
    int const x0 = pixel(left, width), x1 = pixel(right, width);
    int const y0 = pixel(bottom, height), y1 = pixel(top, height);
    // Limits that do not overlap give a size of zero, not a negative one: left 0.7 and right 0.3
    // of 100 pixels make 30 - 70, raised to 0.
    m_view->SetCrop(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void nuRenderNode::Update(vxRender*)
{
    // Only raises a flag; the copying is left to the next ContinueRender.
    m_pixelsReady.store(true);
}

void nuRenderNode::AwaitRenderStep(int milliseconds)
{
    // A paused render has steps due that its ticks do not take.
    if (m_render && m_rendering && !m_paused)
        m_render->AwaitStep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool nuRenderNode::ContinueRender()
{
    if (!m_rendering)
        return false;
    if (m_paused)
        return true;
    if (m_keepAwake)
        Brumm::BRSuppressScreenSaverSleep();
    long const s0 = ElapsedSeconds();
    bool finished = false;
    // With render threads a tick calls RenderMore once. Otherwise the work is done here, until the
    // frame is finished, the clock reaches another second or the render wants its pixels shown.
    if (maximumThreads > 0)
        finished = m_render->RenderMore() == 0;
    else
        while (!finished && ElapsedSeconds() == s0)
        {
            finished = m_render->RenderMore() == 0;
            if (m_render->IsUpdateNeeded())
                break;
        }
    // Must be cleared before FinishFrame, since AnotherRenderRuns would otherwise refuse the next
    // frame of the sequence.
    if (finished)
        m_rendering = false;

    long const s = ElapsedSeconds();
    if (s > m_lastStatusSecond)
    {
        vxString const t = ClockText(s);
        SetStatus(IsLastFrame() ? vxString("Rendering  (") + t + "...)"
                                : vxString("Frame ") + Number(m_currentFrame) + " (" + t + "...)");
        m_lastStatusSecond = s;
    }
    if (s >= m_lastProgressSecond + 30)
    {
        int count = 0;
        m_render->MicroTrisRendered(&count, nullptr, nullptr, nullptr);
        vxString const t = ClockText(s);
        if (m_render->prePassPending)
            vxOutMsg(vxString("Rendering pre pass... ") + t);
        else
            vxOutMsg(vxString("Rendering final pass... ") + t + ", " + Number(count) + " micro-triangles");
        m_lastProgressSecond = s;
    }
    // Without a display no one sees the pixels before the frame ends, which resolves what is left.
    long const interval = std::clamp(s / 2, 1L, 10L);
    // The display is refreshed less often as the render goes on: every second at first, every 4
    // seconds when 8 have passed, and every 10 from 20 seconds on. A request from the render or
    // the end of the frame does not wait for this.
    if (m_display && (s >= m_lastDisplaySecond + interval || m_render->IsUpdateNeeded() ||
                      m_pixelsReady.load() || finished))
    {
        CopyDirtyPixels();
        m_lastDisplaySecond = s;
    }
    if (finished)
    {
        FinishFrame(true);
        // False means that this frame is done. FinishFrame may already have started the next one,
        // so callers that want the whole sequence must ask IsRendering.
        return false;
    }
    return true;
}

void nuRenderNode::CopyDirtyPixels()
{
    // Cleared before the pixels are fetched, so an update that arrives during the copy raises it
    // again and is picked up by the next tick.
    m_pixelsReady.store(false);
    if (!m_render)
        return;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    // Asked for even without a display, because the call also resolves the pixels still
    // outstanding.
    m_render->GetDirtyPixels(&x0, &y0, &x1, &y1);
    if (!m_display || !m_byteColour || !m_byteColour->HasPixels())
        return;
    double const sx = m_display->GetScaleX();
    double const sy = m_display->GetScaleY();
    long const w = m_byteColour->Width();
    long const h = m_byteColour->Height();
    // Turns the changed image area into display pixels with a margin for rounding: at half scale,
    // columns 10 to 19 become 4 to 10.
    long const dx0 = std::max(0L, long(std::floor(x0 * sx)) - 1);
    long const dx1 = std::min(long(std::floor((x1 + 1) * sx)), m_display->GetDisplayWidth() - 1);
    long const dy0 = std::max(0L, long(std::floor(y0 * sy)) - 1);
    long const dy1 = std::min(long(std::floor((y1 + 1) * sy)), m_display->GetDisplayHeight() - 1);
    for (long j = dy0; j <= dy1; ++j)
    {
        // Goes back from the centre of the display pixel to the image: at half scale, display row
        // 4 reads image row 9. The clamp keeps the margin inside the image.
        long const row = std::clamp(long(std::floor((double(j) + 0.5) / sy)), 0L, h - 1);
        for (long i = dx0; i <= dx1; ++i)
        {
            long const column = std::clamp(long(std::floor((double(i) + 0.5) / sx)), 0L, w - 1);
            vxBCol const* const p = m_byteColour->BPixelRaw(int(column), int(row));
            m_display->SetDisplayPixel(i, j, p->red, p->green, p->blue);
        }
    }
    m_display->FlushDisplay();
}

void nuRenderNode::PauseRender()
{
    if (!m_rendering || m_paused)
        return;
    // m_rendering stays true during a pause, so other renders are still refused and ContinueRender
    // returns without taking a step.
    m_pauseStart = std::time(nullptr);
    m_paused = true;
    SetStatus("PAUSED render");
    UpdateViewButtons();
    m_render->RequestPauseThreads();
    CopyDirtyPixels();
}

void nuRenderNode::ResumeRender()
{
    if (!m_paused)
        return;
    m_pausedSeconds += long(std::time(nullptr) - m_pauseStart);
    m_paused = false;
    SetStatus("Rendering...");
    UpdateViewButtons();
    if (m_render)
        m_render->ResumeThreads();
}

void nuRenderNode::AbortRender()
{
    if (!m_rendering)
        return;
    SetStatus("Aborting render...");
    // Paused threads are set going again before FinishFrame brings the render to its end.
    if (m_paused && m_render)
        m_render->ResumeThreads();
    m_rendering = false;
    m_paused = false;
    // Set before FinishFrame, which passes it to PreFinish and starts no further frame when it is
    // true.
    m_aborted = true;
    Fail("The render was aborted.");
    FinishFrame(false);
    UpdateViewButtons();
    SetStatus("Aborted render");
}

void nuRenderNode::ReleaseFrame()
{
    // The render goes first because it was given plain pointers to the scene and the view.
    m_render.reset();
    // The flag is false when the start failed before the use began, so a use is ended only if
    // there was one, and while the scene still exists.
    if (m_sceneInUse)
    {
        nuEndSceneUse(m_scene.get());
        m_sceneInUse = false;
    }
    m_scene.reset();
    m_view.reset();
}

void nuRenderNode::FinishFrame(bool completed)
{
    int count = 0;
    if (m_render)
    {
        m_render->PreFinish(m_aborted);
        CopyDirtyPixels();
        // The count and the shaders' finish call both need m_render, so they come before
        // ReleaseFrame destroys it.
        m_render->MicroTrisRendered(&count, nullptr, nullptr, nullptr);
        if (vxRenderState* state = m_render->PState())
            vxShader::ChildrenFinishRender(Root(), *state, 1);
    }
    ReleaseFrame();
    // Aborted and failed frames, and those not meant for the outputs, go to the temporary files
    // instead.
    if (completed && m_toOutputs)
        WriteOutputs();
    else
        WriteTemporaryFiles();
    // The colour images are kept, so the byte image is still there for the view after the render.
    m_floatAlpha.reset();
    m_floatList.reset();
    m_byteAlpha.reset();
    m_byteList.reset();

    if (IsLastFrame() || m_aborted || !completed)
    {
        vxString const t = ClockText(ElapsedSeconds());
        vxString const tail = t + ", " + Number(count) + " micro-triangles";
        SetStatus(vxString("Finished rendering:  ") + tail);
        vxOutMsg(vxString("Finished rendering: ") + tail);
        if (!m_aborted && completed)
            KX2Core::NotifyRenderCompletion();
        Brumm::BRAllowScreenSaverSleep();
        m_keepAwake = false;
        bool aborted = m_aborted;
        m_rendering = false;
        SendAMessage(25004, &aborted);
    }
    else
    {
        vxString const text = vxString("Finished frame ") + Number(m_currentFrame);
        SetStatus(text);
        vxOutMsg(text);
        // The next frame starts from inside the end of this one. With newRender false, it
        // continues the same clock and failure text.
        StartRender(m_nextFrame, m_lastFrame, m_step, m_toOutputs, false);
    }
    UpdateViewButtons();
}

long nuRenderFramesNow(nuRenderNode& node, long first, long last, long step, vxString& error)
{
    error = vxString();
    // A start can be refused without a reason having been recorded, hence the general text.
    if (!node.StartRender(first, last, step, true, true))
    {
        error = node.LastRenderFailed() ? node.LastRenderError() : vxString("The render did not start.");
        return 0;
    }
    // A sequence's later frames start from inside the tick. With render threads the tick only polls
    // them, so it need not spin.
    while (node.IsRendering())
        if (node.ContinueRender() && node.maximumThreads > 0)
            node.AwaitRenderStep(5);
    // Reached after an abort as well, or when a later frame could not start: both record a reason
    // and leave IsRendering false.
    if (node.LastRenderFailed())
    {
        error = node.LastRenderError();
        return 0;
    }
    return 1;
}
