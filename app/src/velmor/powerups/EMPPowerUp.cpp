/*
 * Runs one EMP shot from lock-on to fading strike. OnActivate picks the target and zeroes the tick
 * counters; OnUpdateActive then re-tests the lock, gathers milliseconds into ticks and redraws the
 * display until the last tick settles hit or evasion. After a hit, OnUpdateInactive times the
 * strike model and keeps it on the target, so m_Target has to outlive the active phase. The tick
 * counters and effect time also travel in the update record, which PrepareUpdate fills and
 * ApplyUpdate reads back.
 */
#include "velmor/powerups/EMPPowerUp.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/powerups/Log.h"
#include "velmor/powerups/PowerUpMesh.h"
#include "velmor/powerups/PowerUpModel.h"
#include "zo/Color.h"
#include "zo/layout/LayoutData.h"
#include "velmor/powerups/PowerUpState.h"
#include "zo/Timer.h"
#include "zo/log/LogBuffer.h"

#include <array>
#include <cmath>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Vector3;

namespace {
// Growth of the strike model per metre between user and target, when the player threw it.
constexpr float kEffectScalePerMetre = 0.025f;
// The frame image's height over its width.
constexpr float kFrameAspect = 0.54583335f;
// The bar's height against the frames'.
constexpr float kBarHeight = 0.9f;

// Two frames of the whole image and a bar taking one texel of it.
std::unique_ptr<PowerUpMesh> LockOnMesh()
{
    // Both triangles of a quad share its diagonal but wind opposite ways, so drawing with
    // back-face culling would lose half of each quad.
    const std::vector<int> triangles{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 9, 10, 11};
    auto mesh = std::make_unique<PowerUpMesh>(EMPPowerUp::kLockOnVertices, triangles, EMPPowerUp::kFrameImage, true, false);
    // The corner order, upper left, upper right, lower left, lower right, has to match the corner
    // arrays in UpdateLockOnMeshVertices.
    const float coordinates[2 * EMPPowerUp::kLockOnVertices] = {0, 0, 1, 0, 0, 1, 1, 1, 0,     0,     1,     0,
                                                                0, 1, 1, 1, 0.02f, 0.04f, 0.02f, 0.04f, 0.02f, 0.04f, 0.02f, 0.04f};
    mesh->SetTexCoords(coordinates);
    return mesh;
}

// The fallback serves only when there is no layout data at all; an unknown id is left to
// GetColorByID.
zo::Color LayoutColour(const char16_t* id, const zo::Color& fallback)
{
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetColorByID(id) : fallback;
}
} // namespace

EMPPowerUp::EMPPowerUp(car::Driver* driver)
    : PowerUp(PowerUpID::EMP, driver), m_Model(std::make_unique<PowerUpModel>(kModelPath, this)), m_LockOn(LockOnMesh())
{
}

// Defined here because the header only forward-declares the mesh and model, and unique_ptr needs
// their complete types to delete them.
EMPPowerUp::~EMPPowerUp() = default;

// Finding no target does not stop the activation: the display stays hidden and the first
// OnUpdateActive reports the failure.
void EMPPowerUp::OnActivate()
{
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartEMPLockOnSound();
    m_Target = GetClosestOpponent(false, true, nullptr);
    if (m_Target)
        m_Target->OnBecameTargetForPowerUp(PowerUpID::EMP);
    m_LockLost = false;
    m_Ticks = 0;
    m_TickTime = 0;
    m_TickTotal = t.EMPLockOnStages;
    // Whole milliseconds per tick: 3000 ms over 4 stages gives 750. With zero stages the division
    // is skipped, and the first update with a target decides at once.
    m_TickInterval = m_TickTotal ? t.EMPLockOnTime / m_TickTotal : 0;
    if (m_Target)
        m_LockOn->Show(true);
}

// Hides only the lock-on display. The strike model has to stay, since after a hit it plays on
// through OnUpdateInactive.
void EMPPowerUp::OnDeactivate()
{
    m_LockOn->Show(false);
}

// Zero counts as a set range, and no lock can hold within it; only a negative value falls back to
// the tuning.
float EMPPowerUp::GetLockRange() const
{
    return m_AIRange >= 0.0f ? m_AIRange : debug::Tweaks::GetInstance()->EMPLockOnRange;
}

bool EMPPowerUp::LockHolds() const
{
    const car::Driver* user = GetDriver();
    if (!user || !m_Target)
        return false;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float gap = GetOpponentDistance(*m_Target) - GetOpponentDistance(*user);
    // The sign of the gap is dropped, so a target behind passes here and is left to the cone test.
    // The bound is exclusive: with a range of 75 m, 74.9 holds and 75 does not.
    if (gap == 0.0f || std::isnan(gap) || !(std::fabs(gap) < GetLockRange()))
        return false;
    const Vectormath::Aos::Matrix4 own = GetOpponentTransform(*user);
    // The car faces along its negative z axis, hence the minus.
    const Vector3 forward = -own.getCol2().getXYZ();
    const Vector3 offset = GetOpponentTransform(*m_Target).getTranslation() - own.getTranslation();
    const float length = Vectormath::Aos::length(offset);
    // Cars at the same point give no direction, and dividing by the length would yield NaN.
    if (!(length > 0.0f))
        return false;
    // The dot product is the cosine of the angle off the nose, so a higher minimum means a
    // narrower cone: 0.5 would allow just under 60 degrees.
    return Vectormath::Aos::dot(forward, offset / length) > t.EMPLockOnMinAlignment;
}

