/*
 * Converts a car state record to and from its 220 bytes through a small writer and reader that
 * each keep a running offset. Encode and Decode must visit the fields in the same order, since
 * nothing in the bytes names them. Decode reads the whole record into a local copy, lets the
 * reader remember the first failed check, and hands the result over once all checks have passed.
 */
#include "velmor/multiplayer/RaycastCarUpdate.h"

#include "velmor/car/Log.h"
#include "zo/log/LogBuffer.h"

#include <bit>
#include <cmath>

namespace velmor {
namespace multiplayer {

namespace {

// Appends values at a running offset without a bounds check: the fields Encode writes must add up
// to no more than kSize.
class Writer
{
public:
    explicit Writer(std::array<uint8_t, RaycastCarUpdate::kSize>& bytes) : m_Bytes(bytes) {}

    void U32(uint32_t value)
    {
        // Lowest byte first, whatever the machine's own order: 1000 (0x3E8) becomes E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            m_Bytes[m_Offset++] = static_cast<uint8_t>(value >> (8 * i));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    // Sends the float's bit pattern, not a rounded number: 1.0 is 0x3F800000, stored as 00 00 80
    // 3F.
    void F32(float value) { U32(std::bit_cast<uint32_t>(value)); }
    template <size_t N>
    void F32s(const std::array<float, N>& values)
    {
        for (float value : values)
            F32(value);
    }
    void Bytes(const uint8_t* data, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            m_Bytes[m_Offset++] = data[i];
    }
    size_t Offset() const { return m_Offset; }

private:
    std::array<uint8_t, RaycastCarUpdate::kSize>& m_Bytes;
    size_t m_Offset = 0;
};

// Reads in order; the first value that fails a check is remembered with its offset.
class Reader
{
public:
    // Takes no size, so the caller must have checked the length before reading.
    explicit Reader(const uint8_t* bytes) : m_Bytes(bytes) {}

    uint32_t U32()
    {
        uint32_t value = 0;
        // The byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(m_Bytes[m_Offset++]) << (8 * i);
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        // Noted before U32 moves the offset on, so a failure names the value's first byte.
        const size_t at = m_Offset;
        const float value = std::bit_cast<float>(U32());
        if (!std::isfinite(value))
            Fail(at, "value that is not finite");
        return value;
    }
    float Unit()
    {
        const size_t at = m_Offset;
        const float value = F32();
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well. F32 has already recorded that case, and its message is the one kept.
        if (!(value >= 0.0f && value <= 1.0f))
            Fail(at, "value outside 0 to 1");
        return value;
    }
    template <size_t N>
    void F32s(std::array<float, N>& values)
    {
        for (float& value : values)
            value = F32();
    }
    void Bytes(uint8_t* data, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            data[i] = m_Bytes[m_Offset++];
    }
    void Fail(size_t at, const char* what)
    {
        // Later failures are ignored and reading carries on, so the log names the first cause.
        if (!m_Failure)
        {
            m_Failure = what;
            m_FailureOffset = at;
        }
    }
    size_t Offset() const { return m_Offset; }
    const char* Failure() const { return m_Failure; }
    size_t FailureOffset() const { return m_FailureOffset; }

private:
    const uint8_t* m_Bytes;
    size_t m_Offset = 0;
    const char* m_Failure = nullptr;
    size_t m_FailureOffset = 0;
};

} // namespace

std::array<uint8_t, RaycastCarUpdate::kSize> RaycastCarUpdate::Encode() const
{
    std::array<uint8_t, kSize> bytes{};
    Writer w(bytes);
    w.I32(raceTime);
    w.F32(input.steeringAngle);
    w.F32(input.throttle);
    w.F32(input.brake);
    w.F32(input.handbrake);
    w.F32(input.reverse);
    w.F32(input.yawFactor);
    w.F32s(physics.position);
    w.F32s(physics.rotation);
    w.F32s(physics.linearVelocity);
    w.F32s(physics.angularVelocity);
    w.F32s(physics.linearFactor);
    w.F32(physics.angularDamping);
    w.I32(engine.clutch.state);
    w.F32(engine.clutch.value);
    w.F32(engine.clutch.delay);
    w.F32(engine.clutch.time);
    w.I32(engine.currentGear);
    w.I32(engine.targetGear);
    w.F32(scoring.health);
    // The slots start at byte 124 and take 24 bytes each, 4 for the state and 20 of data: 124 + 4
    // * 24 = 220. A new field or slot changes kSize and must be read at the same place in Decode.
    for (const PowerupStateUpdate& slot : powerups.slots)
    {
        w.I32(slot.state);
        w.Bytes(slot.data.data(), slot.data.size());
    }
    return bytes;
}

bool RaycastCarUpdate::Decode(const uint8_t* bytes, size_t size, RaycastCarUpdate& out)
{
    // The exact size is required because the reader below relies on it for its bounds.
    if (!bytes || size != kSize)
    {
        if (car::error.enabled)
            car::error.stream << "car state record of " << size << " bytes refused (it has " << kSize << ")\n";
        return false;
    }
    // Filled instead of out, so a refusal halfway leaves the caller's record as it was.
    RaycastCarUpdate record;
    Reader r(bytes);
    record.raceTime = r.I32();
    // Steering is an angle in degrees, so it need only be finite; the pedals and the yaw factor
    // must lie within 0 to 1.
    record.input.steeringAngle = r.F32();
    record.input.throttle = r.Unit();
    record.input.brake = r.Unit();
    record.input.handbrake = r.Unit();
    record.input.reverse = r.Unit();
    record.input.yawFactor = r.Unit();
    r.F32s(record.physics.position);
    // Kept because the rotation is judged after the whole record is read, when the reader's offset
    // has moved on.
    const size_t rotationAt = r.Offset();
    r.F32s(record.physics.rotation);
    r.F32s(record.physics.linearVelocity);
    r.F32s(record.physics.angularVelocity);
    r.F32s(record.physics.linearFactor);
    record.physics.angularDamping = r.F32();
    const size_t clutchAt = r.Offset();
    record.engine.clutch.state = r.I32();
    if (record.engine.clutch.state < 0 || record.engine.clutch.state > 2)
        r.Fail(clutchAt, "clutch state outside 0 to 2");
    record.engine.clutch.value = r.Unit();
    record.engine.clutch.delay = r.F32();
    record.engine.clutch.time = r.F32();
    record.engine.currentGear = r.I32();
    record.engine.targetGear = r.I32();
    record.scoring.health = r.F32();
    for (PowerupStateUpdate& slot : record.powerups.slots)
    {
        slot.state = r.I32();
        r.Bytes(slot.data.data(), slot.data.size());
    }

    // A rotation the peer sent slightly off unit length is normalised; one of no length
    // has no direction at all.
    std::array<float, 4>& q = record.physics.rotation;
    // Finite components can still overflow here: 1e20 squared is beyond a float's range and gives
    // infinity, hence the second test below.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Skipped after an earlier failure, as the length may then come from values already refused.
    if (!r.Failure() && !(length > 1e-6f && std::isfinite(length)))
        r.Fail(rotationAt, "rotation of no length");
    if (r.Failure())
    {
        if (car::error.enabled)
            car::error.stream << "car state record refused: " << r.Failure() << " at byte " << r.FailureOffset()
                              << "\n";
        return false;
    }
    // The length is known to be finite and above 1e-6 here, so the division is sound: (0, 0, 0, 2)
    // becomes (0, 0, 0, 1).
    for (float& component : q)
        component /= length;
    out = record;
    return true;
}

} // namespace multiplayer
} // namespace velmor
