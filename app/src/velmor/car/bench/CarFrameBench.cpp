// One frame of eight test cars with their shadows and tyre smoke, drawn by GL ES 1.1 on a
// headless Mesa surface of 480x320 and finished (glFinish), from 8 m up behind two rows of
// four: the race cars as the car loader gives them (paint and load-time merging) against the
// same prefab deserialized without merging as the baseline. Each frame the smoke emits and
// advances and the shadows are laid, as in a race. Counters: draw calls a frame.
// Beside them, eight career race cars 80 m down the road as the race draws them from there: their
// plain wheels against their full ones as the baseline, and the plain ones again with the
// renderer's merging of small draws switched on (meshes of up to 128 triangles).

#include "../tests/CarTestSupport.h"

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarDetailComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmor::car::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kCars = 8;
const char16_t* const kTestCar = u"/published/cars/models/test_car.prefabs.sb";

class CountingGL : public Korv::Graphics::OpenGLES11
{
public:
    CountingGL() : OpenGLES11(&plat::getGLProcAddress) {}
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) override
    {
        ++draws;
        OpenGLES11::glDrawElements(mode, count, type, indices);
    }
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        ++draws;
        OpenGLES11::glDrawArrays(mode, first, count);
    }
    long draws = 0;
};

// The surface and renderer, made once for the process.
struct Screen
{
    Screen()
    {
        if (!surface.create(plat::GLApi::ES1, kWidth, kHeight))
            return;
        zo::gles::Init(1, &gl);
        renderer = new ::m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
        clear = new ::m3g::Background();
        clear->SetColor(int(0xFF404040u));
        world = inverse(Matrix4::lookAt(Point3(4.5f, 8.0f, 16.0f), Point3(4.5f, 0.0f, 3.0f), Vector3(0, 1, 0)));
        projection = Matrix4::perspective(60.0f * 3.1415927f / 180.0f, float(kWidth) / kHeight, 0.5f, 200.0f);
    }
    static Screen& Get()
    {
        static Screen screen;
        return screen;
    }
    bool Ready() const { return bool(renderer); }

    plat::GLSurface surface;
    CountingGL gl;
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> renderer;
    boost::intrusive_ptr<::m3g::Background> clear;
    Matrix4 world, projection;
};

// Eight cars in two rows of four, 3 m apart across and 6 m along.
struct Field
{
    explicit Field(bool merged)
    {
        general::components::RegisterGeneralComponentTypes();
        scene = std::make_shared<zo::componentsold::Scene>();
        for (int i = 0; i < kCars; ++i)
        {
            std::shared_ptr<Actor> car =
                merged ? CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color(0xFFC86432u))
                       : zo::componentsold::SceneDeserializer::DeserializePrefab(kTestCar, u"root",
                                                                                 Fixtures::Get().cache, {});
            if (!car)
                return;
            car->GetTransformComponent()->SetLocalPosition(Vector3(3.0f * float(i % 4), 0.6f, 6.0f * float(i / 4)));
            scene->AddRootActor(car);
            Actor::GetComponentsInChildren<rendering::ParticleSystemComponent>(car, smoke);
            Actor::GetComponentsInChildren<ShadowComponent>(car, shadows);
        }
        for (const auto& s : smoke)
            s->SetRate(30.0f);
        ready = true;
        for (int i = 0; i < 60; ++i) // a second of smoke before the clock starts
            Frame();
    }

    void Frame()
    {
        Screen& screen = Screen::Get();
        const zo::Timestep step{16};
        for (const auto& s : smoke)
            s->OnUpdate(step);
        for (const auto& s : shadows)
            s->Update(step);
        screen.renderer->Bind(nullptr);
        screen.renderer->Clear(screen.clear.get());
        screen.renderer->SetCamera({}, screen.projection, screen.world, inverse(screen.world));
        screen.renderer->Render(scene);
        screen.renderer->Release();
        screen.gl.glFinish();
    }

    bool ready = false;
    std::shared_ptr<zo::componentsold::Scene> scene;
    korvstl::vector<component_ptr<rendering::ParticleSystemComponent>> smoke;
    korvstl::vector<component_ptr<ShadowComponent>> shadows;
};

