/*
 * Keeps a scene maker's position and its heading, elevation and distance in step, and fills
 * position and rotation with keys read from a motion file. OnParamChanged links them one way per
 * writer: a user's edit of an angle writes the position, another writer's change of the position
 * writes the angles. m_updating is set around those writes so that they do not answer themselves.
 * The subclass's two parameters are found by the names given to the constructor, so an import
 * works only once parameters of those names are declared.
 */
#include "kxlib/nodes/nuSceneMaker.h"

#include "kxlib/nodes/nuAngles.h"
#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxUndo.h"

#include <cstdio>

nuActiveCameraLookHook nuActiveCameraLook = nullptr;

SceneMaker_ImportButton::SceneMaker_ImportButton()
{
    label = "Import chan file";
}

void SceneMaker_ImportButton::OnClick()
{
    // maker stays null until DeclareImportMotionFileParams sets it.
    if (!maker)
        return;
    bool isSet = false;
    // The token spans the whole import. A failed import returns normally, so the token is cleared
    // then too.
    vxUndoToken const token = vxGetAndSetNewUndoToken(vxUndoReadParamFile, isSet);
    maker->ImportMotionFile();
    vxClearUndoToken(token);
}

nuSceneMaker::nuSceneMaker(vxString positionParamName, vxString rotationParamName)
    : m_motionFile(), m_positionName(positionParamName), m_rotationName(rotationParamName)
{
    m_motionFile.SetOpenMode(vxFileOpenRead);
    m_motionFile.SetIsHidden();
}

nuSceneMaker::~nuSceneMaker() = default;

void nuSceneMaker::DeclareImportMotionFileParams()
{
    Gui(vxGuiNoLabel);
    Param(m_motionFile, "import_motion_filename", vxString());
    Gui(vxGuiSameRow);
    PushButton(m_importButton, "import_motion_button");
    m_importButton.maker = this;
}

void nuSceneMaker::DeclareAngularPositionParams()
{
    // OnParamChanged tests this flag because a maker without the angular tab has no "heading",
    // "elevation" or "distance" to write.
    m_angularDeclared = true;
    m_headingHint.SetParam("min_value", 0.0, this);
    m_headingHint.SetParam("max_value", 360.0, this);
    m_elevationHint.SetParam("min_value", -90.0, this);
    m_elevationHint.SetParam("max_value", 90.0, this);
    m_distanceHint.SetParam("max_value", 100000000.0, this);
    m_distanceHint.SetParam("focus_power", 4.0, this);
    Param(m_heading, "heading", 0.0, &m_headingHint);
    Param(m_elevation, "elevation", 0.0, &m_elevationHint);
    Param(m_distance, "distance", 1.0, &m_distanceHint);
}

void nuSceneMaker::DeclareMotionImportAndAngularTab()
{
    DeclareImportMotionFileParams();
    Gui(vxGuiNotInTab);
    GuiTab("Angular Position", "angular_position_tab");
    DeclareAngularPositionParams();
    Gui(vxGuiNotInTab);
}

bool nuSceneMaker::IsAngularPositionParam(void* storage) const
{
    return storage == &m_heading || storage == &m_elevation || storage == &m_distance;
}

void nuSceneMaker::OnParamChanged(long index, vxBase* who)
{
    // The base class hears of the nested changes as well, since this call comes before the
    // m_updating test.
    vxSceneMaker::OnParamChanged(index, who);
    if (m_updating)
        return;
    vxString const name = ParamName(index);
    if (who == vxWhoUser || who == vxWhoUserIndirect)
    {
        // A user's edit of any other parameter, the position included, ends here and leaves the
        // angles as they are.
        if (!IsAngularPositionParam(ParamPtr(index)) || !m_angularDeclared)
            return;
        vxVector const position = nuPositionFromAngles(m_heading, m_elevation, m_distance);
        m_updating = true;
        SetParam(m_positionName.chars, position, this);
        m_updating = false;
        return;
    }
    if (!m_angularDeclared || !(name == m_positionName))
        return;
    vxVector position;
    if (!GetParam(index, position, vxWhoSystem))
        return;
    m_updating = true;
    // The helpers give radians and the parameters hold degrees: an angle of pi / 2 is written as
    // 90.
    SetParam("heading", nuHeadingOf(position) * kNuDegreesPerRadian, this);
    SetParam("elevation", nuWrappedElevationOf(position) * kNuDegreesPerRadian, this);
    SetParam("distance", position.Length(), this);
    m_updating = false;
}

vxVector nuSceneMaker::RecommendedStartPosition(double factor)
{
    vxBase* const root = Root();
    vxVector eye;
    vxVector forward;
    if (!root || !root->IsTrue("is_project") || !nuActiveCameraLook ||
        !nuActiveCameraLook(root, eye, forward))
        return vxVector(0.0, 0.0, 0.0);
    // With factor 2 the point lies 20 units in front of the eye.
    return eye + forward * (10.0 * factor);
}

long nuSceneMaker::ImportMotionFile()
{
    vxString const path = m_motionFile.FullPath();
    nuFile file = nuOpenText(path.chars);
    if (!file)
    {
        vxError(vxString("ImportMotion: Cannot open file: \"") + path + "\"");
        return 0;
    }
    double const frame = GetCurrentFrame();
    long position = 0;
    long rotation = 0;
    // Both names are looked up before anything is deleted, so a wrong name leaves the existing
    // animation as it was.
    bool const hasPosition = FindParam(position, m_positionName.chars);
    if (!hasPosition || !FindParam(rotation, m_rotationName.chars))
    {
        vxString const& missing = hasPosition ? m_rotationName : m_positionName;
        vxError(vxString("ImportMotion: Invalid parameter name \"") + missing + "\"");
        return 0;
    }
    if (vxUndoGeneric)
    {
        // The record is handed over before the deletions below, while the old keys still exist to
        // be saved.
        vxReadParamFileDeleteParamAnimUndoData record(vxUndoReadParamFile, this);
        record.ParamIndices().push_back(position);
        record.ParamIndices().push_back(rotation);
        vxUndoGeneric(record);
    }
    DeleteParamAnim(position);
    DeleteParamAnim(rotation);
    UpdateParamFromAnim(position, frame);
    UpdateParamFromAnim(rotation, frame);

    // A longer line arrives in pieces, each read as a line of its own.
    char line[1024];
    while (std::fgets(line, sizeof line, file.get()))
    {
        std::vector<std::string> const tokens = nuTokens(line, 7);
        // A blank line has no tokens, so it ends the import as a parse error too.
        if (tokens.size() < 7)
        {
            vxError(vxString("ImportMotion: Parse error:\n") + path);
            return 0;
        }
        double c[7];
        for (int i = 0; i < 7; ++i)
            c[i] = nuLeadingNumber(tokens[std::size_t(i)]);
        // The line "5 1 2 3 10 20 30" gives position (1, 2, -3) and rotation (10, -20, -30), both
        // keyed at frame 5.
        SetParam(position, vxVector(c[1], c[2], -c[3]), this);
        SetParam(rotation, vxVector(c[4], -c[5], -c[6]), this);
        // SetParamKey is passed no value, so the values must be set first.
        SetParamKey(position, c[0], 1);
        SetParamKey(rotation, c[0], 1);
    }
    // The loop leaves the last line's values in place; this returns both parameters to the frame
    // that was current at the start.
    UpdateParamFromAnim(position, frame);
    UpdateParamFromAnim(rotation, frame);
    vxOutMsg("Successfully imported motion file");
    return 1;
}
