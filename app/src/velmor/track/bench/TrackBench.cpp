// Track positions updated from a transform on the sample circuit (target: 500 a millisecond),
// one cull-and-layer pass from the start line, and as the baseline of both the spline's own
// inverse mapping of the same points on one piece.
//
// Release build: build-release/bin/velmor_track_bench --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "../tests/CoastTrack.h"

#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <benchmark/benchmark.h>
#include <memory>

#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

// Points round the circuit, 3 m apart, 2 m right of the centre line.
std::vector<Vector3> LapPoints(const PathComponent& main)
{
    std::vector<Vector3> points;
    // Path distances 0.5, 3.5, 6.5 and so on, stopping short of the lap's length, so the last
    // point and the first are neighbours across the start line.
    for (float d = 0.5f; d < kMainLength; d += 3.0f)
        points.push_back(main.GetSplinePointInfo({d, 2.0f}).position);
    return points;
}

void BM_TrackPositionFromTransform(benchmark::State& state)
{
    CoastTrack coast;
    TrackLoader::Result result = coast.Load();
    auto car = std::make_shared<zo::componentsold::Actor>(u"car");
    car->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    auto* position = new TrackPositionComponent();
    car->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(position));
    result.scene->AddRootActor(car);
    position->track = result.track;
    // Worked out before timing starts, so the forward mapping from distance to position stays out
    // of the figure.
    const std::vector<Vector3> points = LapPoints(*result.track->GetMainPath());
    size_t i = 0;
    for (auto _ : state)
    {
        // The move is inside the timed loop, so its cost counts as part of each update.
        car->GetTransformComponent()->SetLocalPosition(points[i]);
        position->UpdateFromTransformComponent();
        // Using the result keeps the compiler from discarding the read as dead code.
        benchmark::DoNotOptimize(position->GetMainPathDistance());
        i = (i + 1) % points.size();
    }
    // kIsRate divides by elapsed seconds, and the 1000 turns that into milliseconds: 1,000,000
    // updates in 2 s give 1000 / 2 = 500.
    state.counters["updates/ms"] = benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackPositionFromTransform);

void BM_SplineInverseBaseline(benchmark::State& state)
{
    CoastTrack coast;
    TrackLoader::Result result = coast.Load();
    // A reference into the loaded track, so result has to stay in scope for the whole run.
    const TrackSplineComponent& spline = *result.track->GetTrackPieces()[2]->GetSplines()[0];
    std::vector<Vector3> points;
    // Distances here run along this one spline, not along the main path, and the loop below has no
    // piece to look up.
    for (float d = 0.5f; d < spline.GetLength(); d += 3.0f)
        points.push_back(spline.CalculateSplineInfo(TrackSplineCoordinate(d, 2.0f)).position);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(spline.calculateSplineCoordinate(points[i]));
        i = (i + 1) % points.size();
    }
    state.counters["updates/ms"] = benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplineInverseBaseline);

void BM_CullAndLayer(benchmark::State& state)
{
    CoastTrack coast;
    const std::shared_ptr<layers::VLMScene> race = coast.Race(kDayVariant, u"coast_day");
    // lookAt yields world-to-camera; its inverse is the camera's own transform, which
    // UpdateTrackView takes beside the combined matrix.
    const Matrix4 world = inverse(Matrix4::lookAt(Point3(5, 3, 0), Point3(6, 3, 0), Vector3(0, 1, 0)));
    // The field of view is in radians, about 57 degrees.
    const Matrix4 projection = Matrix4::perspective(1.0f, 16.0f / 9.0f, 0.5f, 1000.0f);
    const Matrix4 viewProjection = projection * inverse(world);
    // The camera stands still, so the passes after the first repeat an unchanged view.
    for (auto _ : state)
        race->UpdateTrackView(world, viewProjection);
}
BENCHMARK(BM_CullAndLayer);

} // namespace
} // namespace velmor::track::test

BENCHMARK_MAIN();
