#pragma once

#include "kxlib/nodes/nuObjectBase.h"

#include <memory>

// Base of nodes that read an object from a file: one loaded scene, read again only when a parameter
// other than the placement changes. The subclass supplies LoadFile.
class nuObjectReader : public nuObjectBase
{
public:
    nuObjectReader();
    ~nuObjectReader() override;

    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Make(vxScene& scene, Context context) override;

    // Parses the file at path into scene (initialised and placed), adding materials as copies of
    // templateMaterial; non-zero on success. When it adds none, the template is added.
    virtual long LoadFile(vxScene& scene, char const* path, vxMaterial const& templateMaterial,
                          unsigned char flip) = 0;
    virtual bool AreThereNormals();

    // 1 when the object was loaded.
    long LoadNow();
    // Writes the object through the "object_writer_kxo" class.
    long WriteKXOFile(char const* path);

    vxScene* LoadedScene() const { return m_scene.get(); }
    long LoadCount() const { return m_loads; }

    vxFileForRead filename;

protected:
    void SetTransformFromParams();

private:
    std::unique_ptr<vxScene> m_scene;
    bool m_loaded = false;
    bool m_placementPending = false;
    long m_loads = 0;
};