bool EMPPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    car::Driver* user = GetDriver();
    if (!m_Target || !user)
    {
        if (user)
            user->OnPowerUpFailure(PowerUpID::EMP);
        PlayOwnerVO(u"emp/", u"failed", 2);
        return true;
    }
    m_LockLost = !LockHolds();
    // A negative step counts as zero; cast to unsigned it would wrap to a huge time.
    m_TickTime += static_cast<uint32_t>(step.m_Milliseconds > 0 ? step.m_Milliseconds : 0);
    // The remainder carries over: 740 ms plus a 33 ms step makes 773, which gives one tick and
    // leaves 23. An update yields at most one tick, so a long step is caught up over the following
    // updates.
    if (m_TickTime > m_TickInterval)
    {
        m_TickTime -= m_TickInterval;
        ++m_Ticks;
    }
    if (m_Ticks < m_TickTotal)
    {
        UpdateLockOnMeshColours();
        UpdateLockOnMeshVertices();
        return false;
    }
    // Only the lock at the last tick decides.
    if (!m_LockLost)
    {
        user->OnPowerUpSuccessful(PowerUpID::EMP);
        if (car::CarSoundComponent* sound = GetOwnerSound())
            sound->StartEMPHitSound();
        PlayOwnerVO(u"emp/", u"succeeded", 0);
        m_Target->OnHitByPowerUp(PowerUpID::EMP);
        m_EffectShown = true;
        m_EffectTime = 0.0f;
        m_Model->Play(u"ACTIVATE");
        m_Model->Place(GetOpponentTransform(*m_Target));
        m_Model->Show(true);
    }
    else
    {
        user->OnPowerUpFailure(PowerUpID::EMP);
        m_Target->OnEvadedPowerUp(PowerUpID::EMP);
        PlayOwnerVO(u"emp/", u"failed", 2);
    }
    return true;
}

void EMPPowerUp::OnUpdateInactive(const zo::Timestep& step)
{
    if (m_EffectShown)
    {
        m_EffectTime += static_cast<float>(step.m_Milliseconds) * 0.001f;
        // Clearing m_EffectShown makes this run once per hit. The model remains shown, so the
        // closing clip can still play below.
        if (m_EffectTime > debug::Tweaks::GetInstance()->EMPActiveAnimationTime)
        {
            m_EffectShown = false;
            m_Model->Play(u"DEACTIVATE");
            if (car::CarSoundComponent* sound = GetOwnerSound())
                sound->StopEMPHitSound();
        }
    }
    if (!m_Model->IsShown() || !m_Target)
        return;
    const car::Driver* user = GetDriver();
    const Vectormath::Aos::Matrix4 target = GetOpponentTransform(*m_Target);
    float scale = 1.0f;
    // For a player 40 m away the scale is 1 + 40 * 0.025 = 2; for other users it stays 1.
    if (user && user->IsPlayer())
        scale += Vectormath::Aos::length(target.getTranslation() - GetOpponentTransform(*user).getTranslation()) *
                 kEffectScalePerMetre;
    Vectormath::Aos::Matrix4 placed = target;
    // Only the upper 3x3 is scaled, so the model grows in place and its position stays on the
    // target.
    placed.setUpper3x3(target.getUpper3x3() * scale);
    m_Model->Place(placed);
    m_Model->Advance(step.m_Milliseconds);
}

void EMPPowerUp::UpdateLockOnMeshColours()
{
    const zo::Color colour = m_LockLost ? LayoutColour(u"UI_RED", zo::Color::RED) : LayoutColour(u"UI_GREEN", zo::Color::GREEN);
    std::array<uint8_t, 4 * kLockOnVertices> rgba{};
    for (int i = 0; i < kLockOnVertices; ++i)
    {
        // The frames opaque, the bar half see-through.
        const uint8_t alpha = i < 8 ? 0xFF : 0x80;
        const size_t at = static_cast<size_t>(4 * i);
        rgba[at] = colour.r;
        rgba[at + 1] = colour.g;
        rgba[at + 2] = colour.b;
        rgba[at + 3] = alpha;
    }
    m_LockOn->SetColours(rgba.data());
}

