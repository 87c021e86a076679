#include "RacePilot.h"

#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaceView.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {

namespace {

// What the pilot counts on from a race car's brakes, with a margin.
// In a bend it counts on what the cars hold, some 20 m/s² across the road (the opponents take
// the coast's long bends flat out); counting on much less leaves it behind them, on more it
// slides wide on the mountain's.
constexpr float kRacingGrip = 20.0f; // m/s²
constexpr float kBrake = 6.0f; // m/s² of braking
// The road ahead is read every kStep metres; a bend's curvature is the turn of the road over
// kWindow metres about a point, which smooths the kinks between the path's pieces.
constexpr float kStep = 4.0f;
constexpr int kWindowSteps = 2; // each side: 2 x 2 x 4 = 16 m
constexpr float kPi = 3.14159265f;
static_assert(RacePilot::kMostReadings == RacePilot::kMostSteps + 2 * kWindowSteps + 1);

constexpr float kGravity = 9.81f; // m/s²
// A bend only counts as one where the road turns faster than this (1/m): a crest on a
// straight throws the car into the air, but it lands running straight on.
constexpr float kCrestBend = 1.0f / 600.0f;
// The road's gentle rises and falls (a crest of more than 1 km radius) leave the car its grip;
// only the sharper part of a crest counts.
constexpr float kGentleCrest = 1.0f / 1000.0f; // 1/m

// The road's heading (about the vertical) and pitch (up positive) at `distance`.
float Heading(const track::PathComponent& path, float distance, bool& known, float& pitch)
{
    const track::TrackSplinePointInfo info = path.GetSplinePointInfo({distance, 0.0f});
    const float x = info.tangent.getX();
    const float z = info.tangent.getZ();
    known = x != 0.0f || z != 0.0f;
    pitch = std::atan2(info.tangent.getY(), std::sqrt(x * x + z * z));
    return std::atan2(x, z);
}

float Turn(float from, float to)
{
    float d = to - from;
    while (d > kPi)
        d -= 2.0f * kPi;
    while (d < -kPi)
        d += 2.0f * kPi;
    return std::fabs(d);
}

} // namespace

RacePilot::RacePilot(const std::shared_ptr<traffic::TrafficManager>& traffic, int direction)
    // A player races the race's way round: spun about, it turns back rather than taking the
    // road it now faces.
    : AICarController(traffic, direction, false)
{
}

RacePilot::~RacePilot() = default;

float RacePilot::BendSpeed(float curvature, float grip)
{
    return curvature > 1e-5f ? std::sqrt(grip / curvature) : 1e6f;
}

namespace {

// The slowest a car may come to position i of the readings (kWindowSteps past the first) and
// still slow for the bend there, or false where the road's heading is not known about it.
bool PaceAt(const float* headings, const float* pitches, const bool* known, int i, float sign, float grip, bool crests,
            float& pace)
{
    if (!known[i - kWindowSteps] || !known[i + kWindowSteps])
        return false;
    const float span = 2.0f * kWindowSteps * kStep;
    const float curvature = Turn(headings[i - kWindowSteps], headings[i + kWindowSteps]) / span;
    // Over a crest the road falls away under the car and takes its weight, and with it the
    // tyres' grip, off it: at v the tyres hold grip x (1 - v² crest / g) across the road,
    // and where that is less than the bend asks the car runs wide (or, light, flies off the
    // crest and lands on the verge). Driving the road's way, its pitch falls over a crest.
    const float fall = (pitches[i - kWindowSteps] - pitches[i + kWindowSteps]) * sign / span;
    const float crest = crests && curvature > kCrestBend ? std::max(fall - kGentleCrest, 0.0f) : 0.0f;
    const float bend = RacePilot::BendSpeed(curvature + grip * crest / kGravity, grip);
    const float ahead = kStep * float(i - kWindowSteps);
    pace = std::sqrt(bend * bend + 2.0f * kBrake * ahead);
    return true;
}

// Readings from kWindowSteps behind the car to kWindowSteps past the reach.
int ReadingsFor(float reach)
{
    const int steps = static_cast<int>(std::ceil(std::max(reach, 0.0f) / kStep));
    return std::min(steps, RacePilot::kMostSteps) + 2 * kWindowSteps + 1;
}

} // namespace

