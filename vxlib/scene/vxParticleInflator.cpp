/*
 * Supplies the defaulted constructor and destructor of an otherwise abstract interface.
 */
#include "vxlib/scene/vxParticleInflator.h"

vxParticleInflator::vxParticleInflator() = default;

vxParticleInflator::~vxParticleInflator() = default;
