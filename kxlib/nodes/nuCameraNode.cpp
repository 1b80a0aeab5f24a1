/*
 * Keeps a camera's parameters and its view object in step. The constructor declares the parameters
 * and builds the first view; later changes arrive at OnParamChanged, which clears the opposite of
 * a switch turned on and has SetupView rebuild the view from the stored values. FrameToScene turns
 * pitch, heading and bank into direction vectors, and the two setters go the other way. Code that
 * writes a member directly must announce it afterwards, as ImportFile does, or the view keeps the
 * old values.
 */
#include "kxlib/nodes/nuCameraNode.h"

#include "kxlib/nodes/nuAngles.h"
#include "kxlib/nodes/nuCameraImport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Stays finite: within 1e-12 of zero it gives 1e12 with the sign of x, and 0 counts as positive.
// The field of view formulas can then take a tangent of 0.
double SafeReciprocal(double x)
{
    if (std::fabs(x) > 1e-12)
        return 1.0 / x;
    return x >= 0.0 ? 1e12 : -1e12;
}

// Gives the divisor itself, not its reciprocal, held at least 1e-12 away from zero so that an
// aspect of 0 can be divided by.
double SafeDivisor(double x)
{
    if (std::fabs(x) > 1e-12)
        return x;
    return x >= 0.0 ? 1e-12 : -1e-12;
}