float RacePilot::PaceAhead(const track::PathComponent& path, float distance, float sign, float reach, float top,
                           float grip, bool crests)
{
    float headings[kMostReadings];
    float pitches[kMostReadings];
    bool known[kMostReadings];
    const int count = ReadingsFor(reach);
    for (int i = 0; i < count; ++i)
        headings[i] = Heading(path, distance + sign * kStep * float(i - kWindowSteps), known[i], pitches[i]);
    float pace = top;
    for (int i = kWindowSteps; i + kWindowSteps < count; ++i)
        if (float at; PaceAt(headings, pitches, known, i, sign, grip, crests, at))
            pace = std::min(pace, at);
    return pace;
}

float RacePilot::Pace(float reach, float top) const
{
    if (!IsTrackPositionValid())
        return top;
    const float sign = m_SteeringAssist && m_SteeringAssist->m_Direction == car::SteeringAssistController::AlongPath ? 1.0f : -1.0f;
    const track::PathComponent& path = *m_TrackPosition->GetPath();
    const float distance = m_TrackPosition->GetLocalPathDistance();
    // The speed, the nitro and the overdrive ask of the same place in one update, each its own
    // reach: the road is read once, as far as the farthest asks, and each gets the slowest pace
    // over its own reach, as PaceAhead would give it.
    RoadAhead& road = m_RoadAhead;
    if (road.path != &path || road.distance != distance || road.sign != sign)
    {
        road.path = &path;
        road.distance = distance;
        road.sign = sign;
        road.read = 0;
        road.weighed = 0;
    }
    const int count = ReadingsFor(reach);
    for (; road.read < count; ++road.read)
        road.headings[road.read] = Heading(path, distance + sign * kStep * float(road.read - kWindowSteps),
                                           road.known[road.read], road.pitches[road.read]);
    for (; road.weighed + 2 * kWindowSteps < count; ++road.weighed)
    {
        float at = 0.0f;
        const bool counts = PaceAt(road.headings, road.pitches, road.known, road.weighed + kWindowSteps, sign, kRacingGrip,
                                   true, at);
        const float before = road.weighed > 0 ? road.slowest[road.weighed - 1] : std::numeric_limits<float>::infinity();
        road.slowest[road.weighed] = counts ? std::min(before, at) : before;
    }
    return std::min(top, road.slowest[count - 2 * kWindowSteps - 1]);
}

void RacePilot::OnUpdate(const zo::Timestep& step)
{
    using Input = car::VehicleInputStateComponent;
    const float steeringBefore = m_Inputs ? m_Inputs->GetInput(Input::SteeringAngle) : 0.0f;
    m_IgnoreRacers = !RacingRacers();
    if (const car::RaceView* race = car::RaceView::GetRaceInProgress(); race && race->IsInRaceState() && IsActive())
        m_RaceSeconds += float(step.m_Milliseconds) / 1000.0f;
    AICarController::OnUpdate(step);
    JamLockedEMP();
    if (IsActive() && IsTrackPositionValid())
        UseOverdrive();
    // An EMP hit turns a player's steering round for a while: the pilot knows and steers the
    // other way, so that the car keeps to its line. Only a steer written this update is turned
    // (one left over has been turned already).
    if (m_Inputs && m_Car && m_Car->GetEngine() && m_Car->GetEngine()->IsEMPActive())
    {
        const float steering = m_Inputs->GetInput(Input::SteeringAngle);
        if (steering != steeringBefore)
            m_Inputs->SetInput(Input::SteeringAngle, -steering);
    }
    if (!m_Inputs || !m_Car || !IsActive() || m_SimpleMode || m_Stop || m_PullOver || IsPulledOver() || IsReversing())
        return;
    const float v = GetForwardSpeed();
    if (v <= 0.0f)
        return;
    if (PassedBy())
    {
        m_Inputs->SetInput(Input::Throttle, 0.0f);
        m_Inputs->SetInput(Input::YawFactor, 0.0f);
    }
    // Far enough ahead to stop for anything from this speed, and a little more.
    const float pace = Pace(v * v / (2.0f * kBrake) + 20.0f, 1e6f);
    if (v > pace + 0.5f)
    {
        // A nitro still burning would carry the car into the bend: the pilot lets it go.
        if (m_PowerUpManager && m_PowerUpManager->IsPowerUpActive(powerups::PowerUpID::Nitro))
            m_PowerUpManager->DeactivatePowerUp(powerups::PowerUpID::Nitro);
        m_Inputs->SetInput(Input::Throttle, 0.0f);
        m_Inputs->SetInput(Input::Brake, std::min(1.0f, (v - pace) / 3.0f + 0.3f));
        m_Inputs->SetInput(Input::YawFactor, 0.0f);
    }
    // Near the pace it eases off, so as not to run past it; a bend the car takes at its top
    // speed asks for no easing at all.
    else if (v > pace - 1.0f && pace < GetTopSpeed())
        m_Inputs->SetInput(Input::Throttle, std::min(m_Inputs->GetInput(Input::Throttle), 0.3f));
}

