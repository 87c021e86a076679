#pragma once
// Helpers shared by the scene-graph tests: objects that count their destruction, matrix
// comparison in row-major order, and 16-float tables.

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Transform.h"
#include "microedition/midp/array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace m3gtest {

using Rows = std::array<float, 16>;

// A group that adds one to a counter when it is destroyed.
class CountedGroup : public m3g::Group
{
public:
    explicit CountedGroup(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountedGroup() override { ++*m_Destroyed; }
    m3g::Object3D* NewInstance() const override { return new CountedGroup(m_Destroyed); }

private:
    int* m_Destroyed;
};

inline Rows RowsOf(const m3g::Transform& t)
{
    Rows rows{};
    t.Get(rows.data());
    return rows;
}

inline Rows Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline Rows Translation(float x, float y, float z)
{
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

// An index or length table as the scene graph's calls take it.
inline midp::array<int> Ints(const std::vector<int>& values)
{
    midp::array<int> a(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), a.begin());
    return a;
}

inline ::testing::AssertionResult RowsNear(const Rows& actual, const Rows& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
        {
            auto failure = ::testing::AssertionFailure();
            failure << "element (" << i / 4 << ", " << i % 4 << ") is " << actual[i] << ", expected " << expected[i]
                    << "\n actual rows:";
            for (int r = 0; r < 4; ++r)
                failure << "\n  " << actual[4 * r] << " " << actual[4 * r + 1] << " " << actual[4 * r + 2] << " "
                        << actual[4 * r + 3];
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

// M * (x, y, z, w).
inline std::array<float, 4> Apply(const m3g::Transform& t, float x, float y, float z, float w = 1.0f)
{
    std::array<float, 4> v{x, y, z, w};
    t.TransformVector(v.data());
    return v;
}

} // namespace m3gtest

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <initializer_list>
#include <vector>

namespace m3gtest {

struct Keyframe
{
    int time;
    std::vector<float> values;
};

// A float sequence of the given keyframes (all of one component count), valid over all of
// them.
inline m3g::KeyframeSequence* MakeSequence(int interpolation, int repeatMode, int duration,
                                           std::initializer_list<Keyframe> keyframes)
{
    int components = static_cast<int>(keyframes.begin()->values.size());
    auto* sequence = new m3g::KeyframeSequence(static_cast<int>(keyframes.size()), components, interpolation);
    sequence->SetRepeatMode(repeatMode);
    sequence->SetDuration(duration);
    int index = 0;
    for (const Keyframe& k : keyframes)
        sequence->SetKeyframe(index++, k.time, k.values.data());
    return sequence;
}

// A track on property driven by a new controller of the given weight (position = world
// time).
inline m3g::AnimationTrack* MakeTrack(m3g::KeyframeSequence* sequence, int property, float weight)
{
    auto* track = new m3g::AnimationTrack(sequence, property);
    auto* controller = new m3g::AnimationController();
    controller->m_Weight = weight;
    track->SetController(controller);
    return track;
}

// A constant one-keyframe sequence: the same value at every time.
inline m3g::KeyframeSequence* ConstantSequence(std::vector<float> values)
{
    auto* sequence = new m3g::KeyframeSequence(1, static_cast<int>(values.size()), m3g::KeyframeSequence::LINEAR);
    sequence->SetKeyframe(0, 0, values.data());
    return sequence;
}

} // namespace m3gtest
