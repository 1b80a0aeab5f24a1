/*
 * Declares the settings of a render node with their ranges and panel layout, ties the node to its
 * project and keeps the image size and aspect ratios in step. The constructor declares all
 * parameters; creation then claims the project's active and master slots if they are empty, and
 * destruction gives them back. Parameter changes arrive in OnParamChanged, which hands them to
 * UpdateAspect. That method writes further parameters through SetParam and marks its own size
 * writes with m_aspectUpdating.
 */
#include "kxlib/nodes/nuRenderNode.h"

#include "kxlib/nodes/nuCameraNode.h"
#include "kxlib/nodes/nuRenderHost.h"
#include "kxlib/shell/nuProject.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxView.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Keeps the divisor at least 1e-12 away from zero without changing its sign. A pixel aspect ratio
// of 0 therefore gives a huge quotient, 480 / 1e-12 = 4.8e14, and not a division by zero.
double SafeDivisor(double d)
{
    if (std::fabs(d) > 1e-12)
        return d;
    return d >= 0.0 ? 1e-12 : -1e-12;
}

// Tells the user's edits from writes by code, which pass the node itself or vxWhoSystem. Only the
// former make the node active or set off the changes in the first half of UpdateAspect.
bool ByUser(vxBase* who)
{
    return who == vxWhoUser || who == vxWhoUserIndirect;
}

// The default outputs go to the folder the user started the program in.
vxString CurrentFolder()
{
    // The 4096 bytes include the terminating null. A longer path makes getcwd fail, and the
    // default output names are then left without a folder.
    std::string folder(4096, '\0');
    if (!::getcwd(folder.data(), folder.size()))
        return vxString();
    // The string still has its full 4096 characters here, so without this cut back() would look at
    // padding and the slash would land after it.
    folder.resize(std::strlen(folder.c_str()));
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return vxString(folder.c_str());
}

// Callers pair equal counts of indent and outdent, so the parameters declared afterwards return to
// the level they had before.
void Repeat(vxBase& node, vxGuiHint hint, int times)
{
    for (int i = 0; i < times; ++i)
        node.Gui(hint);
}

// The hint's type picks the overload, not the numbers: plain ints such as 1 and 11 convert to long
// here. Only this overload switches do_range on as well; the one for doubles sets just the two
// limits.
void Range(vxIntHint& hint, long low, long high, vxBase* who)
{
    hint.SetParam("do_range", static_cast<unsigned char>(1), who);
    hint.SetParam("min_value", low, who);
    hint.SetParam("max_value", high, who);
}

void Range(vxDoubleHint& hint, double low, double high, vxBase* who)
{
    hint.SetParam("min_value", low, who);
    hint.SetParam("max_value", high, who);
}
} // namespace

RenderNode_RenderButton::RenderNode_RenderButton()
{
    label = "Render Image";
}

void RenderNode_RenderButton::OnClick()
{
    // node is null until the constructor of the owning render node fills it in.
    if (node)
        node->RenderCurrentFrame(false);
}

RenderNode_RenderSequenceButton::RenderNode_RenderSequenceButton()
{
    label = "Render Sequence";
}

void RenderNode_RenderSequenceButton::OnClick()
{
    if (node)
        node->RenderSequence();
}

nuRenderNode::nuRenderNode()
{
    // The buttons are members of the node, so these raw back pointers cannot outlive it.
    m_renderButton.node = this;
    m_sequenceButton.node = this;
    DeclareTopParams();
    DeclareQualityParams();
    DeclareCropParams();
    DeclareExtraParams();
    DeclareEffectsParams();
    DeclareAdvancedParams();
    DeclareOutputParams();
    DeclareTrue("is_render");
}

void nuRenderNode::DeclareTopParams()
{
    // The limits are set before Param is given the hint's address. The hints are members and not
    // locals, so those addresses stay valid as long as the node does.
    Range(m_imageAspectHint, 0.0, 4.0, this);
    Range(m_pixelAspectHint, 0.0, 2.0, this);
    Param(master, "master", 0);
    Param(imageWidth, "image_width", 640L);
    Gui(vxGuiSameRow);
    Repeat(*this, vxGuiIndent, 8);
    Param(lockAspectRatio, "lock_aspect_ratio", 0);
    Repeat(*this, vxGuiOutdent, 8);
    Param(imageHeight, "image_height", 480L);
    Gui(vxGuiSameRow);
    Repeat(*this, vxGuiIndent, 8);
    Gui(vxGuiNoLabel);
    Gui(vxGuiNoAnimButton);
    // The defaults have to agree with each other: 640 * 1.0 / 480 = 1.333. Whoever changes one of
    // the sizes or ratios here must change the others, and the initialisers in the class too.
    Param(imageAspectRatio, "image_aspect_ratio", 4.0 / 3.0, &m_imageAspectHint);
    Repeat(*this, vxGuiOutdent, 8);
    Param(pixelAspectRatio, "pixel_aspect_ratio", 1.0, &m_pixelAspectHint);
    Param(camera, "camera", vxString("Render Camera"));
    Param(surfacesVisible, "surfaces_visible", 1);
    Repeat(*this, vxGuiIndent, 4);
    Gui(vxGuiSameRow);
    Param(atmosphereVisible, "atmosphere_visible", 1);
    Repeat(*this, vxGuiOutdent, 4);
    Param(doShadows, "do_shadows", 1);
    Gui(vxGuiSize6);
    PushButton(m_renderButton, "render_button");
    Gui(vxGuiSize5);
    Gui(vxGuiSeparator);
}

