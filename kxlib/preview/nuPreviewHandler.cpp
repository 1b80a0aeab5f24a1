/*
 * Supplies the default transform of a preview handle, which is a default-constructed one.
 */
#include "kxlib/preview/nuPreviewHandler.h"

nuPreviewHandler::nuPreviewHandler() = default;

nuPreviewHandler::~nuPreviewHandler() = default;

vxTransform<double> nuPreviewHandler::Transform()
{
    return vxTransform<double>();
}
