#include "vxlib/scene/vxAtmosShader.h"

#include "vxlib/scene/vxAtmosList.h"
#include "vxlib/scene/vxShaderPrivate.h"

#include <memory>
#include <mutex>

vxAtmosShader::~vxAtmosShader()
{
    std::shared_ptr<vxAtmosList> list;
    {
        std::lock_guard<std::mutex> guard(m_shader->lock);
        list = std::move(m_shader->atmosList);
    }
    // Past this destructor the list could only reach the shader half destroyed.
    if (list)
        list->OnDestructionNotifierPreDestroy(this);
}

bool vxAtmosShader::IsAtmosShader() const
{
    return true;
}

long vxAtmosShader::Displace(vxRenderState&)
{
    return 0;
}

bool vxAtmosShader::HasDisplacement()
{
    return false;
}

bool vxAtmosShader::HasShade()
{
    return true;
}

long vxAtmosShader::Shade(vxRenderState& state)
{
    std::shared_ptr<vxAtmosList> list;
    {
        std::lock_guard<std::mutex> guard(m_shader->lock);
        if (!m_shader->atmosList)
        {
            auto made = std::make_shared<vxAtmosList>();
            made->Add(this);
            m_shader->atmosList = std::move(made);
        }
        list = m_shader->atmosList;
    }
    // Outside the lock, so that the render threads do not queue behind one another.
    return list->Shade(state);
}

long vxAtmosShader::FreeIntegrationData(vxAtomicIntegrator&, void*)
{
    return 0;
}