void Frames(benchmark::State& state, bool merged)
{
    if (!Fixtures::Get().Ready() || !Screen::Get().Ready())
    {
        state.SkipWithError("no sample data or no headless GL surface");
        return;
    }
    Field field(merged);
    if (!field.ready)
    {
        state.SkipWithError("the test car did not load");
        return;
    }
    CountingGL& gl = Screen::Get().gl;
    gl.draws = 0;
    for (auto _ : state)
        field.Frame();
    state.counters["draws/frame"] = double(gl.draws) / double(state.iterations());
}

void BM_EightUnmergedCarsBaseline(benchmark::State& state)
{
    Frames(state, false);
}
void BM_EightMergedCars(benchmark::State& state)
{
    Frames(state, true);
}

BENCHMARK(BM_EightUnmergedCarsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EightMergedCars)->Unit(benchmark::kMillisecond);

// Eight race cars in two rows of four, 3 m apart across and 6 m along, 80 m in front of a
// camera 2 m up: wheels chosen for the given distance, merging as asked.
void FarCars(benchmark::State& state, float wheelDistance, bool mergeDraws)
{
    if (!Fixtures::Get().Ready() || !Screen::Get().Ready())
    {
        state.SkipWithError("no sample data or no headless GL surface");
        return;
    }
    general::components::RegisterGeneralComponentTypes();
    auto scene = std::make_shared<zo::componentsold::Scene>();
    for (int i = 0; i < kCars; ++i)
    {
        std::shared_ptr<Actor> car = CarLoader().LoadPrefab(u"/published/cars/models/racer_car_01.prefabs.sb",
                                                            Fixtures::Get().cache, zo::Color(0xFFC86432u));
        const component_ptr<CarDetailComponent> detail = car ? Get<CarDetailComponent>(car) : component_ptr<CarDetailComponent>();
        if (!detail)
        {
            state.SkipWithError("the race car did not load with its wheels' detail");
            return;
        }
        detail->Choose(wheelDistance);
        car->GetTransformComponent()->SetLocalPosition(Vector3(3.0f * float(i % 4) - 4.5f, 0.6f, -80.0f - 6.0f * float(i / 4)));
        scene->AddRootActor(car);
    }
    Screen& screen = Screen::Get();
    const Matrix4 world = inverse(Matrix4::lookAt(Point3(0.0f, 2.0f, 0.0f), Point3(0.0f, 0.6f, -83.0f), Vector3(0, 1, 0)));
    const bool merging = screen.renderer->GetMergeDrawCalls();
    const int limit = screen.renderer->GetMergeMeshPrimitiveLimit();
    screen.renderer->SetMergeDrawCalls(mergeDraws);
    screen.renderer->SetMergeMeshPrimitiveLimit(128);
    auto frame = [&] {
        screen.renderer->Bind(nullptr);
        screen.renderer->Clear(screen.clear.get());
        screen.renderer->SetCamera({}, screen.projection, world, inverse(world));
        screen.renderer->Render(scene);
        screen.renderer->Release();
        screen.gl.glFinish();
    };
    frame();
    screen.gl.draws = 0;
    for (auto _ : state)
        frame();
    state.counters["draws/frame"] = double(screen.gl.draws) / double(state.iterations());
    screen.renderer->SetMergeDrawCalls(merging);
    screen.renderer->SetMergeMeshPrimitiveLimit(limit);
}

void BM_EightFarCarsFullWheelsBaseline(benchmark::State& state)
{
    FarCars(state, 0.0f, false);
}
void BM_EightFarCarsPlainWheels(benchmark::State& state)
{
    FarCars(state, 80.0f, false);
}
void BM_EightFarCarsPlainWheelsMergedDraws(benchmark::State& state)
{
    FarCars(state, 80.0f, true);
}

BENCHMARK(BM_EightFarCarsFullWheelsBaseline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_EightFarCarsPlainWheels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_EightFarCarsPlainWheelsMergedDraws)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
} // namespace velmor::car::test
