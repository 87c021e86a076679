/*
 * Keeps each car's unlock flag in memory, while the selected cars and the paints are read from and
 * written to the save on each call. The car list comes from the game description, so
 * LoadProgression has to run before the other methods can find a car; InitProgression and
 * UpdateProgression then derive the flags from the ranks. The paint methods all go through
 * GetCarObject, which creates a missing record, so even reading a paint can write to the save.
 * They call one another while holding a save access, so opening a second access inside the first
 * must keep working.
 */
#include "velmor/gamedata/CarProgression.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/CareerDescriptionComponent.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/Log.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/save/SaveGame.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"

#include <algorithm>

namespace velmor {
namespace gamedata {

using zo::serialization::Array;
using zo::serialization::FieldType;
using zo::serialization::Object;
using zo::serialization::PrimitiveType;

const zo::String CarProgression::DATABASE_CAR_ARRAY_ID = u"Cars";
const zo::String CarProgression::DATABASE_CAR_SELECTED_COP = u"CarSelectedCop";
const zo::String CarProgression::DATABASE_CAR_SELECTED_RACER = u"CarSelectedRacer";
const zo::String CarProgression::DATABASE_CAR_ID = u"CarID";
const zo::String CarProgression::DATABASE_CAR_COLOR_ID = u"CarColor";
const zo::String CarProgression::DATABASE_CAR_HAS_CHANGED_COLOR_ID = u"CarHasChangedColor";
const zo::String CarProgression::DATABASE_CAR_COLOR_HUE_ID = u"CarColorHue";
const zo::String CarProgression::DATABASE_CAR_COLOR_SAT_ID = u"CarColorSat";
const zo::String CarProgression::DATABASE_CAR_COLOR_VALUE_ID = u"CarColorValue";

namespace {

// The element type "Cars" must have: GetCarObject checks a saved array against it and creates new
// arrays with it.
const FieldType kObjectArrayElement{PrimitiveType::ObjectRef, 0};

// Rounds towards minus infinity, where C++ division rounds towards zero. FloorDiv(-7, 2) gets
// quotient -3 and remainder -1, the signs differ, and the result becomes -4. The denominator must
// not be 0.
int32_t FloorDiv(int32_t numerator, int32_t denominator)
{
    int32_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

} // namespace

CarProgression::CarProgression(ProgressionManager& manager, ProgressionType type) : Progression(manager, type) {}

void CarProgression::LoadProgression()
{
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    if (description == nullptr)
        return;
    for (const GameDescriptionComponent::CarHandle& car : description->GetCarDescriptions(kCareerBoth))
    {
        // Unlocked stays false here, since it depends on the ranks and is set later by
        // InitProgression or UpdateProgression. A car without a career gets an empty CareerID.
        auto info = std::make_shared<CarInfo>();
        info->CarID = car->CarIdentifier;
        info->CareerID = car->Career ? car->Career->ID : zo::String();
        info->IsCopCar = car->IsCopCar;
        info->RankRequired = car->RequiredRankPrefabFilename;
        info->DefaultColor = car->DefaultColor;
        m_Records.Store(car->CarIdentifier, info);
    }
}

bool CarProgression::CheckUnlocked(const CarInfo& car) const
{
    // A car naming no rank of the description never opens: there is nothing to reach.
    return m_Manager.IsRankUnlocked(car.RankRequired);
}

// Sets the flags without calling AddNewUnlock, so cars that are already open at this point are not
// announced as new.
void CarProgression::InitProgression()
{
    for (const std::shared_ptr<CarInfo>& car : m_Records.InOrder())
        car->Unlocked = CheckUnlocked(*car);
}

void CarProgression::UpdateProgression()
{
    for (const std::shared_ptr<CarInfo>& car : m_Records.InOrder())
    {
        // Flags only go from false to true here, so a car is announced once however often this
        // runs, and a car that is already open stays open.
        if (!car->Unlocked && CheckUnlocked(*car))
        {
            car->Unlocked = true;
            AddNewUnlock(car->CarID);
        }
    }
}

void CarProgression::ResetProgression()
{
    {
        // Removing "Cars" drops the paints with the records; the next GetCarObject starts again
        // from the default colour. The inner scope ends the save access before the flags are
        // cleared.
        save::SaveGame::Access save(m_Manager.GetSaveGame());
        Object root = save.GetRoot();
        root.Unset(DATABASE_CAR_ARRAY_ID);
        root.Unset(DATABASE_CAR_SELECTED_RACER);
        root.Unset(DATABASE_CAR_SELECTED_COP);
    }
    // This closes every car, including the starting ones. They open again with the next
    // InitProgression, or with UpdateProgression, which also reports them as new unlocks.
    for (const std::shared_ptr<CarInfo>& car : m_Records.InOrder())
        car->Unlocked = false;
}

bool CarProgression::IsCarUnlocked(const zo::String& carID) const
{
    const CarInfo* car = m_Records.Find(carID);
    return car != nullptr && car->Unlocked;
}

zo::String CarProgression::GetSelectedCar(CareerType career) const
{
    const bool racer = career == kCareerRacer;
    {
        save::SaveGame::Access save(m_Manager.GetSaveGame());
        const zo::String stored =
            save.GetRoot().Get<zo::String>(racer ? DATABASE_CAR_SELECTED_RACER : DATABASE_CAR_SELECTED_COP);
        const CarInfo* car = m_Records.Find(stored);
        // The stored ID counts only if the car exists and is on the asked side: for the racer
        // career racer is true, so IsCopCar must be false, and for the cop career the reverse.
        if (car != nullptr && car->IsCopCar != racer)
            return stored;
    }
    GameDescriptionComponent* description = m_Manager.GetGameDescription();
    if (description == nullptr)
        return zo::String();
    // The description's lookups by career read 1 as the cop career, the selection 2 as the
    // racer career: ask for the career the key belongs to.
    const std::vector<zo::String>& starting = description->GetStartingCarIDs(racer ? kCareerRacer : kCareerCop);
    return starting.empty() ? zo::String() : starting.front();
}

void CarProgression::SetSelectedCar(const zo::String& carID)
{
    const CarInfo* car = m_Records.Find(carID);
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    if (car == nullptr)
    {
        if (logWarning.enabled)
            logWarning.stream << "gamedata: no car " << zo::StringToStdString(carID) << " to select\n";
        return;
    }
    save.GetRoot().Set<zo::String>(car->IsCopCar ? DATABASE_CAR_SELECTED_COP : DATABASE_CAR_SELECTED_RACER, carID);
}

// Integer arithmetic throughout. For red 200, green 100, blue 50: high is 200, low 50 and delta
// 150, so hue is 0 + 60 * 50 / 150 = 20, saturation 100 - 5000 / 200 = 75, and value 20000 / 255
// rounded down, 78.
void CarProgression::ComputeHSV(const zo::Color& color, int32_t out[3])
{
    const int32_t r = color.r;
    const int32_t g = color.g;
    const int32_t b = color.b;
    const int32_t high = std::max({r, g, b});
    const int32_t low = std::min({r, g, b});
    const int32_t delta = high - low;
    // Greys have no hue, and delta would be a zero divisor. Black ends up here too, so high is
    // above 0 in the other branch, which divides by it.
    if (delta == 0)
    {
        out[0] = 0;
        out[1] = 0;
    }
    else
    {
        // The strongest channel picks the 120 degree sector, and x - y shifts the hue within it.
        // On a tie the earlier test wins with the same result: pure yellow gives 0 + 60 by way of
        // red and would give 120 - 60 by way of green.
        int32_t base, x, y;
        if (high == r)
            base = 0, x = g, y = b;
        else if (high == g)
            base = 120, x = b, y = r;
        else
            base = 240, x = r, y = g;
        // The red sector can go below 0: red 200, green 50, blue 100 gives 60 * -50 / 150 = -20,
        // which the remainder and the added 360 turn into 340.
        out[0] = ((base + FloorDiv(60 * (x - y), delta)) % 360 + 360) % 360;
        // Subtracting a quotient that was rounded down rounds the saturation up: low 1 and high 3
        // give 100 - 33 = 67.
        out[1] = 100 - FloorDiv(100 * low, high);
    }
    out[2] = FloorDiv(100 * high, 255);
}

// The record is not yet part of "Cars"; GetCarObject appends it. The changed flag starts false,
// which lets GetCarColor follow a new default colour later.
Object CarProgression::CreateNewCarObject(const CarInfo& car)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    int32_t hsv[3];
    ComputeHSV(car.DefaultColor, hsv);
    Object record = save.GetDatabase().CreateObject();
    record.Set<zo::String>(DATABASE_CAR_ID, car.CarID);
    record.Set<uint32_t>(DATABASE_CAR_COLOR_ID, car.DefaultColor.GetARGB());
    record.Set<bool>(DATABASE_CAR_HAS_CHANGED_COLOR_ID, false);
    record.Set<int32_t>(DATABASE_CAR_COLOR_HUE_ID, hsv[0]);
    record.Set<int32_t>(DATABASE_CAR_COLOR_SAT_ID, hsv[1]);
    record.Set<int32_t>(DATABASE_CAR_COLOR_VALUE_ID, hsv[2]);
    return record;
}

Object CarProgression::GetCarObject(const zo::String& carID)
{
    const CarInfo* car = m_Records.Find(carID);
    if (car == nullptr)
        return Object();
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object root = save.GetRoot();
    Array cars = root.Get<Array>(DATABASE_CAR_ARRAY_ID);
    // A missing array is the normal first use and gives no warning. One with another element type
    // cannot hold records, so it is replaced and its contents are lost.
    if (!cars.IsValid() || cars.GetFieldType(0) != kObjectArrayElement)
    {
        if (root.HasField(DATABASE_CAR_ARRAY_ID) && logWarning.enabled)
            logWarning.stream << "gamedata: the saved \"Cars\" is not a list of records; replaced\n";
        cars = save.GetDatabase().CreateArray(kObjectArrayElement, 0);
        root.Set<Array>(DATABASE_CAR_ARRAY_ID, cars);
    }
    for (int i = 0; i < cars.Size(); ++i)
    {
        // Elements that are not valid records are skipped, and if two records carry the same ID
        // the first one is used.
        const Object record = cars.Get<Object>(i);
        if (record.IsValid() && record.Get<zo::String>(DATABASE_CAR_ID) == carID)
            return record;
    }
    const Object record = CreateNewCarObject(*car);
    // The old size is the index of the new last slot, so it has to be read before Resize.
    const int size = cars.Size();
    cars.Resize(size + 1);
    cars.Set<Object>(size, record);
    return record;
}

zo::Color CarProgression::GetCarColor(const zo::String& carID)
{
    const CarInfo* car = m_Records.Find(carID);
    if (car == nullptr)
        return zo::Color::WHITE;
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    const Object record = GetCarObject(carID);
    const zo::Color stored(record.Get<uint32_t>(DATABASE_CAR_COLOR_ID, 0));
    // A paint the player never chose follows the description's default, written once.
    if (!record.Get<bool>(DATABASE_CAR_HAS_CHANGED_COLOR_ID, false) && stored.GetARGB() != car->DefaultColor.GetARGB())
    {
        // SetCarColor also sets the changed flag, so this branch is not taken again for the record
        // and later default colours are ignored.
        SetCarColor(carID, car->DefaultColor);
        return car->DefaultColor;
    }
    return stored;
}

// Writes the colour and the changed flag only. Hue, saturation and value keep their old numbers
// until SetCarColorHSV is called.
void CarProgression::SetCarColor(const zo::String& carID, const zo::Color& color)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object record = GetCarObject(carID);
    if (!record.IsValid())
        return;
    record.Set<uint32_t>(DATABASE_CAR_COLOR_ID, color.GetARGB());
    record.Set<bool>(DATABASE_CAR_HAS_CHANGED_COLOR_ID, true);
}

void CarProgression::GetCarColorHSV(const zo::String& carID, int32_t out[3])
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    const Object record = GetCarObject(carID);
    out[0] = record.Get<int32_t>(DATABASE_CAR_COLOR_HUE_ID, 0);
    out[1] = record.Get<int32_t>(DATABASE_CAR_COLOR_SAT_ID, 0);
    out[2] = record.Get<int32_t>(DATABASE_CAR_COLOR_VALUE_ID, 0);
}

// Stores the three numbers as passed, so keeping them in range is up to the caller. The colour and
// the changed flag are not touched, so GetCarColor answers as before.
void CarProgression::SetCarColorHSV(const zo::String& carID, int32_t hue, int32_t saturation, int32_t value)
{
    save::SaveGame::Access save(m_Manager.GetSaveGame());
    Object record = GetCarObject(carID);
    if (!record.IsValid())
        return;
    record.Set<int32_t>(DATABASE_CAR_COLOR_HUE_ID, hue);
    record.Set<int32_t>(DATABASE_CAR_COLOR_SAT_ID, saturation);
    record.Set<int32_t>(DATABASE_CAR_COLOR_VALUE_ID, value);
}

} // namespace gamedata
} // namespace velmor
