// The sample data's cars of both careers and the quick race, as their generator writes them:
// every node the car loader, the lights, the nitro, the brake lights, the wheel smoke and the
// power-ups look up is there and drawn, the painted parts take the paint, the police cars carry
// their equipment, no two cars share a roof line, and a race car draws each wheel once at any
// distance, in full near the camera and plain far away.

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarDetailComponent.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/tests/CarTestSupport.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Texture2D.h"

#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace velmor::car::test {
namespace {

struct CareerCar
{
    const char16_t* prefab;
    bool cop;
};
const CareerCar kCars[] = {
    {u"/published/cars/models/racer_car_01.prefabs.sb", false},
    {u"/published/cars/models/racer_car_02.prefabs.sb", false},
    {u"/published/cars/models/cop_car_01.prefabs.sb", true},
    {u"/published/cars/models/cop_car_02.prefabs.sb", true},
};

// The highest y of a mesh's vertices in its own frame: the body's roof line.
float Top(m3g::Mesh* mesh)
{
    float scaleBias[4];
    m3g::VertexArray* positions = mesh->GetVertexBuffer()->GetPositions(scaleBias);
    const int n = positions->GetVertexCount();
    midp::array<short> values(n * 3);
    positions->Get(0, n, values);
    float top = -1e9f;
    for (int i = 0; i < n; ++i)
        top = std::max(top, values[i * 3 + 1] * scaleBias[0] + scaleBias[2]);
    return top;
}

// A mesh's extent in its own frame, low and high corner.
std::array<Vectormath::Aos::Vector3, 2> Bounds(m3g::Mesh* mesh)
{
    float scaleBias[4];
    m3g::VertexArray* positions = mesh->GetVertexBuffer()->GetPositions(scaleBias);
    const int n = positions->GetVertexCount();
    midp::array<short> values(n * 3);
    positions->Get(0, n, values);
    Vectormath::Aos::Vector3 low(1e9f), high(-1e9f);
    for (int i = 0; i < n; ++i) {
        const Vectormath::Aos::Vector3 p(values[i * 3] * scaleBias[0] + scaleBias[1], values[i * 3 + 1] * scaleBias[0] + scaleBias[2],
                                         values[i * 3 + 2] * scaleBias[0] + scaleBias[3]);
        low = Vectormath::Aos::minPerElem(low, p);
        high = Vectormath::Aos::maxPerElem(high, p);
    }
    return {low, high};
}

const char16_t* const kWheels[] = {u"axle_front/wheel_left/mesh", u"axle_front/wheel_right/mesh", u"axle_rear/wheel_left/mesh",
                                   u"axle_rear/wheel_right/mesh"};

class CareerCars : public ::testing::TestWithParam<CareerCar>
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready())
            GTEST_SKIP() << "no sample data";
        general::components::RegisterGeneralComponentTypes();
    }
};

