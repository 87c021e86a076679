#pragma once
// The engine accelerometer over the shell's accelerometer module. The shell delivers samples
// on its sensor thread through the embedded listener; the main thread reads them.

#include "zo/IAccelerometer.h"
#include "zo/ThreadLock.h"

#include <KorvMCore/input/IAccelerometer.h>

#include <boost/circular_buffer.hpp>

namespace zo {

// The sample store: a ring under its own lock, written by the sensor thread.
class AccelerometerDelegate
{
public:
    void SetCapacity(int capacity);
    void Append(float x, float y, float z);
    // Oldest first, removing each; rotation turns x and y into the screen's frame.
    int Take(int count, int rotation, AccelerationSample* out);

private:
    boost::circular_buffer<AccelerationSample> m_Samples{0};
    ThreadLock m_Lock; // guards m_Samples
};

// Receives the shell's samples (sensor thread).
class KORVMTAccelerometerListener : public Korv::Plarn::IAccelerationListener
{
public:
    explicit KORVMTAccelerometerListener(AccelerometerDelegate& store) : m_Store(store) {}

    void OnAcceleration(void* source, float x, float y, float z) override { m_Store.Append(x, y, z); }

private:
    AccelerometerDelegate& m_Store;
};

class AccelerometerKORVMT : public IAccelerometer
{
public:
    // The sensor is never asked for more than this.
    static constexpr float kMaxFrequency = 30.0f;

    AccelerometerKORVMT() : m_Listener(m_Store) {}

    // Listens to the shell's accelerometer from now on (the game module hands it in).
    void Init(Korv::Plarn::IAccelerometer* shell);
    // Stops listening.
    void Shutdown();

    void SetOrientation(const std::shared_ptr<Orientation>& orientation) override { m_Orientation = orientation; }
    std::shared_ptr<Orientation> GetOrientation() const override { return m_Orientation; }
    void SetFrequency(float hz) override;
    // What the shell runs at; the last value asked for while there is no shell module.
    float GetFrequency() const override;
    void SetBufferSize(int size) override { m_Store.SetCapacity(size); }
    int GetSamples(int count, AccelerationSample* out) override;

    KORVMTAccelerometerListener& GetListener() { return m_Listener; }

private:
    AccelerometerDelegate m_Store;
    std::shared_ptr<Orientation> m_Orientation;
    float m_Frequency = 0.0f;
    Korv::Plarn::IAccelerometer* m_Shell = nullptr; // not owned
    KORVMTAccelerometerListener m_Listener;
};

} // namespace zo
