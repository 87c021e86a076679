// A car description read from its record: defaults, the two places the default colour can
// sit, and ratings stored as other number types.

#include "velmor/car/CarDescriptionComponent.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/serialization/Database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using velmor::car::CarDescriptionComponent;
using zo::serialization::Database;
using zo::serialization::Object;

// Each case fills a fresh record in its own database and reads it into a new component, so no
// value carries over from the case before.
TEST(CarDescription, ReadsItsRecord)
{
    const struct
    {
        const char* name;
        std::function<void(Database&, Object&)> fill;
        // Expected colour as 0xAARRGGBB. No case stores an alpha, yet all expect FF; with no
        // colour keys at all the result is opaque white.
        uint32_t color;
        float speed;
    } cases[] = {
        {"no keys", [](Database&, Object&) {}, 0xFFFFFFFF, 0.0f},
        {"channels on the record win over the colour object",
         [](Database& db, Object& record) {
             // One channel on the record is enough to choose it: the missing green and blue count
             // as 0, and the object's green of 200 is not merged in, giving FF0000.
             record.Set<int32_t>(u"Red", 255);
             Object color = db.CreateObject();
             color.Set<int32_t>(u"Green", 200);
             record.Set<Object>(u"DefaultCarColor", color);
         },
         0xFFFF0000, 0.0f},
        {"a colour object without blue",
         [](Database& db, Object& record) {
             // 10 is 0x0A and 20 is 0x14; the absent blue reads as 0, not as the 255 of the white
             // default.
             Object color = db.CreateObject();
             color.Set<int32_t>(u"Red", 10);
             color.Set<int32_t>(u"Green", 20);
             record.Set<Object>(u"DefaultCarColor", color);
         },
         0xFF0A1400, 0.0f},
        {"a rating stored as an integer",
         [](Database&, Object& record) {
             record.Set<int32_t>(u"Speed", 7);
             record.Set<zo::String>(u"Handling", u"fast"); // does not convert: 0
         },
         0xFFFFFFFF, 7.0f},
    };
    for (const auto& c : cases)
    {
        Database db;
        Object record = db.CreateObject();
        c.fill(db, record);
        CarDescriptionComponent car;
        car.ReadRecord(record);
        EXPECT_EQ(car.DefaultColor.GetARGB(), c.color) << c.name;
        EXPECT_EQ(car.SpeedRating, c.speed) << c.name;
        // Zero holds for every row, including the one that stores text here, so the table needs no
        // column for it.
        EXPECT_EQ(car.HandlingRating, 0.0f) << c.name;
        EXPECT_TRUE(car.Manufacturer.empty() && car.RequiredRankPrefabFilename.empty()) << c.name;
        EXPECT_FALSE(car.IsCopCar);
    }
}

TEST(CarDescription, IsADataComponentType)
{
    const auto& type = CarDescriptionComponent::Type();
    EXPECT_EQ(type.GetName(), u"CarDescriptionComponent");
    // Compares addresses: the parent must be the very type object that Component::Type() returns.
    EXPECT_EQ(type.GetParent(), &zo::componentsold::Component::Type());
    auto created = type.Create();
    // Stops the test on a null result, before the next line dereferences it.
    ASSERT_TRUE(created);
    EXPECT_EQ(&created->GetType(), &type);
    delete created.get();
}

} // namespace
