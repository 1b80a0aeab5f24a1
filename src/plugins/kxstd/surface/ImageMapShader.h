#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

// Projects an image file onto surfaces: colours them with it and can displace them by its luminance.
class ImageMapShader : public vxSurfaceShader
{
public:
    ImageMapShader();
    ~ImageMapShader() override;

    long OnCreate() override;
    long OnFirstCreate() override;
    long OnUserCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasDisplacement() override;
    bool HasShade() override;

    // Pixel coordinates and weight of the shading point: 1 done (the weight may be zero), 0 when they
    // cannot be computed.
    long ComputeImageCoordinates(vxRenderState& state, double& x, double& y, vxFCol& weight) const;
    // What ComputeImageCoordinates reads.
    uint32_t CoordinateReads() const;

    vxImage const* Image() const { return m_image.get(); }
    bool RemembersCamera() const { return m_cameraRemembered; }

    vxFileForRead imageFilename;
    long projectionType;
    vxCameraLink projectionCamera;
    unsigned char positionCenter;
    unsigned char positionLowerLeft;
    vxVector position;
    vx2Vector size;
    unsigned char flipX;
    unsigned char flipY;
    unsigned char repeatX;
    unsigned char repeatY;
    unsigned char applyColour;
    unsigned char smoothInterpolation;
    unsigned char unpremultiply;
    unsigned char convertToLinear;
    unsigned char dataIsLinear;
    double conversionGamma;
    unsigned char applyDisplacement;
    double displacementAmplitude;
    double displacementOffset;
    unsigned char smoothDispInterpolation;
    unsigned char convertDispToLinear;
    unsigned char dispDataIsLinear;
    double dispConversionGamma;
    unsigned char alphaAsOpacity;
    unsigned char alphaAsColour;
    unsigned char createTransparency;
    vxFCol transparencyKey;
    double keyTolerance;
    unsigned char translucent;
    double translucencyAmount;
    vxFCol translucencyTint;
    double borderBlending;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char fitBlendshaderToThis;
    unsigned char invertBlendshader;

private:
    // The pixel under (x, y), its indices held inside the image.
    void const* PixelAt(double x, double y) const;

    vxDoubleHint m_gammaRange;
    vxIntHint m_projectionMenu;
    vxDoubleHint m_keyToleranceRange;
    std::unique_ptr<vxImage> m_image;
    // Only whether a camera was linked is kept: the camera itself is found through the link at each
    // use, so a deleted camera node leaves nothing behind to point at.
    bool m_cameraRemembered = false;
};