TEST_P(CareerCars, ProvideEveryNodeTheGameLooksUp)
{
    const CareerCar& car = GetParam();
    const zo::Color paint(0xFF20C040u);
    std::shared_ptr<Actor> race = CarLoader().LoadPrefab(car.prefab, Fixtures::Get().cache, paint);
    ASSERT_TRUE(race) << zo::StringToStdString(car.prefab);

    // The painted body and bonnet, the glass that took trim and lenses, the glow and the
    // police equipment; the bonnet camera's and the driver's nodes.
    for (const char16_t* path : {u"Chassis/MESH_metal/mesh", u"Bonnet/mesh", u"Chassis/MESH_windows/mesh",
                                 u"Chassis/MESH_lightfx/mesh", u"Chassis/MESH_badging/mesh"})
        EXPECT_NE(CarLoader::FindMesh(race, path), nullptr) << zo::StringToStdString(path);
    EXPECT_EQ(CarLoader::FindMesh(race, u"Chassis/MESH_cop/mesh") != nullptr, car.cop) << "police equipment";
    EXPECT_EQ(CarLoader::FindMesh(race, u"Chassis/MESH_metal/mesh")->GetColor(), CarLoader::ScaleCarColour(paint).GetARGB());
    EXPECT_EQ(CarLoader::FindMesh(race, u"Bonnet/mesh")->GetColor(), CarLoader::ScaleCarColour(paint).GetARGB());
    // The merge took the right lamps into the left ones.
    for (const char16_t* lamp : {u"Chassis/Locator_headlight_left/MESH_headlight/mesh",
                                 u"Chassis/Locator_brakelight_left/MESH_brakelight/mesh"})
        EXPECT_NE(CarLoader::FindMesh(race, lamp), nullptr) << zo::StringToStdString(lamp);
    for (const char16_t* locator : {u"Chassis", u"Bonnet", u"Chassis/Locator_nitro_01", u"Chassis/Exhaust_left",
                                    u"Chassis/Exhaust_right", u"Chassis/Locator_brakelight_right",
                                    u"Chassis/Locator_headlight_right", u"Chassis/Locator_wheel_front_left",
                                    u"Chassis/RearAxle/Locator_suspension_rear_right", u"shadow"})
        EXPECT_TRUE(race->FindRelativeActor(locator)) << zo::StringToStdString(locator);
    // Four wheels drawn by the axles, each with its smoke place.
    for (const char16_t* wheel : {u"axle_front/wheel_left", u"axle_front/wheel_right", u"axle_rear/wheel_left",
                                  u"axle_rear/wheel_right"}) {
        const std::shared_ptr<Actor> actor = race->FindRelativeActor(wheel);
        ASSERT_TRUE(actor) << zo::StringToStdString(wheel);
        EXPECT_NE(CarLoader::FindMesh(actor, u"mesh/tyre"), nullptr) << zo::StringToStdString(wheel);
        EXPECT_TRUE(actor->FindChild(u"wheelsmoke")) << zo::StringToStdString(wheel);
    }
    const component_ptr<LightsComponent> lights = Get<LightsComponent>(race);
    ASSERT_TRUE(lights);
    EXPECT_EQ(lights->GetLightActors().size(), 2u) << "both headlights switch";

    // On display the body is painted in its vertices and every part samples the car's atlas.
    std::shared_ptr<Actor> display = CarLoader().LoadFrontendPrefab(car.prefab, Fixtures::Get().cache, false, paint);
    ASSERT_TRUE(display);
    m3g::Mesh* body = CarLoader::FindMesh(display, u"Chassis/MESH_metal/mesh");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->GetVertexBuffer()->GetColors(), nullptr);
    for (const char16_t* path : {u"Chassis/MESH_metal/mesh", u"Chassis/MESH_windows/mesh", u"axle_front/wheel_left/mesh/tyre"})
        EXPECT_NE(dynamic_cast<m3g::Appearance*>(CarLoader::FindMesh(display, path)->GetAppearance(0))->GetTexture(0), nullptr)
            << zo::StringToStdString(path);
}

