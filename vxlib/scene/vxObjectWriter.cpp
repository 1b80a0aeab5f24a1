/*
 * Marks the node as is_object_writer; derived classes supply the writing itself.
 */
#include "vxlib/scene/vxObjectWriter.h"

vxObjectWriter::vxObjectWriter()
{
    DeclareTrue("is_object_writer");
}

vxObjectWriter::~vxObjectWriter() = default;
