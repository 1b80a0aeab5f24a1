#pragma once

#include "kxlib/heightfile/Terrain2.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"

// The source of a heightfield chain: a ".ter" file, an image (with the ".tfw" world file beside a
// ".tif" image), or a new flat heightfield of a given size.
class HeightfieldLoad : public vxHeightfield
{
public:
    HeightfieldLoad();
    ~HeightfieldLoad() override;

    void OnParamChanged(long index, vxBase* who) override;
    // 1 when the heightfield is valid afterwards. A load or creation that failed stays failed, without
    // another attempt or message, until the file name or the size changes.
    long HfOperateImp() override;

    long LoadFile();
    long LoadTerFile(vxString const& path);
    long LoadImageFile(vxString const& path);
    long MakeNewHeightfield();

    // The world file of an image path, "" for a path that does not end in ".tif".
    static vxString WorldFilePath(vxString const& imagePath);
    // The six values of a world file; false when it cannot be opened or a line before the sixth value
    // holds none.
    static bool ReadWorldFile(vxString const& path, double values[6]);

    unsigned char readFromFile;
    vxFileForRead filename;
    unsigned char georeference;
    unsigned char autoGeoreferenceFromFile;
    vx2Vector nwCorner;
    vx2Vector neCorner;
    vx2Vector seCorner;
    vx2Vector swCorner;
    unsigned char newHeightfield;
    vx2Vector sizeInPixels;
    vx2Vector sizeInMetres;

private:
    void ApplyCorners();
    void ReleaseGrid();

    TERRAIN2 terrain;
    bool loadTried = false;
    bool loadOK = false;
    bool createTried = false;
    bool createOK = false;
};

// Writes the heightfield at its input to a ".ter" file or, for names ending in ".exr", an EXR image.
// Made by whoever saves a heightfield, never registered.
class HeightfieldSave : public vxHeightfield
{
public:
    HeightfieldSave();
    ~HeightfieldSave() override;

    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;

    long SaveFile();
    long SaveTerFile(vxString const& path);
    long SaveEXRFile(vxString const& path);

    unsigned char writeAutomatically;
    vxFileForWrite filename;

private:
    TERRAIN2 terrain;
};
