/*
 * Defines the virtual destructor that lets a base pointer delete derived handlers.
 */
#include "vxlib/core/vxPreviewHandler.h"

vxPreviewHandler::~vxPreviewHandler() = default;
