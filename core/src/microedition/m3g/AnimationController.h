#pragma once
// Maps world time to sequence time (a reference point and a speed) and gives the weight of
// the tracks it drives.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class AnimationController : public Object3D
{
public:
    AnimationController();
    ~AnimationController() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;

    // Stored and duplicated; never consulted, so inactive controllers still contribute.
    void SetActiveInterval(int start, int end);
    int GetActiveIntervalStart() const { return m_ActiveIntervalStart; }
    int GetActiveIntervalEnd() const { return m_ActiveIntervalEnd; }
    void SetPosition(float sequenceTime, int worldTime);
    // Moves the reference point to worldTime first, so the position does not jump.
    void SetSpeed(float speed, int worldTime);
    float GetSpeed() const { return m_Speed; }
    float GetWeight() const { return m_Weight; }
    // Reference sequence time + speed * (worldTime - reference world time).
    float GetPosition(int worldTime) const;
    float GetReferenceSequenceTime() const { return m_ReferenceSequenceTime; }
    int GetReferenceWorldTime() const { return m_ReferenceWorldTime; }

    // A new controller with the Object3D part and all controller fields copied; not
    // recorded in the context. (The virtual duplication through Object3D::Duplicate copies
    // only the Object3D part.)
    AnimationController* Duplicate(DuplicateContext* context = nullptr) const;

    // Written directly by the model-file reader and by the game's animation player, which
    // blends animations by changing weights every frame.
    float m_Weight = 1.0f;

private:
    int m_ActiveIntervalStart = 0;
    int m_ActiveIntervalEnd = 0;
    float m_Speed = 1.0f;
    float m_ReferenceSequenceTime = 0.0f;
    int m_ReferenceWorldTime = 0;
};

} // namespace m3g
