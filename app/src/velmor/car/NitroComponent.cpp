#include "velmor/car/NitroComponent.h"

#include "general/rendering/Model.h"

#include "microedition/m3g/Group.h"

namespace velmor {
namespace car {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::componentsold::component_ptr;

NitroComponent::NitroComponent() = default;
NitroComponent::~NitroComponent() = default;

const ComponentType& NitroComponent::Type()
{
    static const ComponentType type(u"NitroComponent", &Component::Type(), &Create, nullptr, false);
    return type;
}

component_ptr<Component> NitroComponent::Create()
{
    return component_ptr<Component>(new NitroComponent());
}

const ComponentType& NitroComponent::GetType() const
{
    return Type();
}

void NitroComponent::CreateCameraSpaceEffect()
{
    m_CameraSpaceEffect = std::make_shared<Model>();
    m_CameraSpaceEffect->Load(u"/published/models/cars/fx_nitro_bonnet_bumper.m3g", 0);
    if (m_CameraSpaceEffect->GetRoot())
        m_CameraSpaceEffect->GetRoot()->SetRenderingEnable(m_EffectEnabled);
}

} // namespace car
} // namespace velmor
