/*
 * Plays the sounds of one car and keeps their parameters and positions in step with its physics.
 * The constructor loads the player's engine sound; entering the scene then finds the car and
 * engine components, on which the tyres, the siren and the oil slick depend. After that the two
 * update methods feed engine, tyre and position data to the sounds that exist. The start and stop
 * methods are requests from outside, and they do nothing when the car's role (player or not, cop
 * or racer) does not fit or the needed sound or car is absent.
 */
#include "velmor/car/CarSoundComponent.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor {
namespace car {

using sound::Sound;
using sound::SoundLoader;
using sound::SoundManager;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

namespace {

zo::log::LogBuffer s_Warn(u"CarSoundComponent/warn", &zo::log::warn, true, false);

btVector3 ToBullet(const Vectormath::Aos::Vector3& v)
{
    return btVector3(v.getX(), v.getY(), v.getZ());
}

// The first T of the tree in pre-order: the actor's own components in list order, then each
// child's subtree in order.
template <class T>
component_ptr<T> FindFirstInTree(const Actor& root)
{
    // The whole tree is collected and the first entry taken. shared_from_this requires that a
    // shared_ptr already owns the root actor.
    std::vector<component_ptr<T>> found;
    Actor::GetComponentsInChildren<T>(std::const_pointer_cast<Actor>(root.shared_from_this()), found);
    return found.empty() ? component_ptr<T>() : found.front();
}

// The volume is set before the start, so the sound is not heard at another level first.
std::shared_ptr<Sound> MakeStarted(const char16_t* path, float volume)
{
    auto sound = std::make_shared<Sound>(path);
    sound->SetVolume(volume);
    sound->Start();
    return sound;
}

} // namespace

CarSoundComponent::CarSoundComponent(bool isPlayer, bool isCop, const zo::String& soundBaseName)
    : m_VoiceOver(isPlayer, isCop), m_IsPlayer(isPlayer), m_IsCop(isCop), m_SoundBaseName(soundBaseName)
{
    // The destructor unloads the engine under this same condition; change both together or loads
    // and unloads no longer pair up.
    if (m_IsPlayer && !m_SoundBaseName.empty())
    {
        m_EngineSound = SoundLoader::LoadEngine(m_SoundBaseName);
        m_EngineSound->SetVolume(kEngineVolume);
    }
}

CarSoundComponent::~CarSoundComponent()
{
    // The manager was given this sound as an interpolation target in Update, so that is ended
    // before the pointer is dropped. The manager may already be gone at this point.
    if (m_EngineSound)
        if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
            manager->StopInterpolateUserProperty(m_EngineSound);
    // The engine's event is made from the engine's project: it is released before the
    // project goes.
    m_TyreSound.reset();
    m_NitroSound.reset();
    m_EngineSound.reset();
    m_SirenSound.reset();
    m_RoadblockSound.reset();
    m_JammerSound.reset();
    m_EMPHitSound.reset();
    m_OverdriveSound.reset();
    m_OilSlickSound.reset();
    if (m_IsPlayer && !m_SoundBaseName.empty())
        SoundLoader::UnloadEngine(m_SoundBaseName);
}

ZO_COMPONENT_TYPE(CarSoundComponent, Component, {.creatable = false});

void CarSoundComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    Component::OnActorAddedToScene(scene);
    const Actor* root = GetOwner();
    if (!root)
        return;
    // The search starts at the topmost ancestor, so the car and engine are found even when they
    // sit beside this component's actor and not below it.
    while (root->GetParent())
        root = root->GetParent();

    m_Car = FindFirstInTree<RaycastCarComponent>(*root);
    if (m_IsPlayer && m_EngineSound)
        m_Engine = FindFirstInTree<EngineComponent>(*root);
    if (!m_Car)
    {
        s_Warn.stream << "no car below " << zo::StringToStdString(root->GetPath()) << ": no siren, tyres or oil slick\n";
        return;
    }
    // UpdateWheelSound reads the wheels, and it runs for the player only.
    if (m_IsPlayer)
        m_Car->FindRaycastWheelComponents();
    // The siren is only created here, not started. A StartSirenSound call made before this point
    // is ignored and not remembered.
    if (m_IsCop)
        m_SirenSound = std::make_shared<Sound>(m_IsPlayer ? kPlayerSiren : kPositionalSiren);
}

void CarSoundComponent::Update(const zo::Timestep&)
{
    if (m_IsPlayer && m_EngineSound && m_Engine)
        if (const std::shared_ptr<SoundManager> manager = SoundManager::GetSoundManager())
        {
            // Without an engine component the sound stays loaded but gets no values. As an example
            // for the load below, -0.5 becomes 0.25 and 0 becomes 0.5.
            manager->InterpolateUserProperty(m_EngineSound, kEngineRpmParameter, float(m_Engine->GetRpm()));
            // The load runs from -1 to 1, the parameter from 0 to 1.
            manager->InterpolateUserProperty(m_EngineSound, kEngineLoadParameter, m_Engine->GetLoad() * 0.5f + 0.5f);
        }
    if (!m_IsPlayer && m_IsCop && m_SirenSound)
        PlaceAtCar(*m_SirenSound);
    if (m_OilSlickSound)
        PlaceAtCar(*m_OilSlickSound);
}

