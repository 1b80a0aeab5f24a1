#pragma once

#include "kxlib/nodes/nuRenderHost.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/render/vxRender.h"

#include <atomic>
#include <ctime>
#include <memory>

namespace Brumm
{
class BRWindow;
}
class nuCameraNode;
class nuRenderNode;
class vxBImage;
class vxBImageList;
class vxFImage;
class vxFImageList;
class vxScene;
class vxView;

// "Render Image": the current frame, not written to the outputs.
class RenderNode_RenderButton : public vxGuiPushButton
{
public:
    RenderNode_RenderButton();
    void OnClick() override;
    nuRenderNode* node = nullptr;
};

// "Render Sequence": the frames of the sequence settings, written to the outputs.
class RenderNode_RenderSequenceButton : public vxGuiPushButton
{
public:
    RenderNode_RenderSequenceButton();
    void OnClick() override;
    nuRenderNode* node = nullptr;
};

// Every setting of a final render, and the driving of it: a render starts with StartRender, the main
// thread ticks it with ContinueRender until it answers false, and each finished frame is written to
// the output files (or to numbered temporary files when not written to the outputs). Main thread only,
// except Update, which render threads call.
class nuRenderNode : public vxBase, public vxRenderCallBack
{
public:
    nuRenderNode();
    ~nuRenderNode() override;

    long OnCreate() override;
    long OnFirstCreate() override;
    long OnUserCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    void Update(vxRender* render) override;

    // The project's current frame rounded to the nearest whole one. 0 when another render runs.
    long RenderCurrentFrame(bool toOutputs);
    long RenderSequence();
    // Starts frame first of a render of first to last by step (0 counts as 1). 0 when the frame could
    // not start (another render runs, no camera, no renderer); LastRenderError says why.
    long StartRender(long first, long last, long step, bool toOutputs, bool newRender);
    // The tick: true while the frame goes on or the render is paused.
    bool ContinueRender();
    // Between the ticks of a threaded render: waits at most the given time, less where the render has
    // a step to take (its threads to start, its pass to end).
    void AwaitRenderStep(int milliseconds);
    void PauseRender();
    void ResumeRender();
    void AbortRender();

    bool IsRendering() const { return m_rendering; }
    bool IsPaused() const { return m_paused; }
    // Whether the latest render failed (did not start, was aborted, or an output was not written), and
    // why; cleared when a render begins.
    bool LastRenderFailed() const { return (m_failure.Length() != 0); }
    vxString const& LastRenderError() const { return m_failure; }

    // Repair the output names at the start of a frame (a known extension, a frame placeholder).
    void CheckOutputFilename();
    void CheckExtraOutputFilename();
    // The last colour image file written, output or temporary.
    vxString const& LastFileWritten() const { return m_lastFileWritten; }
    // The last rendered image; none before the first render.
    vxBImage* ColourImage() const { return m_byteColour.get(); }
    vxFImage* FloatColourImage() const { return m_floatColour.get(); }
    // Writes the last rendered image to path as type: "TIFF", "Windows Bitmap", "SGI RGB" or
    // "OpenEXR", adding the type's extension when the name has none of its own. 1 when written.
    long SaveRenderedImageAs(vxString const& path, vxString const& type);
    // Asks for a name and a type and saves the last rendered image; 0 when cancelled or not written.
    long SaveRenderedImage(Brumm::BRWindow* owner);

    // The folder of this node's temporary files; empty before the first one.
    vxString const& TemporaryFolder() const { return m_tempFolder; }

    // The node's project, or none when its root is no project.
    nuRenderHost* Host() const;
    nuCameraNode* Camera() const;

    unsigned char master = 0;
    long imageWidth = 640;
    unsigned char lockAspectRatio = 0;
    long imageHeight = 480;
    double imageAspectRatio = 4.0 / 3.0;
    double pixelAspectRatio = 1.0;
    vxCameraLink camera;
    unsigned char surfacesVisible = 1;
    unsigned char atmosphereVisible = 1;
    unsigned char doShadows = 1;

    double detail = 0.5;
    long antiAliasing = 3;
    long giRelativeDetail = 2;
    long giSampleQuality = 2;
    double giBlurRadius = 8.0;
    unsigned char supersamplePrepass = 0;
    unsigned char giSurfaceDetails = 0;

    unsigned char doCropRegion = 0;
    double cropLeft = 0.0;
    double cropRight = 1.0;
    double cropBottom = 0.0;
    double cropTop = 1.0;
    unsigned char cropToObject = 0;
    vxNodeLink cropObjectName;