void nuRenderNode::DeclareQualityParams()
{
    Range(m_antiAliasingHint, 1, 11, this);
    Range(m_giDetailHint, 1, 6, this);
    Range(m_giQualityHint, 1, 6, this);
    Range(m_blurHint, 1.0, 16.0, this);
    GuiTab("Quality", "quality_tab");
    Param(detail, "detail", 0.5);
    Param(antiAliasing, "anti-aliasing", 3L, &m_antiAliasingHint);
    Gui(vxGuiSeparator);
    Param(giRelativeDetail, "GI_relative_detail", 2L, &m_giDetailHint);
    Param(giSampleQuality, "GI_sample_quality", 2L, &m_giQualityHint);
    Param(giBlurRadius, "GI_blur_radius", 8.0, &m_blurHint);
    Param(supersamplePrepass, "supersample_prepass", 0);
    Gui(vxGuiSameRow);
    Repeat(*this, vxGuiIndent, 6);
    Param(giSurfaceDetails, "GI_surface_details", 0);
    Repeat(*this, vxGuiOutdent, 6);
    Gui(vxGuiNotInTab);
}

void nuRenderNode::DeclareCropParams()
{
    GuiTab("Crop Region", "crop_tab");
    Param(doCropRegion, "do_crop_region", 0);
    Gui(vxGuiIndent);
    Param(cropLeft, "crop_left", 0.0);
    Param(cropRight, "crop_right", 1.0);
    Param(cropBottom, "crop_bottom", 0.0);
    Param(cropTop, "crop_top", 1.0);
    Gui(vxGuiOutdent);
    Param(cropToObject, "crop_to_object", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(cropObjectName, "crop_object_name", vxString());
    Gui(vxGuiNotInTab);
}

void nuRenderNode::DeclareExtraParams()
{
    // The position in this list is the value pixel_filter stores, so reordering it would change
    // the meaning of stored settings. The loop's bound of 6 has to follow the number of names.
    static char const* const kFilters[] = {
        "Box", "Tent", "Narrow Cubic", "Cubic B-Spline (soft)", "Mitchell-Netravali", "Catmull-Rom (sharp)"};
    for (long i = 0; i < 6; ++i)
        m_pixelFilterHint.SetMenuItemText(i, kFilters[i]);
    GuiTab("Extra", "settings_tab");
    Param(pixelFilter, "pixel_filter", 0L, &m_pixelFilterHint);
    Param(antiAliasingBloom, "anti-aliasing_bloom", 0);
    Param(detailBlending, "detail_blending", 0.5);
    Param(displacementFilter, "displacement_filter", 1.0);
    Param(microvertexJittering, "microvertex_jittering", 0);
    Gui(vxGuiSameRowShared);
    Param(detailJittering, "detail_jittering", 0);
    Param(doReversePrimaryRays, "do_reverse_primary_rays", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(reversePrimaryRaysMultiplier, "reverse_primary_rays_multiplier", 1.0);
    // fix_holes is kept off the panel but is still declared, so it can be set by name like the
    // others. The same holds for ray_trace_everything below.
    Gui(vxGuiHideFollowing);
    Param(fixHoles, "fix_holes", 1);
    Gui(vxGuiShowFollowing);
    Param(doRayTracedShadows, "do_ray_traced_shadows", 1);
    Gui(vxGuiHideFollowing);
    Param(rayTraceEverything, "ray_trace_everything", 0);
    Gui(vxGuiShowFollowing);
    Gui(vxGuiNotInTab);
}

void nuRenderNode::DeclareEffectsParams()
{
    Range(m_softnessHint, 0.0, 2.0, this);
    Range(m_gammaHint, 0.0, 4.0, this);
    GuiTab("Effects", "effects_tab");
    Param(softClipEffect, "soft_clip_effect", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(softClipSoftness, "soft_clip_softness", 0.5, &m_softnessHint);
    Repeat(*this, vxGuiIndent, 2);
    Param(compensateSoftClip, "compensate_soft_clip", 0);
    Repeat(*this, vxGuiOutdent, 2);
    Param(contrast, "contrast", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(contrastAdjust, "contrast_adjust", 0.0);
    Param(gammaCorrection, "gamma_correction", 2.2, &m_gammaHint);
    Gui(vxGuiNotInTab);
}

void nuRenderNode::DeclareAdvancedParams()
{
    Range(m_cacheHint, 100, 1200, this);
    // The menu index is the stored value; the default of 1 selects "Detail in crop region".
    m_rayRegionHint.SetMenuItemText(0, "No detail");
    m_rayRegionHint.SetMenuItemText(1, "Detail in crop region");
    m_rayRegionHint.SetMenuItemText(2, "Detail in camera");
    GuiTab("Advanced", "advanced_tab");
    Param(minimumThreads, "minimum_threads", 1L);
    Param(maximumThreads, "maximum_threads", 16L);
    Gui(vxGuiSeparator);
    Param(subdivCacheMb, "size_of_subdiv_cache_in_Mb", 400L, &m_cacheHint);
    Param(preallocateSubdivCache, "preallocate_subdiv_cache", 0);
    Param(rayDetailRegion, "ray_detail_region", 1L, &m_rayRegionHint);
    Param(rayDetailRegionPadding, "ray_detail_region_padding", 0.0);
    Gui(vxGuiNotInTab);
}

void nuRenderNode::DeclareOutputParams()
{
    // Both default names start with this folder. WriteOutputs later fills in their placeholders:
    // frame 7 gives temp.0007.bmp and temp.alpha.0007.bmp.
    vxString const root = CurrentFolder();
    outputImageFilename.SetIsHidden();
    extraOutputImageFilename.SetIsHidden();
    microExporterName.SetIsInternal();
    GuiTab("Sequence/Output", "output_tab");
    Param(outputImageFilename, "output_image_filename", root + "temp.%04d.bmp");
    Param(extraOutputImages, "extra_output_images", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(extraOutputImageFilename, "extra_output_image_filename", root + "temp.IMAGETYPE.%04d.bmp");
    Param(microExporter, "micro_exporter", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(microExporterName, "micro_exporter_name", vxString());
    Gui(vxGuiSeparator);
    Gui(vxGuiSize7);
    PushButton(m_sequenceButton, "render_sequence_button");
    Gui(vxGuiSize5);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoAnimButton);
    Param(sequenceFirst, "sequence_first", 1L);
    Gui(vxGuiNoAnimButton);
    Param(sequenceLast, "sequence_last", 100L);
    Gui(vxGuiNoAnimButton);
    Param(sequenceStep, "sequence_step", 1L);
    Gui(vxGuiNotInTab);
}

nuRenderNode::~nuRenderNode()
{
    // The render has to end while the node's images and scene still exist, because render threads
    // call Update on this node.
    AbortRender();
    if (nuRenderHost* host = Host())
    {
        // Only a slot that names this node is cleared. That leaves no dangling pointer in the
        // project, and another node's claim stays untouched.
        if (host->PActiveRenderNode() == this)
            host->SetActiveRenderNode(nullptr);
        if (host->PMasterRenderNode() == this)
            host->SetMasterRenderNode(nullptr);
    }
}

// Takes the root as the host if it implements the interface itself; otherwise a nuProject root is
// wrapped in m_projectHost. The wrapped project is looked up again on each such call, since the
// root can differ between calls. The adapter belongs to this node, so the result must not be kept
// beyond the node's life. With any other root, or none, the answer is null.
nuRenderHost* nuRenderNode::Host() const
{
    vxBase* const root = Root();
    if (auto* host = dynamic_cast<nuRenderHost*>(root))
        return host;
    m_projectHost.project = dynamic_cast<nuProject*>(root);
    return m_projectHost.project ? &m_projectHost : nullptr;
}

// The link is looked up among the children of this node's parent, so the camera has to be a
// sibling. The result is null without a parent or when the child found is no camera, and callers
// must check for that.
nuCameraNode* nuRenderNode::Camera() const
{
    vxBase* const parent = Parent();
    if (!parent)
        return nullptr;
    return dynamic_cast<nuCameraNode*>(parent->Child(camera.LinkString()));
}

// The first render node of a project takes both slots; later ones find them filled and leave them
// alone.
long nuRenderNode::OnCreate()
{
    if (nuRenderHost* host = Host())
    {
        if (!host->PActiveRenderNode())
            host->SetActiveRenderNode(this);
        if (!host->PMasterRenderNode())
            host->SetMasterRenderNode(this);
    }
    return 1;
}

// Replaces some of the declared defaults: pixel_filter goes from 0 (Box) to 2 (Narrow Cubic),
// detail_blending from 0.5 to 0.0. The names must match those given to Param. The node passes
// itself as the writer, so ByUser is false and these writes do not make it active.
long nuRenderNode::OnFirstCreate()
{
    SetParam("pixel_filter", 2L, this);
    SetParam("anti-aliasing_bloom", static_cast<unsigned char>(1), this);
    SetParam("detail_blending", 0.0, this);
    SetParam("microvertex_jittering", static_cast<unsigned char>(1), this);
    SetParam("detail_jittering", static_cast<unsigned char>(1), this);
    return 1;
}

// Sets starting values apart from the declared ones: softness 1.0 for 0.5, compensation on,
// contrast adjustment 0.25 for 0.0.
long nuRenderNode::OnUserCreate()
{
    SetParam("soft_clip_softness", 1.0, this);
    SetParam("compensate_soft_clip", static_cast<unsigned char>(1), this);
    SetParam("contrast_adjust", 0.25, this);
    return 1;
}

void nuRenderNode::OnParamChanged(long index, vxBase* who)
{
    vxBase::OnParamChanged(index, who);
    if (ByUser(who))
        if (nuRenderHost* host = Host())
            host->SetActiveRenderNode(this);
    UpdateAspect(index, who);
}

// Keeps width, height and the two aspect ratios consistent; the lock keeps the image aspect ratio.
void nuRenderNode::UpdateAspect(long index, vxBase* who)
{
    vxString const name = ParamName(index);
    auto is = [&](char const* n) { return std::strcmp(name.chars, n) == 0; };
    // Copies taken before any write: the tests below compare with the sizes as they were on entry,
    // even after setSize has changed a member.
    long const w = imageWidth;
    long const h = imageHeight;
    double const a = imageAspectRatio;
    double const p = pixelAspectRatio;
    // The height measured in pixel widths, so that w / hp is the image aspect ratio. For 720 x 480
    // with a pixel aspect of 0.9, hp is 533.33 and the ratio 1.35.
    double const hp = double(h) / SafeDivisor(p);
    auto setSize = [&](char const* param, long value)
    {
        // If the write comes back through OnParamChanged, the flag stops the width and height
        // branches from deriving the other side again, so the two cannot keep adjusting each
        // other.
        m_aspectUpdating = true;
        SetParam(param, value, this);
        m_aspectUpdating = false;
    };
    // Solves ratio = w * p / h for the height and rounds to the nearest pixel: 640 wide at 1.85
    // gives 345.95, so 346. It divides by a directly, so callers first check that a is above 0.
    auto heightFromWidth = [&] { return long(std::floor(double(w) * p / a + 0.5)); };

    if (ByUser(who))
    {
        // A ratio entered by the user always keeps the width and moves the height, whether or not
        // the lock is on. A ratio of zero or less changes nothing.
        if (a > 0.0 && is("image_aspect_ratio"))
        {
            long const h2 = heightFromWidth();
            if (h2 != h)
                setSize("image_height", h2);
        }
        else if ((is("image_height") || is("pixel_aspect_ratio")) && !m_aspectUpdating)
        {
            // With the lock on, the width follows: height 600 at 4:3 and square pixels gives 800.
            // With it off, the width stays and the ratio gives way: 640 / 600 = 1.067.
            if (lockAspectRatio && a > 0.0)
            {
                long const w2 = long(std::floor(a * hp + 0.5));
                if (w2 != w)
                    setSize("image_width", w2);
            }
            else
                SetParam("image_aspect_ratio", double(w) / SafeDivisor(hp), this);
        }
    }
    // Only switching the flag on claims the slot; switching it off leaves the slot as it is.
    if (is("master") && master)
        if (nuRenderHost* host = Host())
            host->SetMasterRenderNode(this);
    // Outside the ByUser block, so a width set by code is followed as well. With the lock on at
    // 4:3, a width of 1280 gives a height of 960.
    if (is("image_width"))
    {
        // The width was just derived from the height and the ratio; deriving either again would
        // undo that.
        if (m_aspectUpdating)
            return;
        if (lockAspectRatio && a > 0.0)
        {
            long const h2 = heightFromWidth();
            if (h2 != h)
                setSize("image_height", h2);
            return;
        }
        // Without the lock the ratio follows the size. Switching the lock on does the same below,
        // so the ratio held from then on is that of the current size.
        SetParam("image_aspect_ratio", double(w) / SafeDivisor(hp), this);
    }
    else if (is("lock_aspect_ratio") && lockAspectRatio)
        SetParam("image_aspect_ratio", double(w) / SafeDivisor(hp), this);
}
