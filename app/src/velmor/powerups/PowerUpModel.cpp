#include "velmor/powerups/PowerUpModel.h"

#include "general/rendering/Model.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "velmor/track/RaceStage.h"

#include <cmath>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

PowerUpModel::PowerUpModel(const zo::String& path, AnimPlayer3D::TriggerListener* listener)
    : m_Model(std::make_shared<::Model>())
{
    m_Model->Load(path, 0);
    if (m_Model->GetRoot())
        m_Model->GetRoot()->SetRenderingEnable(false);
    if (m_Model->GetAnimPlayer())
        m_Model->GetAnimPlayer()->triggerListener = listener;
}

PowerUpModel::~PowerUpModel()
{
    if (!IsLoaded())
        return;
    if (m_Model->GetAnimPlayer())
        m_Model->GetAnimPlayer()->triggerListener = nullptr;
    // The effect world outlives the race's power-ups only when the layer is kept for another
    // race: it must not keep drawing this one's models.
    if (auto* parent = dynamic_cast<::m3g::Group*>(m_Model->GetRoot()->GetParent()))
        parent->RemoveChild(m_Model->GetRoot().get());
}

bool PowerUpModel::IsLoaded() const
{
    return m_Model && m_Model->GetRoot();
}

bool PowerUpModel::IsShown() const
{
    return IsLoaded() && m_Model->GetRoot()->IsRenderingEnabled();
}

bool PowerUpModel::IsInWorld() const
{
    return IsLoaded() && m_Model->GetRoot()->GetParent() != nullptr;
}

void PowerUpModel::Show(bool shown)
{
    if (!IsLoaded())
        return;
    m_Model->GetRoot()->SetRenderingEnable(shown);
    if (!shown || m_Model->GetRoot()->GetParent())
        return;
    const track::RaceStage* race = track::RaceStage::GetCurrent();
    if (race && race->GetEffectWorld())
        race->GetEffectWorld()->AddChild(m_Model->GetRoot().get());
}

void PowerUpModel::Play(const char16_t* clip, int flags)
{
    if (IsLoaded() && m_Model->GetAnimPlayer())
        m_Model->GetAnimPlayer()->SetAnim(clip, flags);
}

bool PowerUpModel::IsPlaying(const char16_t* clip) const
{
    return IsLoaded() && m_Model->GetAnimPlayer() && m_Model->GetAnimPlayer()->currentAnim == zo::String(clip);
}

bool PowerUpModel::Owns(const AnimPlayer3D* player) const
{
    return player && IsLoaded() && m_Model->GetAnimPlayer().get() == player;
}

bool PowerUpModel::FollowClips(const zo::String& trigger, const AnimPlayer3D* player)
{
    if (!Owns(player))
        return false;
    if (trigger == zo::String(u"EndActivate"))
        Play(u"ACTIVE", kRestartSnapLoop);
    else if (trigger == zo::String(u"EndDeactivate"))
        Show(false);
    return true;
}

void PowerUpModel::Advance(int milliseconds)
{
    if (IsLoaded() && m_Model->GetAnimPlayer() && milliseconds > 0)
        m_Model->GetAnimPlayer()->UpdateAnim(static_cast<float>(milliseconds));
}

void PowerUpModel::Place(const Matrix4& transform)
{
    if (IsLoaded())
        m_Model->GetRoot()->SetTransformTo(transform);
}

void PowerUpModel::SetAlpha(float alpha)
{
    if (IsLoaded())
        m_Model->SetAlphaFactor(alpha);
}

Matrix4 LevelTransform(const Vector3& position, const Vector3& direction)
{
    Vector3 flat(direction.getX(), 0.0f, direction.getZ());
    const float length = Vectormath::Aos::length(flat);
    if (!(length > 1e-4f) || !std::isfinite(length))
        return Matrix4::translation(position);
    flat /= length;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 back = -flat; // the model's +z points backwards
    const Vector3 right = Vectormath::Aos::cross(up, back);
    return Matrix4(Vector4(right, 0.0f), Vector4(up, 0.0f), Vector4(back, 0.0f), Vector4(position, 1.0f));
}

} // namespace powerups
} // namespace velmor