    long pixelFilter = 0;
    unsigned char antiAliasingBloom = 0;
    double detailBlending = 0.5;
    double displacementFilter = 1.0;
    unsigned char microvertexJittering = 0;
    unsigned char detailJittering = 0;
    unsigned char doReversePrimaryRays = 0;
    double reversePrimaryRaysMultiplier = 1.0;
    unsigned char fixHoles = 1;
    unsigned char doRayTracedShadows = 1;
    unsigned char rayTraceEverything = 0;

    unsigned char softClipEffect = 1;
    double softClipSoftness = 0.5;
    unsigned char compensateSoftClip = 0;
    unsigned char contrast = 1;
    double contrastAdjust = 0.0;
    double gammaCorrection = 2.2;

    long minimumThreads = 1;
    long maximumThreads = 16;
    long subdivCacheMb = 400;
    unsigned char preallocateSubdivCache = 0;
    long rayDetailRegion = 1;
    double rayDetailRegionPadding = 0.0;

    vxFileForWrite outputImageFilename;
    unsigned char extraOutputImages = 1;
    vxFileForWrite extraOutputImageFilename;
    unsigned char microExporter = 0;
    vxMicroHandlerLink microExporterName;
    long sequenceFirst = 1;
    long sequenceLast = 100;
    long sequenceStep = 1;

private:
    void DeclareTopParams();
    void DeclareQualityParams();
    void DeclareCropParams();
    void DeclareExtraParams();
    void DeclareEffectsParams();
    void DeclareAdvancedParams();
    void DeclareOutputParams();
    void UpdateAspect(long index, vxBase* who);

    bool AnotherRenderRuns();
    bool IsLastFrame() const { return m_nextFrame == m_currentFrame; }
    long ElapsedSeconds() const;
    void SetStatus(vxString const& text);
    void UpdateViewButtons();
    bool SetUpViews(nuCameraNode& cam, long width, long height);
    void SetUpCrop(long width, long height);
    void SetUpImages(double exposure);
    void CopyDirtyPixels();
    void FinishFrame(bool completed);
    void WriteOutputs();
    void WriteTemporaryFiles();
    void ReleaseFrame();
    void Fail(vxString const& why);

    mutable nuProjectRenderHost m_projectHost;
    vxIntHint m_antiAliasingHint;
    vxIntHint m_giDetailHint;
    vxIntHint m_giQualityHint;
    vxIntHint m_cacheHint;
    vxIntHint m_pixelFilterHint;
    vxIntHint m_rayRegionHint;
    vxDoubleHint m_imageAspectHint;
    vxDoubleHint m_pixelAspectHint;
    vxDoubleHint m_blurHint;
    vxDoubleHint m_softnessHint;
    vxDoubleHint m_gammaHint;
    RenderNode_RenderButton m_renderButton;
    RenderNode_RenderSequenceButton m_sequenceButton;
    bool m_aspectUpdating = false;
    vxString m_lastFileWritten;

    bool m_rendering = false;
    bool m_paused = false;
    bool m_aborted = false;
    long m_currentFrame = 0;
    long m_nextFrame = 0;
    long m_lastFrame = 0;
    long m_step = 1;
    bool m_toOutputs = false;
    std::time_t m_startTime = 0;
    std::time_t m_pauseStart = 0;
    long m_pausedSeconds = 0;
    long m_lastDisplaySecond = 0;
    long m_lastStatusSecond = 0;
    long m_lastProgressSecond = 0;
    nuRenderDisplay* m_display = nullptr;
    bool m_keepAwake = false;
    bool m_sceneInUse = false;
    // Set by render threads, cleared by the main thread.
    std::atomic<bool> m_pixelsReady{false};
    vxString m_failure;
    vxString m_tempFolder;
    long m_tempNumber = 0;

    std::unique_ptr<vxScene> m_scene;
    std::unique_ptr<vxView> m_view;
    std::unique_ptr<vxFImage> m_floatColour;
    std::unique_ptr<vxFImage> m_floatAlpha;
    std::unique_ptr<vxFImageList> m_floatList;
    std::unique_ptr<vxBImage> m_byteColour;
    std::unique_ptr<vxBImage> m_byteAlpha;
    std::unique_ptr<vxBImageList> m_byteList;
    std::unique_ptr<vxRender> m_render;
};

// The command-line render: renders frames first to last by step of node to its output files, ticking
// the render on this thread until it is over. 1 when every frame was rendered and written; 0 with
// error saying why (no camera, not started, aborted, an output not written).
long nuRenderFramesNow(nuRenderNode& node, long first, long last, long step, vxString& error);
