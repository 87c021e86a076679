#pragma once
// The progression of cars (type 8): a car opens with the rank it names. Besides the unlocks,
// the car selected in each career and, per car, the paint the player chose: a colour and the
// hue, saturation and value the paint picker shows (one save record per car in "Cars", looked
// up at each access).
//
// Stored IDs are checked against the description when read: a selected car that is not a car
// of that career reads as the career's first starting car; records of cars the description
// does not have stay in "Cars" untouched.

#include "velmor/gamedata/Progression.h"
#include "zo/Color.h"
#include "zo/serialization/Handles.h"

#include <cstdint>

namespace velmor {
namespace gamedata {

class CarInfo
{
public:
    virtual ~CarInfo() = default;

    zo::String CarID;
    zo::String CareerID;
    bool IsCopCar = false;
    zo::String RankRequired;
    zo::Color DefaultColor;
    bool Unlocked = false;
};

class CarProgression : public Progression
{
public:
    // Save root keys.
    static const zo::String DATABASE_CAR_ARRAY_ID;         // "Cars"
    static const zo::String DATABASE_CAR_SELECTED_COP;     // "CarSelectedCop"
    static const zo::String DATABASE_CAR_SELECTED_RACER;   // "CarSelectedRacer"
    // Fields of a car record, in the order a new record is written.
    static const zo::String DATABASE_CAR_ID;                   // "CarID"
    static const zo::String DATABASE_CAR_COLOR_ID;             // "CarColor", 0xAARRGGBB
    static const zo::String DATABASE_CAR_HAS_CHANGED_COLOR_ID; // "CarHasChangedColor"
    static const zo::String DATABASE_CAR_COLOR_HUE_ID;         // "CarColorHue", degrees 0 to 359
    static const zo::String DATABASE_CAR_COLOR_SAT_ID;         // "CarColorSat", percent
    static const zo::String DATABASE_CAR_COLOR_VALUE_ID;       // "CarColorValue", percent

    CarProgression(ProgressionManager& manager, ProgressionType type);

    void LoadProgression() override;
    void InitProgression() override;
    void UpdateProgression() override;
    void ResetProgression() override;

    // Unknown car IDs answer false and white, and change nothing.
    bool IsCarUnlocked(const zo::String& carID) const;
    // The stored selection of the career (2 racer, else cop) when it is one of that career's
    // cars, else the career's first starting car (empty when it has none).
    zo::String GetSelectedCar(CareerType career) const;
    // Stores the car as the selection of its own career.
    void SetSelectedCar(const zo::String& carID);
    // The paint; a car whose paint the player never chose follows a changed default colour of
    // its description, once.
    zo::Color GetCarColor(const zo::String& carID);
    void SetCarColor(const zo::String& carID, const zo::Color& color);
    void GetCarColorHSV(const zo::String& carID, int32_t out[3]);
    void SetCarColorHSV(const zo::String& carID, int32_t hue, int32_t saturation, int32_t value);

    // The car's save record, made (and added to "Cars") when it has none; invalid for an
    // unknown car.
    zo::serialization::Object GetCarObject(const zo::String& carID);
    zo::serialization::Object CreateNewCarObject(const CarInfo& car);

    // Hue in degrees (0 to 359), saturation and value in percent, of a colour's red, green and
    // blue.
    static void ComputeHSV(const zo::Color& color, int32_t out[3]);

private:
    bool CheckUnlocked(const CarInfo& car) const;

    ProgressionRecords<CarInfo> m_Records;
};

} // namespace gamedata
} // namespace velmor