double Dot(vxVector const& a, vxVector const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

vxVector Cross(vxVector const& a, vxVector const& b)
{
    return vxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector stays zero, since 0 times the capped 1e12 is 0 and not NaN.
vxVector Normalised(vxVector const& v)
{
    return v * SafeReciprocal(std::sqrt(Dot(v, v)));
}

// Pitch and heading in degrees of a direction; below the horizon the pitch reads above 270.
void PitchAndHeading(vxVector const& d, double& pitch, double& heading)
{
    heading = nuHeadingOf(d) * kNuDegreesPerRadian;
    pitch = nuWrappedElevationOf(d) * kNuDegreesPerRadian;
}
} // namespace

CameraNode_ImportButton::CameraNode_ImportButton()
{
    label = "Import chan file";
}

void CameraNode_ImportButton::OnClick()
{
    if (camera)
        camera->ImportFile();
}

nuCameraNode::nuCameraNode() : importFile()
{
    exposureHint.SetParam("min_value", 0.0, this);
    exposureHint.SetParam("max_value", 10.0, this);
    exposureHint.SetParam("focus_value", 0.0, this);
    exposureHint.SetParam("focus_power", 3.0, this);
    fovHint.SetParam("min_value", 0.0, this);
    fovHint.SetParam("max_value", 180.0, this);
    orthoSizeHint.SetParam("min_value", 0.0, this);
    orthoSizeHint.SetParam("max_value", 1000000.0, this);
    orthoSizeHint.SetParam("focus_power", 4.0, this);
    importFile.SetOpenMode(vxFileOpenRead);
    importFile.SetIsHidden();

    Gui(vxGuiSeparator);
    Param(lightExposure, "light_exposure", 1.0, &exposureHint);
    Param(motionBlurLength, "motion_blur_length", 0.5);
    Gui(vxGuiSeparator);
    Param(position, "position", vxVector(0.0, 2.0, -10.0));
    Param(rotation, "rotation", vxVector(0.0, 0.0, 0.0));
    Gui(vxGuiSeparator);
    DeclareProjection({perspective, "perspective", 1}, {useHorizontalFov, "use_horizontal_fov", 1},
                      {horizontalFov, "horizontal_fov", 60.0}, {useVerticalFov, "use_vertical_fov", 0},
                      {verticalFov, "vertical_fov", 40.0}, fovHint);
    Gui(vxGuiSeparator);
    // Closes the indent that DeclareProjection leaves open.
    Gui(vxGuiOutdent);
    DeclareProjection({orthographic, "orthographic", 0}, {useOrthoWidth, "use_ortho_width", 1},
                      {orthoWidth, "ortho_width", 1000.0}, {useOrthoHeight, "use_ortho_height", 0},
                      {orthoHeight, "ortho_height", 1000.0}, orthoSizeHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Gui(vxGuiNoLabel);
    Param(importFile, "import_filename", vxString());
    Gui(vxGuiSameRow);
    PushButton(importButton, "import_button");
    Gui(vxGuiIndent);
    Param(importZUp, "import_Z_up", 0);
    Gui(vxGuiOutdent);
    importButton.camera = this;
    DeclareTrue("is_camera");
    // Comes last because it reads the parameters declared above; from here on View() is not null.
    SetupView();
}

// Defined here because the header only declares vxView, and unique_ptr needs the whole type to
// delete it.
nuCameraNode::~nuCameraNode() = default;

// A projection switch with its two exclusive ways of giving its size, each a switch and a value.
void nuCameraNode::DeclareProjection(Flag mode, Flag useFirst, Size first, Flag useSecond, Size second,
                                     vxDoubleHint& hint)
{
    Gui(vxGuiBoolGroupBegin);
    Param(mode.storage, mode.name, mode.value);
    Gui(vxGuiBoolGroupEnd);
    Gui(vxGuiIndent);
    // The two size switches form a group of their own, apart from the mode switch.
    Gui(vxGuiBoolGroupBegin);
    Param(useFirst.storage, useFirst.name, useFirst.value);
    Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(first.storage, first.name, first.value, &hint);
    Gui(vxGuiOutdent);
    Param(useSecond.storage, useSecond.name, useSecond.value);
    Gui(vxGuiBoolGroupEnd);
    Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(second.storage, second.name, second.value, &hint);
    Gui(vxGuiOutdent);
}

vxPreviewHandler* nuCameraNode::PreviewHandler()
{
    return static_cast<nuPreviewHandler*>(this);
}

vxProjectionMode nuCameraNode::ProjectionMode() const
{
    return orthographic ? vxProjectionOrthographic : vxProjectionPerspective;
}

// The stored angle unless the vertical one rules; then tan(h/2) = aspect * tan(v/2). With 40
// degrees vertical and an aspect of 2, tan(20) = 0.364 doubles to 0.728, about 72.1 degrees. With
// both switches off the horizontal angle counts.
double nuCameraNode::HorizontalFov(double aspect) const
{
    if (!useVerticalFov)
        return horizontalFov;
    double const v = std::min(verticalFov, 179.0);
    double const k = SafeReciprocal(std::tan(nuRadians(v / 2.0))) / SafeDivisor(aspect);
    return 2.0 * std::atan(SafeReciprocal(k)) * kNuDegreesPerRadian;
}

// The inverse relation, tan(v/2) = tan(h/2) / aspect: 60 degrees across at an aspect of 2 gives
// 0.577 / 2 = 0.289, about 32.2 degrees.
double nuCameraNode::VerticalFov(double aspect) const
{
    if (useVerticalFov)
        return verticalFov;
    double const h = std::min(horizontalFov, 179.0);
    double const k = aspect * SafeReciprocal(std::tan(nuRadians(h / 2.0)));
    return 2.0 * std::atan(SafeReciprocal(k)) * kNuDegreesPerRadian;
}

double nuCameraNode::OrthoWidth(double aspect) const
{
    return useOrthoHeight ? orthoHeight * aspect : orthoWidth;
}

double nuCameraNode::OrthoHeight(double aspect) const
{
    return useOrthoHeight ? orthoHeight : orthoWidth / SafeDivisor(aspect);
}

// Half an image width of 1 over the tangent of the half angle: 90 degrees gives 0.5 and 60 gives
// 0.866. Angles above 179 count as 179, those below 0 as 0, and the result stops at 1000.
double nuCameraNode::PerspectiveZoom(double fovDegrees)
{
    double half = fovDegrees / 2.0;
    if (fovDegrees > 179.0)
        half = 89.5;
    else if (fovDegrees < 0.0)
        half = 0.0;
    if (half == 0.0)
        return 1000.0;
    return std::min(1000.0, 0.5 / std::tan(nuRadians(half)));
}

// A width of 1000 gives 0.001. Widths under 0.001, zero and negative ones included, take the same
// cap of 1000 as the perspective zoom.
double nuCameraNode::OrthographicZoom(double width)
{
    return width >= 0.001 ? 1.0 / width : 1000.0;
}

// Both switches of each pair are copied, so the target ends with the same pair even where turning
// one on clears the other. Motion blur length and import settings stay the target's own.
long nuCameraNode::CopyViewToCamera(nuCameraNode* target, bool withExposure)
{
    if (!target)
        return 0;
    if (withExposure)
        target->SetParam("light_exposure", lightExposure, this);
    target->SetParam("position", position, this);
    target->SetParam("rotation", rotation, this);
    target->SetParam("perspective", perspective, this);
    target->SetParam("use_horizontal_fov", useHorizontalFov, this);
    target->SetParam("horizontal_fov", horizontalFov, this);
    target->SetParam("use_vertical_fov", useVerticalFov, this);
    target->SetParam("vertical_fov", verticalFov, this);
    target->SetParam("orthographic", orthographic, this);
    target->SetParam("use_ortho_width", useOrthoWidth, this);
    target->SetParam("ortho_width", orthoWidth, this);
    target->SetParam("use_ortho_height", useOrthoHeight, this);
    target->SetParam("ortho_height", orthoHeight, this);
    return 1;
}

// Turns a vector from the camera's frame (x right, y up, z forward) into the scene: bank first,
// then pitch, then heading. Forward (0, 0, 1) becomes (1, 0, 0) at heading 90 alone, and (0, 1, 0)
// at pitch 90 alone.
vxVector nuCameraNode::FrameToScene(vxVector const& v) const
{
    double const p = nuRadians(rotation.x);
    double const h = nuRadians(rotation.y);
    double const b = nuRadians(rotation.z);
    double const x1 = v.x * std::cos(b) + v.y * std::sin(b);
    double const y1 = v.y * std::cos(b) - v.x * std::sin(b);
    double const z1 = v.z;
    double const y2 = y1 * std::cos(p) + z1 * std::sin(p);
    double const z2 = z1 * std::cos(p) - y1 * std::sin(p);
    double const x2 = x1;
    return vxVector(x2 * std::cos(h) + z2 * std::sin(h), y2, z2 * std::cos(h) - x2 * std::sin(h));
}

vxVector nuCameraNode::ForwardVector() const
{
    return FrameToScene(vxVector(0.0, 0.0, 1.0));
}

vxVector nuCameraNode::RightVector() const
{
    return FrameToScene(vxVector(1.0, 0.0, 0.0));
}

vxVector nuCameraNode::UpVector() const
{
    return FrameToScene(vxVector(0.0, 1.0, 0.0));
}

void nuCameraNode::SetForwardVector(vxVector const& direction, vxBase* who)
{
    vxVector r = rotation;
    PitchAndHeading(direction, r.x, r.y);
    SetParam("rotation", r, who);
}

// Pitch and heading are stored first, since ForwardVector and UpVector read the members. The bank
// is the signed angle between the unbanked up vector and the part of up at right angles to
// forward. Forward (0, 0, 1) with up (1, 0, 0) gives d = 0 and s = 1, so a bank of 90.
void nuCameraNode::SetForwardAndUpVectors(vxVector const& forward, vxVector const& up, vxBase* who)
{
    PitchAndHeading(forward, rotation.x, rotation.y);
    vxVector const u = Normalised(up);
    vxVector const f = ForwardVector();
    vxVector const across = Normalised(u - f * Dot(u, f));
    rotation.z = 0.0;
    vxVector const unbanked = UpVector();
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
    double const d = std::clamp(Dot(across, unbanked), -1.0, 1.0);
    double const s = Dot(Cross(across, unbanked), f);
    rotation.z = std::acos(d) * (s > 0.0 ? kNuDegreesPerRadian : -kNuDegreesPerRadian);
    // The stored value is already the new one: the call only notifies.
    SetParam("rotation", rotation, who);
}

long nuCameraNode::ImportFile()
{
    // The values are announced whatever the result, because rows read before a bad line stay in
    // effect.
    long const result = nuImportCameraMotionFile(*this);
    // The import writes the values in place; announcing them rebuilds the view and tells dependants.
    for (char const* name : {"position", "rotation", "horizontal_fov", "vertical_fov"})
        if (long index = -1; FindParam(index, name))
            OnParamChanged(index, this);
    return result;
}

void nuCameraNode::SetupView()
{
    if (!m_view)
        m_view = std::make_unique<vxView>();
    // The image is 1 by 1, so width and height agree and whichever size rules can be used as it
    // stands.
    double zoom = 0.0;
    if (orthographic)
        zoom = OrthographicZoom(useOrthoHeight ? orthoHeight : orthoWidth);
    else
        zoom = PerspectiveZoom(HorizontalFov(1.0));
    m_view->Init(position, nuRadians(rotation.y), nuRadians(rotation.x), nuRadians(rotation.z), 1, 1, zoom,
                 zoom, ProjectionMode());
}

void nuCameraNode::OnParamChanged(long index, vxBase* who)
{
    vxBase::OnParamChanged(index, who);
    struct Pair
    {
        char const* set;
        char const* cleared;
    };
    static Pair const kExclusive[] = {
        {"perspective", "orthographic"},
        {"orthographic", "perspective"},
        {"use_horizontal_fov", "use_vertical_fov"},
        {"use_vertical_fov", "use_horizontal_fov"},
        {"use_ortho_width", "use_ortho_height"},
        {"use_ortho_height", "use_ortho_width"},
    };
    vxString const name = ParamName(index);
    for (Pair const& pair : kExclusive)
    {
        if (std::strcmp(name.chars, pair.set) != 0)
            continue;
        unsigned char on = 0;
        // Only a switch turned on clears its opposite. One turned off leaves the other alone, so a
        // nested change ends there, and both may be off.
        if (GetParam(index, on, this) && on)
            SetParam(pair.cleared, static_cast<unsigned char>(0), this);
        break;
    }
    // Runs after the opposite is cleared, so the view is built from a settled pair.
    SetupView();
}

vxBoundingBox nuCameraNode::BoundingBoxL()
{
    return vxBoundingBox(position, position);
}

vxVector nuCameraNode::HandlePositionL()
{
    return position;
}

// Goes through SetParam instead of writing position, so that the move is announced and the view
// follows.
void nuCameraNode::MoveHandlePositionT(vxVector const& move, vxBase* who)
{
    SetParam("position", position + move, who);
}

bool nuCameraNode::IsPreviewEnabled()
{
    return true;
}