void EMPPowerUp::UpdateLockOnMeshVertices()
{
    const car::Driver* user = GetDriver();
    if (!user || !m_Target)
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    // Billboards: the quads lie in the race camera's view plane.
    Vectormath::Aos::Matrix3 facing = Vectormath::Aos::Matrix3::identity();
    if (const car::RaceCamera* camera = GetRaceCamera())
        facing = camera->GetCameraWorldTransform().getUpper3x3();
    // Half extents, with h along x and w along y: a marker size of 2 gives h = 1 and w of about
    // 0.546.
    const float h = t.EMPLockOnMarkerSize * 0.5f;
    const float w = h * kFrameAspect;
    const float b = t.EMPLockOnMarkerAspect;
    const Vector3 frame[4] = {Vector3(-h, w, 0.0f), Vector3(h, w, 0.0f), Vector3(-h, -w, 0.0f), Vector3(h, -w, 0.0f)};
    const float bh = h * b, bw = w * b * kBarHeight;
    const Vector3 bar[4] = {Vector3(-bh, bw, 0.0f), Vector3(bh, bw, 0.0f), Vector3(-bh, -bw, 0.0f), Vector3(bh, -bw, 0.0f)};

    const Vector3 origin = GetOpponentTransform(*user).getTranslation() + Vector3(0.0f, t.EMPLockOnMarkerHeight, 0.0f);
    const Vector3 target = GetOpponentTransform(*m_Target).getTranslation();
    const Vector3 between = target - origin;
    const float d = Vectormath::Aos::length(between);
    // A zero direction keeps the walking frame at the origin when both points coincide, instead of
    // dividing by zero.
    const Vector3 n = d > 0.0f ? between / d : Vector3(0.0f);
    const float travel = d * t.EMPLockOnBeamFraction;
    const float total = static_cast<float>(std::max(1u, m_TickTotal));
    const float p = m_TickInterval ? static_cast<float>(m_TickTime) / static_cast<float>(m_TickInterval) : 0.0f;
    const float q = t.EMPLockOnBeamBlendStart;
    const Vector3 p0 = origin + n * (travel * static_cast<float>(m_Ticks) / total);
    Vector3 walking = p0;
    // The frame rests at p0 for the first part of a tick, then slides to p1. With travel 40, 4
    // ticks, m_Ticks 1 and q 0.5, it waits at 10 m and at p = 0.75 has reached 15 m. The test on q
    // also keeps the divisor above zero.
    if (p > q && q < 1.0f)
    {
        const Vector3 p1 = origin + n * (travel * static_cast<float>(m_Ticks + 1) / total);
        walking = p0 + (p1 - p0) * ((p - q) / (1.0f - q));
    }
    // The bar runs from the frame's resting point to the target once per tick, starting over as
    // m_TickTime drops back.
    const Vector3 barCentre = p0 + (target - p0) * p;

    std::array<Vector3, kLockOnVertices> positions;
    const auto quad = [&](int first, const Vector3& centre, float scale, const Vector3 (&corners)[4]) {
        for (int i = 0; i < 4; ++i)
            positions[static_cast<size_t>(first + i)] = centre + facing * corners[i] * scale;
    };
    quad(0, walking, 1.0f + Vectormath::Aos::length(walking - origin) * t.EMPLockOnTrailScalePerMetre, frame);
    quad(4, target, 1.0f + d * t.EMPLockOnTargetScalePerMetre, frame);
    quad(8, barCentre, 1.0f + Vectormath::Aos::length(barCentre - origin) * t.EMPLockOnHeadScalePerMetre, bar);
    m_LockOn->SetPositions(positions.data(), kLockOnVertices);
    // The first update of a race whose layer came after the activation puts it in the world.
    m_LockOn->Show(true);
}

void EMPPowerUp::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    m_Model->FollowClips(trigger, player);
}

// Hides the strike at once, without the closing clip.
void EMPPowerUp::Cancel()
{
    PowerUp::Cancel();
    m_EffectShown = false;
    m_Model->Show(false);
}

void EMPPowerUp::OnTargetEliminated(car::Driver* driver)
{
    // The null test matters because m_Target may be null too and would match. The target is kept
    // after the decision, so its elimination cancels even then.
    if (!driver || driver != m_Target)
        return;
    if (PowerUpState* state = GetState())
        state->Cancel();
    else
        Cancel();
}

void EMPPowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    PowerUp::PrepareUpdate(record);
    // These offsets have to stay the same as the ones ApplyUpdate reads.
    record.SetFloat(4, m_EffectTime);
    record.SetUint(8, m_Ticks);
    record.SetUint(12, m_TickTime);
}

bool EMPPowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    const float effectTime = record.GetFloat(4);
    const uint32_t ticks = record.GetUint(8);
    const uint32_t tickTime = record.GetUint(12);
    const uint32_t total = debug::Tweaks::GetInstance()->EMPLockOnStages;
    // The finite test is needed because NaN would pass the comparison with zero. Ticks equal to
    // the total are accepted, as that is the state of a finished lock.
    if (!std::isfinite(effectTime) || effectTime < 0.0f || ticks > total)
    {
        if (error.enabled)
            error.stream << "EMP record with effect time " << effectTime << " and " << ticks << " ticks dropped\n";
        return false;
    }
    m_EffectTime = effectTime;
    // Tick progress is taken over only while this side is still counting, so a late record cannot
    // reopen a lock already decided.
    if (m_Ticks < m_TickTotal)
    {
        m_Ticks = ticks;
        m_TickTime = tickTime;
    }
    return PowerUp::ApplyUpdate(record);
}

} // namespace powerups
} // namespace velmor