void CarSoundComponent::FrameUpdate(const zo::Timestep& step)
{
    if (m_IsPlayer)
    {
        UpdateWheelSound();
        // A keyoff leaves the jammer and EMP sounds in place so that they can play out; they are
        // released here once they have ended.
        if (m_JammerSound && !m_JammerSound->IsPlaying())
            m_JammerSound.reset();
        if (m_EMPHitSound && !m_EMPHitSound->IsPlaying())
            m_EMPHitSound.reset();
        m_VoiceOver.UpdateVOs(step);
    }
    else if (m_IsCop && m_SirenSound)
        PlaceAtCar(*m_SirenSound);

    // The siren plays for as long as it is on.
    if (m_SirenOn && m_SirenSound && !m_SirenSound->IsPlaying())
        m_SirenSound->Start();
}

void CarSoundComponent::UpdateWheelSound()
{
    if (!m_Car)
        return;
    // Starting at priority -1 lets a wheel on a surface of priority 0 replace kSurfaceNone. With
    // no wheel in contact, kSurfaceNone stays and both speed and slide are 0.
    uint32_t surface = kSurfaceNone;
    int surfacePriority = -1;
    float speed = 0.0f;
    float slide = 0.0f;
    for (const component_ptr<RaycastWheelComponent>& wheel : m_Car->GetWheels())
    {
        if (!wheel || !wheel->IsInContact())
            continue;
        // Speed and slide are each the largest over the touching wheels, so they may come from
        // different wheels, and neither need belong to the wheel that decides the surface. The
        // slip angle counts by size, so sliding left or right sounds the same.
        speed = std::max(speed, wheel->m_ContactSpeed);
        slide = std::max(slide, std::abs(wheel->m_SlipAngle));
        const auto material = static_cast<uint32_t>(wheel->GetCollisionInfo().GetGroundMaterial());
        // Strictly higher: the first wheel wins a tie.
        if (GetSurfacePriority(material) > surfacePriority)
        {
            surface = material;
            surfacePriority = GetSurfacePriority(material);
        }
    }

    // The event is swapped only when the surface changes. Otherwise the running sound is kept and
    // just its two parameters move; restarting it every frame would break it up.
    if (surface != m_TyreSurface)
    {
        if (m_TyreSound)
            m_TyreSound->Stop();
        m_TyreSound = MakeStarted(GetTyreEvent(surface), kTyreVolume);
        m_TyreSurface = surface;
    }
    m_TyreSound->SetUserProperty(kTyreSpeedParameter, speed);
    m_TyreSound->SetUserProperty(kTyreSkidParameter, slide * kSkidScale + kSkidOffset);
}

void CarSoundComponent::PlaceAtCar(Sound& sound) const
{
    // Without a body the sound keeps the position it had last.
    if (!m_Car || !m_Car->GetRigidBody())
        return;
    const physics::RigidBodyComponent& body = *m_Car->GetRigidBody();
    sound.Set3DAttributes(ToBullet(body.GetPosition()), ToBullet(body.GetLinearVelocity()), btVector3(0, 0, 0));
}

// kSurfaceNone is the last valid index of the table. Anything above it, including a negative
// material turned into a huge unsigned value, gets the silent event.
const char16_t* CarSoundComponent::GetTyreEvent(uint32_t surface)
{
    return surface <= kSurfaceNone ? kTyreEvents[surface] : kTyreEvents[kSurfaceSilent];
}

// Loose ground wins over the rest: with wheels on grass (1), gravel (2) and an unlisted surface
// (0), the gravel is heard.
int CarSoundComponent::GetSurfacePriority(uint32_t surface)
{
    switch (surface)
    {
    case physics::GroundMaterialGravel:
    case physics::GroundMaterialDirt: return 2;
    case physics::GroundMaterialSand:
    case physics::GroundMaterialGrass: return 1;
    default: return 0;
    }
}

void CarSoundComponent::StartEngineSound()
{
    if (m_IsPlayer && m_EngineSound)
        m_EngineSound->Start();
}

void CarSoundComponent::StopEngineSound()
{
    if (m_IsPlayer && m_EngineSound)
        m_EngineSound->Stop();
}

// The flag makes FrameUpdate start the siren again whenever it has run out.
void CarSoundComponent::StartSirenSound()
{
    if (m_IsCop && m_SirenSound)
    {
        m_SirenSound->Start();
        m_SirenOn = true;
    }
}

// The flag has to be cleared along with the stop, or the next FrameUpdate would start the siren
// again.
void CarSoundComponent::StopSirenSound()
{
    if (m_IsCop && m_SirenSound)
    {
        m_SirenSound->Stop();
        m_SirenOn = false;
    }
}

