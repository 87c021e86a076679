#pragma once
// The engine's tilt source. Samples arrive on the sensor thread and wait in a ring until the
// main thread takes them, their x and y turned into the screen's frame.

#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

namespace zo {

struct Orientation;
class ProcessContext;

struct AccelerationSample
{
    int32_t m_Time = 0; // not measured on this platform
    Vectormath::Aos::Vector3 m_Acceleration{0.0f};
};

class IAccelerometer
{
public:
    virtual ~IAccelerometer() = default;

    virtual void SetOrientation(const std::shared_ptr<Orientation>& orientation) = 0;
    virtual std::shared_ptr<Orientation> GetOrientation() const = 0;
    // Samples per second asked of the sensor.
    virtual void SetFrequency(float hz) = 0;
    virtual float GetFrequency() const = 0;
    // Samples the ring keeps; a full ring drops its oldest.
    virtual void SetBufferSize(int size) = 0;
    // Takes up to count samples, oldest first; answers how many were written to out.
    virtual int GetSamples(int count, AccelerationSample* out) = 0;

    // The process-wide accelerometer, a part of the process context (MakeProcessPart, which the
    // program calls with the engine's services); null after the engine's end.
    static IAccelerometer* GetAccelerometer();
    static void MakeProcessPart(ProcessContext& context);
};

// The per-frame poller game code reads: the newest acceleration seen.
class Accelerometer
{
public:
    // Asks the engine accelerometer to keep one sample only.
    Accelerometer();

    // Takes one sample if there is one; otherwise keeps the last.
    void Update();
    const Vectormath::Aos::Vector3& GetAcceleration() const { return m_Acceleration; }

private:
    Vectormath::Aos::Vector3 m_Acceleration{0.0f};
};

} // namespace zo