bool RacePilot::RacingRacers() const
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (!race)
        return false;
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        const auto* other = dynamic_cast<const car::RaycastDriver*>(driver.get());
        if (other && other->IsPoliceCar())
            return false;
    }
    return true;
}

float RacePilot::GetTopSpeed() const
{
    return m_Car && m_Car->GetEngine() ? m_Car->GetEngine()->GetScaledMaxSpeed() : 0.0f;
}

void RacePilot::JamLockedEMP()
{
    if (!m_PowerUpManager || !m_PowerUpManager->IsPowerUpReady(powerups::PowerUpID::Jammer))
        return;
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (!race || !race->IsInRaceState())
        return;
    const float reach = debug::Tweaks::GetInstance()->JammerRadiusSquared;
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        const auto* police = dynamic_cast<const car::RaycastDriver*>(driver.get());
        if (!police || !police->IsPoliceCar() || police->GetCar() == m_Car)
            continue;
        const std::shared_ptr<car::DriverPowerUps>& theirs = police->GetPowerUpManager();
        const float distance = GetSignedDistanceToDriver(*police);
        if (theirs && theirs->HasPowerUp(powerups::PowerUpID::EMP) && theirs->IsPowerUpActive(powerups::PowerUpID::EMP) &&
            distance * distance < reach)
        {
            m_PowerUpManager->ActivatePowerUp(powerups::PowerUpID::Jammer);
            return;
        }
    }
}

bool RacePilot::RoomToBoost(float gain, float seconds) const
{
    const float v = std::max(GetForwardSpeed(), 0.0f) + gain;
    return Pace(v * seconds + v * v / (2.0f * kBrake), 1e6f) >= v;
}

bool RacePilot::ShouldUseNitro()
{
    // A nitro lasts a few seconds and adds some 10 m/s: only where the road ahead takes that.
    constexpr float kNitroGain = 12.0f;  // m/s
    constexpr float kNitroSeconds = 4.0f;
    return RoomToBoost(kNitroGain, kNitroSeconds);
}

float RacePilot::GetTimeUntilNitro()
{
    // A player fires it as soon as it is charged and the road allows, rather than at a random
    // moment later.
    return 0.0f;
}

void RacePilot::UseOverdrive()
{
    using powerups::PowerUpID;
    if (!m_PowerUpManager || !m_PowerUpManager->IsPowerUpReady(PowerUpID::Overdrive) ||
        m_PowerUpManager->IsPowerUpActive(PowerUpID::Nitro))
        return;
    const debug::Tweaks& t = *debug::Tweaks::GetInstance();
    const float v = std::max(GetForwardSpeed(), 0.0f);
    if (RoomToBoost(v * (t.OverdriveSpeedScale - 1.0f), t.OverdriveWindUpTime + t.OverdriveDuration))
        m_PowerUpManager->ActivatePowerUp(PowerUpID::Overdrive);
}

namespace {

// The start's scramble: the cars of the grid leave it in a pack, and this is how long the pilot
// holds the free strip beside them (the pack's cars lean toward their own line meanwhile and
// cut across the lanes behind them).
constexpr float kStartHold = 1.5f; // s
// The grid's cars about the pilot's: this far ahead or behind along the road.
constexpr float kGridReach = 25.0f; // metres

// Another car of the race that is on the road with its place on the track known.
bool IsOtherCarOnTrack(const std::shared_ptr<car::Driver>& driver, const std::shared_ptr<zo::componentsold::Actor>& own)
{
    return driver && driver->IsEnabled() && driver->GetVehicleActor() && driver->GetVehicleActor() != own &&
           driver->GetTrackPositionComponent();
}

} // namespace