// Grades are tested from the highest down and each limit is exclusive. With limits 1, 2 and 3, a
// strength of 2.5 plays the medium sound, 3 still the medium one, and 1 nothing. In overdrive a
// single sound covers everything above the lowest limit.
void CarSoundComponent::PlayCollisionSound(float strength, bool overdriveActive)
{
    if (!m_IsPlayer)
        return;
    // Read at every call: the strengths are tuned while the game runs.
    const DamageAmountCollection& grades = debug::Tweaks::GetInstance()->DamagePlayerCarCollisions;
    const char16_t* path = nullptr;
    if (overdriveActive)
        path = strength > grades.MinStrength ? kCollisionOverdrive : nullptr;
    else if (strength > grades.MaxStrength)
        path = kCollisionHeavy;
    else if (strength > grades.MidStrength)
        path = kCollisionMedium;
    else if (strength > grades.MinStrength)
        path = kCollisionLight;
    if (path)
        Sound::PlayFireAndForget(path);
}

void CarSoundComponent::StartNitroSound()
{
    if (!m_IsPlayer)
        return;
    // One nitro sound is made at first use and started again on later uses, unlike the jammer,
    // which gets a new one each time.
    if (!m_NitroSound)
        m_NitroSound = std::make_shared<Sound>(kNitro);
    m_NitroSound->Start();
}

// The sound is let go through its keyoff parameter, not stopped, and the object is kept for the
// next start.
void CarSoundComponent::StopNitroSound()
{
    if (m_IsPlayer && m_NitroSound)
        m_NitroSound->KeyoffUserProperty(kNitroKeyoff);
}

void CarSoundComponent::StartJammerSound()
{
    if (m_IsPlayer)
        m_JammerSound = MakeStarted(m_IsCop ? kJammerCop : kJammerRacer, kJammerVolume);
}

void CarSoundComponent::StopJammerSound()
{
    if (m_IsPlayer && m_JammerSound)
        m_JammerSound->KeyoffUserProperty(kJammerKeyoff);
}

void CarSoundComponent::StartEMPLockOnSound()
{
    if (m_IsPlayer)
        Sound::PlayFireAndForget(m_IsCop ? kEMPLockOnCop : kEMPLockOnRacer);
}

// Only the racer's hit sound is kept, because only that one is later released by StopEMPHitSound;
// the cop's is never held.
void CarSoundComponent::StartEMPHitSound()
{
    if (!m_IsPlayer)
        return;
    if (m_IsCop)
        Sound::PlayFireAndForget(kEMPHitCop);
    else
        m_EMPHitSound = MakeStarted(kEMPHitRacer, 1.0f);
}

void CarSoundComponent::StopEMPHitSound()
{
    if (m_IsPlayer && !m_IsCop && m_EMPHitSound)
        m_EMPHitSound->KeyoffUserProperty(kEMPKeyoff);
}

// This is open to racers that are not the player as well. The sound begins at the car's current
// position, and Update then moves it along with the car.
void CarSoundComponent::StartOilSlickSound()
{
    if (m_IsCop || !m_Car || !m_Car->GetRigidBody())
        return;
    m_OilSlickSound = std::make_shared<Sound>(kOilSlick, ToBullet(m_Car->GetRigidBody()->GetPosition()));
    m_OilSlickSound->Start();
}

// Other cars' strips are heard from the place of the drop, while the player's own plays without a
// position. The returned sound can be null, so the volume is set only when there is one.
void CarSoundComponent::StartSpikeStripDropSound(const Vectormath::Aos::Vector3& position)
{
    if (!m_IsPlayer)
        Sound::PlayFireAndForget(kSpikeStripDrop, ToBullet(position));
    else if (Sound* sound = Sound::PlayFireAndForget(kSpikeStripDropPlayer))
        sound->SetVolume(kSpikeStripDropVolume);
}

void CarSoundComponent::StartSpikeStripHitSound()
{
    if (m_IsPlayer)
        Sound::PlayFireAndForget(kSpikeStripHit);
}

void CarSoundComponent::StartOverdriveSound()
{
    if (m_IsPlayer && !m_IsCop)
        m_OverdriveSound = MakeStarted(kOverdrive, kOverdriveVolume);
}

// Overdrive ends by dropping the pointer, with no keyoff, so a later start builds a new sound.
void CarSoundComponent::StopOverdriveSound()
{
    if (m_IsPlayer && !m_IsCop)
        m_OverdriveSound.reset();
}

void CarSoundComponent::StartRoadblockSound()
{
    // Started as it is made: a roadblock that is put down is heard.
    if (m_IsPlayer && m_IsCop)
        m_RoadblockSound = MakeStarted(kRoadblock, kRoadblockVolume);
}

// Only a player cop has this sound; calling this when none is held is harmless.
void CarSoundComponent::StopRoadblockSound()
{
    if (m_IsPlayer && m_IsCop)
        m_RoadblockSound.reset();
}

} // namespace car
} // namespace velmor