TEST_P(CareerCars, RaceCarsDrawEachWheelOnceInFullNearAndPlainFar)
{
    const CareerCar& car = GetParam();
    std::shared_ptr<Actor> race = CarLoader().LoadPrefab(car.prefab, Fixtures::Get().cache, zo::Color::WHITE);
    ASSERT_TRUE(race) << zo::StringToStdString(car.prefab);
    const component_ptr<CarDetailComponent> detail = Get<CarDetailComponent>(race);
    ASSERT_TRUE(detail) << "the race car has no detail to choose";

    using MeshComponent = zo::componentsold::m3g::MeshComponent;
    auto tyre = [&](const char16_t* wheel, const char16_t* name) -> MeshComponent* {
        const std::shared_ptr<Actor> holder = race->FindRelativeActor(zo::String(wheel) + u"/" + name);
        return holder ? holder->GetMeshComponent() : nullptr;
    };
    // The plain wheel covers the full one's place: the same width and side, nearly its height and
    // length (a hexagon in a circle), never beyond it.
    for (const char16_t* wheel : kWheels) {
        MeshComponent* full = tyre(wheel, u"tyre");
        MeshComponent* plain = tyre(wheel, u"tyre_far");
        ASSERT_TRUE(full && full->GetMesh() && plain && plain->GetMesh()) << zo::StringToStdString(wheel);
        const auto a = Bounds(full->GetMesh()), b = Bounds(plain->GetMesh());
        for (int axis = 0; axis < 3; ++axis) {
            const float size = a[1][axis] - a[0][axis];
            EXPECT_GE(b[0][axis], a[0][axis] - 0.01f) << zo::StringToStdString(wheel) << " axis " << axis;
            EXPECT_LE(b[1][axis], a[1][axis] + 0.01f) << zo::StringToStdString(wheel) << " axis " << axis;
            EXPECT_GE(b[1][axis] - b[0][axis], (axis == 0 ? 0.98f : 0.85f) * size) << zo::StringToStdString(wheel) << " axis " << axis;
        }
    }

    // Whatever the distance, every wheel shows one tyre: the full one where the spokes can be
    // told apart, the plain one where the wheel is a few pixels across.
    struct Case
    {
        float distance;
        bool full; // which of the two shows; both are checked to be exclusive
    };
    const Case cases[] = {{0.0f, true}, {5.0f, true}, {30.0f, true}, {120.0f, false}, {400.0f, false}};
    for (const Case& c : cases) {
        detail->Choose(c.distance);
        for (const char16_t* wheel : kWheels) {
            EXPECT_EQ(tyre(wheel, u"tyre")->IsVisible(), c.full) << zo::StringToStdString(wheel) << " at " << c.distance << " m";
            EXPECT_EQ(tyre(wheel, u"tyre_far")->IsVisible(), !c.full) << zo::StringToStdString(wheel) << " at " << c.distance << " m";
        }
    }
    // Around the switch exactly one of the two shows.
    for (float distance = 40.0f; distance <= 90.0f; distance += 0.25f) {
        detail->Choose(distance);
        for (const char16_t* wheel : kWheels)
            ASSERT_NE(tyre(wheel, u"tyre")->IsVisible(), tyre(wheel, u"tyre_far")->IsVisible())
                << zo::StringToStdString(wheel) << " at " << distance << " m";
    }
    // The distance is the car's own from the camera: a car 150 m down the road is plain, one
    // beside the camera in full.
    auto* transform = race->GetTransformComponent();
    ASSERT_TRUE(transform);
    for (const Case& c : {Case{150.0f, false}, Case{2.0f, true}}) {
        transform->SetLocalPosition(Vectormath::Aos::Vector3(10.0f, 3.0f, c.distance));
        detail->ChooseFor(Vectormath::Aos::Vector3(10.0f, 3.0f, 0.0f));
        EXPECT_EQ(tyre(kWheels[0], u"tyre")->IsVisible(), c.full) << "a car " << c.distance << " m from the camera";
    }

    // A display car is seen from nearby: its full wheels alone.
    std::shared_ptr<Actor> display =
        CarLoader().LoadFrontendPrefab(car.prefab, Fixtures::Get().cache, false, zo::Color::WHITE);
    ASSERT_TRUE(display);
    for (const char16_t* wheel : kWheels) {
        EXPECT_NE(CarLoader::FindMesh(display, (zo::String(wheel) + u"/tyre").c_str()), nullptr) << zo::StringToStdString(wheel);
        EXPECT_EQ(CarLoader::FindMesh(display, (zo::String(wheel) + u"/tyre_far").c_str()), nullptr) << zo::StringToStdString(wheel);
    }
}

INSTANTIATE_TEST_SUITE_P(BothCareers, CareerCars, ::testing::ValuesIn(kCars));

TEST(CareerCarBodies, NoTwoCarsShareARoofLine)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "no sample data";
    general::components::RegisterGeneralComponentTypes();
    std::set<int> roofs;
    for (const CareerCar& car : kCars) {
        std::shared_ptr<Actor> root =
            CarLoader().LoadFrontendPrefab(car.prefab, Fixtures::Get().cache, false, zo::Color::WHITE);
        ASSERT_TRUE(root) << zo::StringToStdString(car.prefab);
        m3g::Mesh* body = CarLoader::FindMesh(root, u"Chassis/MESH_metal/mesh");
        ASSERT_NE(body, nullptr);
        roofs.insert(int(std::lround(Top(body) * 100.0f)));
    }
    EXPECT_EQ(roofs.size(), std::size(kCars)) << "each car its own roof height";
}

} // namespace
} // namespace velmor::car::test