bool RacePilot::StartLane(float& lane) const
{
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (!race || !IsTrackPositionValid())
        return false;
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    const track::TrackSplinePointInfo& at = m_TrackPosition->GetSplinePoint();
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        if (!IsOtherCarOnTrack(driver, vehicle) || std::fabs(GetSignedDistanceToDriver(*driver)) > kGridReach)
            continue;
        const float offset = driver->GetTrackPositionComponent()->GetSplineOffset();
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    }
    if (!(lowest <= highest))
        return false;
    // A car's width and a quarter of a metre either side of it.
    constexpr float kHalfWidth = 1.0f;
    constexpr float kStrip = 2.0f * kHalfWidth + 0.5f;
    const float left = (lowest - kHalfWidth) - at.minimumRoadWidth;
    const float right = at.maximumRoadWidth - (highest + kHalfWidth);
    // The nearer strip wide enough for the car: a swing across the grid's lanes costs the start.
    const float own = m_TrackPosition->GetSplineOffset();
    const float leftLane = at.minimumRoadWidth + 0.5f * left;
    const float rightLane = at.maximumRoadWidth - 0.5f * right;
    const bool leftFits = left >= kStrip;
    const bool rightFits = right >= kStrip;
    if (!leftFits && !rightFits)
        return false;
    if (leftFits && rightFits)
        lane = std::fabs(leftLane - own) <= std::fabs(rightLane - own) ? leftLane : rightLane;
    else
        lane = leftFits ? leftLane : rightLane;
    return true;
}

bool RacePilot::PassedBy() const
{
    // Through the start's scramble the pack's cars overlap all the time: the pilot keeps its
    // foot down there.
    constexpr float kScramble = 5.0f; // s
    // A car pulling level: from a little behind the pilot's to a length ahead of it, and this
    // close across the road.
    constexpr float kLevelBehind = 2.0f; // metres
    constexpr float kLevelAhead = 5.5f;  // metres
    constexpr float kAcross = 3.0f;      // metres, centre to centre
    constexpr float kFaster = 1.0f;      // m/s
    const car::RaceView* race = car::RaceView::GetRaceInProgress();
    if (m_IgnoreRacers || m_RaceSeconds < kScramble || !race || !IsTrackPositionValid())
        return false;
    const float v = GetForwardSpeed();
    const float own = m_TrackPosition->GetSplineOffset();
    const std::shared_ptr<zo::componentsold::Actor> vehicle = LockVehicle();
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
    {
        if (!IsOtherCarOnTrack(driver, vehicle))
            continue;
        const float ahead = GetSignedDistanceToDriver(*driver);
        const float across = std::fabs(driver->GetTrackPositionComponent()->GetSplineOffset() - own);
        if (ahead > -kLevelBehind && ahead < kLevelAhead && across < kAcross && driver->GetSpeed() > v + kFaster)
            return true;
    }
    return false;
}

void RacePilot::OnUpdateCarAvoidance(const zo::Timestep& step)
{
    if (m_IgnoreRacers || m_RaceSeconds > kStartHold)
    {
        AICarController::OnUpdateCarAvoidance(step);
        return;
    }
    if (!m_StartChosen)
    {
        m_StartChosen = true;
        m_HasStartLane = StartLane(m_StartLane);
    }
    if (!m_HasStartLane)
    {
        AICarController::OnUpdateCarAvoidance(step);
        return;
    }
    // No traffic has come onto the road at the start (the traffic search would take the pool's
    // parked cars for some), and the pack's racers it leaves beside its strip.
    m_SteeringAssist->m_TargetLateralOffset = m_StartLane;
}

void RacePilot::OnUpdateEventLogicPostTraffic(const zo::Timestep&)
{
    if (IsTrackPositionValid() && m_SteeringAssist)
        car::AICarController::SteerPastRoadblocks(*m_TrackPosition, *m_SteeringAssist);
}

} // namespace velmor
