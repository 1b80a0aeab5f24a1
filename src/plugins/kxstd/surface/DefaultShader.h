/*
 * Holds a surface node's parameters as public members and its helper nodes as private pointers
 * that follow them. The constructor registers the members by name; from then on OnParamChanged
 * keeps the helpers in step, and the render methods read both. A value written straight to a
 * member does not reach the helpers, which are updated in OnParamChanged.
 */
#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

class ImageMapShader;

// The general-purpose surface of objects and lights: five channels, each a value times an optional image
// and function, with highlights and reflection from an internal reflective shader. Images are read by
// internal image map nodes that this node owns and never shows or saves.
class DefaultShader : public vxShader
{
public:
    DefaultShader();
    ~DefaultShader() override;

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasDisplacement() override;
    bool HasShade() override;

    void UpdateReflectionParams();
    ImageMapShader* CreateImageMapShader(unsigned char unpremultiply);
    void DestroyImageMapShader(ImageMapShader*& child);

    // Null while the channel has no image. The node stays owned here and is destroyed when the
    // image name is emptied, so callers should not hold on to the pointer.
    ImageMapShader* ColourChild() const { return m_colourChild; }
    ImageMapShader* TranslucencyChild() const { return m_translucencyChild; }
    ImageMapShader* LuminosityChild() const { return m_luminosityChild; }
    ImageMapShader* OpacityChild() const { return m_opacityChild; }
    ImageMapShader* DisplacementChild() const { return m_displacementChild; }
    vxShader* ReflectiveChild() const { return m_reflectiveChild; }

    vxFCol diffuseColour;
    vxFile colourImage;
    vxShaderLink colourFunction;
    vxFCol translucency;
    vxFile translucencyImage;
    vxShaderLink translucencyFunction;
    vxFCol luminosity;
    vxFile luminosityImage;
    vxShaderLink luminosityFunction;
    vxFCol reflectivity;
    vxFCol reflectionTint;
    double indexOfRefraction;
    double specularRoughness;
    // Menu position, 0 to 4; Displace treats other values like 1, along the normal.
    long displacementDirection;
    double displacementMultiplier;
    vxFile displacementImage;
    vxShaderLink displacementFunction;
    double displacementOffset;
    vxFCol opacity;
    vxFile opacityImage;
    unsigned char useAlphaChannel;
    unsigned char invertOpacityImage;
    vxShaderLink opacityFunction;
    unsigned char alphaFromColour;
    vxFCol alphaKey;
    // Largest difference in a single channel that still counts as a match; a difference equal to
    // it matches too.
    double keyTolerance;
    long imageProjection;
    vxCameraLink projectionCamera;
    unsigned char unpremultiplyColour;
    unsigned char unpremultiplyTranslucency;
    unsigned char unpremultiplyLuminosity;

private:
    void KeepImageChild(vxFile const& image, ImageMapShader*& child, unsigned char unpremultiply);
    template <class Fn> void ForEachImageChild(Fn fn);

    // Fixed values for the reflective child, sent along with the specular parameters but not
    // offered as parameters themselves.
    double const m_highlightIntensity = 1.0;
    double const m_specularTweak = 0.5;
    vxDoubleHint m_refractionRange;
    vxDoubleHint m_roughnessRange;
    vxDoubleHint m_multiplierRange;
    vxDoubleHint m_keyToleranceRange;
    vxIntHint m_directionMenu;
    vxIntHint m_projectionMenu;
    // Owned. KeepImageChild takes these by reference; non-null means that the image parameter had
    // a name when last handled.
    ImageMapShader* m_colourChild = nullptr;
    ImageMapShader* m_translucencyChild = nullptr;
    ImageMapShader* m_luminosityChild = nullptr;
    ImageMapShader* m_opacityChild = nullptr;
    ImageMapShader* m_displacementChild = nullptr;
    vxShader* m_reflectiveChild = nullptr;
};
