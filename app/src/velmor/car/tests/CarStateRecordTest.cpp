// The car state record: its 220 bytes field by field, records from a peer that are refused,
// and a record applied to a car that then runs forward by the record's age.

#include "CarTestSupport.h"

#include "general/tests/LogCapture.h"
#include "velmor/car/Log.h"
#include "velmor/car/RaycastCarSimulator.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace velmor::car::test {
namespace {

using multiplayer::RaycastCarUpdate;

// Gives the tests a record that Decode accepts. The fields whose offsets matter hold recognisable
// values, so a field written to the wrong place shows up in the byte checks.
RaycastCarUpdate SampleRecord()
{
    RaycastCarUpdate r;
    // Four different bytes, so a swapped byte order would show: little-endian puts 0x04 first and
    // 0x01 fourth.
    r.raceTime = 0x01020304;
    r.input = {12.5f, 1.0f, 0.0f, 0.25f, 0.0f, 0.5f};
    r.physics.position = {-10.0f, 0.6f, -20.0f};
    r.physics.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    r.physics.linearVelocity = {0.0f, 0.0f, -20.0f};
    r.physics.angularVelocity = {0.0f, 0.1f, 0.0f};
    r.physics.linearFactor = {1.0f, 1.0f, 1.0f};
    r.physics.angularDamping = 0.8f;
    r.engine = {{2, 0.5f, 0.0f, 0.2f}, 2, 3};
    r.scoring.health = 75.0f;
    // The last slot and its last data byte are set so that the record's far end is checked too.
    r.powerups.slots[3].state = 7;
    r.powerups.slots[3].data[19] = 0xAB;
    return r;
}

uint32_t Word(const std::array<uint8_t, RaycastCarUpdate::kSize>& bytes, size_t offset)
{
    // Only the top byte needs the cast: a uint8_t promotes to int, where a value of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void PutFloat(std::array<uint8_t, RaycastCarUpdate::kSize>& bytes, size_t offset, float value)
{
    const uint32_t word = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

TEST(CarStateRecord, GoldenBytesRoundTrip)
{
    const auto bytes = SampleRecord().Encode();
    // Little-endian, packed: race time, steering first, the physics block at 28, the engine
    // at 96, health at 120, the power-up slots from 124.
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(Word(bytes, 4), std::bit_cast<uint32_t>(12.5f));
    EXPECT_EQ(Word(bytes, 28), std::bit_cast<uint32_t>(-10.0f));
    EXPECT_EQ(Word(bytes, 52), std::bit_cast<uint32_t>(1.0f)) << "rotation w";
    EXPECT_EQ(Word(bytes, 92), std::bit_cast<uint32_t>(0.8f)) << "angular damping";
    EXPECT_EQ(Word(bytes, 96), 2u) << "clutch releasing";
    EXPECT_EQ(Word(bytes, 112), 2u);
    EXPECT_EQ(Word(bytes, 116), 3u);
    EXPECT_EQ(Word(bytes, 120), std::bit_cast<uint32_t>(75.0f));
    // A slot takes 24 bytes, a 4-byte state and 20 of data. Slot 3 thus starts at 124 + 72 = 196,
    // and its data[19] is byte 196 + 4 + 19 = 219, the last of the 220.
    EXPECT_EQ(Word(bytes, 124 + 3 * 24), 7u);
    EXPECT_EQ(bytes[219], 0xAB);

    RaycastCarUpdate decoded;
    ASSERT_TRUE(RaycastCarUpdate::Decode(bytes.data(), bytes.size(), decoded));
    // Comparing the re-encoded bytes covers the whole record, including fields not checked one by
    // one above.
    EXPECT_EQ(decoded.Encode(), bytes);
}

TEST(CarStateRecord, MalformedRecordsAreRefused)
{
    general::test::LogCapture log(car::warn, car::error);
    const auto good = SampleRecord().Encode();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        size_t offset;
        float value;
    } cases[] = {
        {"not finite", 4, nan},
        {"not finite", 56, std::numeric_limits<float>::infinity()},
        {"outside 0 to 1", 8, 1.5f},
        {"outside 0 to 1", 24, -0.1f},
        {"outside 0 to 1", 100, 2.0f},
        {"no length", 40, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto bytes = good;
        PutFloat(bytes, c.offset, c.value);
        // The sample's rotation is (0, 0, 0, 1), so clearing only the float at 40 would leave it
        // at unit length; all four must be zero.
        if (std::string(c.what) == "no length")
            for (size_t o = 40; o < 56; o += 4)
                PutFloat(bytes, o, 0.0f);
        RaycastCarUpdate out;
        // A marker unlike the sample's race time, so a decoder that wrote its output before
        // finishing its checks would be caught.
        out.raceTime = -1;
        EXPECT_FALSE(RaycastCarUpdate::Decode(bytes.data(), bytes.size(), out)) << c.offset;
        EXPECT_EQ(out.raceTime, -1) << "the output is left alone";
        EXPECT_TRUE(log.Has(c.what)) << c.what;
    }
    auto badClutch = good;
    // The clutch state is the word at 96; 2 is accepted in the round trip, 3 is refused.
    badClutch[96] = 3;
    RaycastCarUpdate out;
    EXPECT_FALSE(RaycastCarUpdate::Decode(badClutch.data(), badClutch.size(), out));
    // One byte short is refused as well.
    EXPECT_FALSE(RaycastCarUpdate::Decode(good.data(), good.size() - 1, out));

    // A rotation slightly off unit length is made unit length.
    auto scaled = good;
    // With w at 2 the quaternion has length 2, and decoding scales w back to 1.
    PutFloat(scaled, 52, 2.0f);
    ASSERT_TRUE(RaycastCarUpdate::Decode(scaled.data(), scaled.size(), out));
    EXPECT_FLOAT_EQ(out.physics.rotation[3], 1.0f);
}

TEST(CarStateRecord, ARecordRunsTheCarForwardInWorldSteps)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "the sample data or the fixtures were not built";
    Strip strip;
    ASSERT_TRUE(strip.Ready());
    strip.Settle();
    RaycastCarSimulator simulator(strip.model);
    std::vector<int> chunks;
    // Notes the length of each step the simulator takes, in order.
    simulator.m_PreStep = [&chunks](const zo::Timestep& chunk, const zo::Timestep&) { chunks.push_back(chunk.m_Milliseconds); };

    RaycastCarUpdate record = SampleRecord();
    // Both gears are 2, so no gear change is pending and the current gear can be checked after the
    // run.
    record.engine = {{0, 0.0f, 0.0f, 0.0f}, 2, 2};
    // The height comes from the settled car, so the run starts at its resting height on the strip.
    record.physics.position = {-10.0f, strip.Position().getY(), -20.0f};
    ASSERT_TRUE(simulator.Apply(record));
    simulator.Simulate(zo::Timestep{70});
    EXPECT_EQ(chunks, (std::vector<int>{33, 33, 4}));
    // 70 ms at 20 m/s along -z.
    EXPECT_NEAR(strip.Position().getZ(), -21.4f, 0.05f);
    EXPECT_EQ(strip.engine->GetCurrentGear(), 2);

    // No record can hold a frame: a claimed age of a minute runs a few hundred milliseconds.
    chunks.clear();
    simulator.Simulate(zo::Timestep{60000});
    int total = 0;
    for (int chunk : chunks)
        total += chunk;
    EXPECT_EQ(total, RaycastCarSimulator::kMaximumRunMilliseconds);

    general::test::LogCapture log(car::warn, car::error);
    RaycastCarUpdate badGear = record;
    badGear.engine.targetGear = 9;
    // The car has by now rolled beyond the record's z of -20, so a refused record that still moved
    // it would change z.
    const Vector3 before = strip.Position();
    EXPECT_FALSE(simulator.Apply(badGear));
    EXPECT_TRUE(log.Has("outside the car's"));
    EXPECT_EQ(strip.engine->GetTargetGear(), 2);
    EXPECT_FLOAT_EQ(strip.Position().getZ(), before.getZ());
}

} // namespace
} // namespace velmor::car::test
