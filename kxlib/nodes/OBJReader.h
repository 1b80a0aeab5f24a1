#pragma once

#include "kxlib/formats/WavefrontOBJ.h"
#include "kxlib/nodes/nuObjectReader.h"

// Filled by the application shell: the open-file dialog for Wavefront files (false when cancelled)
// and a yes/no question to the user (true for yes). Unset, no file is chosen and the answer is no.
extern bool (*nuChooseOBJFile)(vxString& path);
extern bool (*nuAskYesNo)(char const* question);

// Reads a Wavefront object, one material per material name, with a parts shader made from its
// libraries when the user creates the node.
class OBJReader : public nuObjectReader
{
public:
    OBJReader();
    ~OBJReader() override;

    long OnFirstCreate() override;
    long LoadFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial,
                  unsigned char flip) override;
    bool AreThereNormals() override;

    // Fills the table from the libraries that the file names; 1 when the file could be opened.
    int ScanOBJMaterials();
    OBJMaterialTable& Materials() { return m_table; }

    unsigned char sourceInCm = 0;
    unsigned char sourceZUp = 0;

private:
    // Makes the parts shader with a default shader and an object part for each material.
    void MakePartsShader(bool compatibility);

    OBJMaterialTable m_table;
};
