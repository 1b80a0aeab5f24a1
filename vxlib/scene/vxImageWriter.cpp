#include "vxlib/scene/vxImageWriter.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"

vxImageWriter::vxImageWriter()
{
    DeclareTrue("is_image_writer");
}

int vxImage::WriteThroughWriterClass(char const* className, char const* path)
{
    // The registry itself warns when the class is not registered.
    vxBase* node = vxClasses.CreateObject(className, nullptr, 0);
    if (!node)
        return 0;
    // A class registered under a writer's name that is not a writer cannot be asked to write.
    auto* writer = dynamic_cast<vxImageWriter*>(node);
    long const result = writer ? writer->WriteFile(*this, vxString(path ? path : "")) : 0;
    vxClasses.DestroyObject(node);
    return result != 0 ? 1 : 0;
}
