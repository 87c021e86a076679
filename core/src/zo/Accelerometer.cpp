/*
 * Carries samples from the shell's sensor thread to the main thread through a locked ring. The
 * listener appends to the ring, and GetSamples removes the oldest samples, adjusted to the current
 * orientation. The engine accelerometer lives in a process-context slot, and Accelerometer is a
 * small reader on top that keeps the last value it took. Taking is destructive, so several readers
 * share one stream and a sample reaches just one of them.
 */
#include "zo/AccelerometerKORVMT.h"
#include "zo/Orientation.h"
#include "zo/ProcessContext.h"

#include <algorithm>

namespace zo {

void AccelerometerDelegate::SetCapacity(int capacity)
{
    ThreadLockGuard guard(m_Lock);
    // A negative capacity counts as 0. Shrinking below the number of samples held drops the newest
    // ones.
    m_Samples.set_capacity(static_cast<size_t>(std::max(capacity, 0)));
}

void AccelerometerDelegate::Append(float x, float y, float z)
{
    ThreadLockGuard guard(m_Lock);
    // The ring starts with capacity 0, so samples are discarded until SetCapacity gives it room.
    if (m_Samples.capacity() == 0)
        return;
    AccelerationSample sample;
    sample.m_Acceleration = Vectormath::Aos::Vector3(x, y, z);
    m_Samples.push_back(sample); // a full ring drops its oldest
}

int AccelerometerDelegate::Take(int count, int rotation, AccelerationSample* out)
{
    ThreadLockGuard guard(m_Lock);
    int taken = 0;
    while (taken < count && !m_Samples.empty())
    {
        const AccelerationSample& in = m_Samples.front();
        const float x = in.m_Acceleration.getX();
        const float y = in.m_Acceleration.getY();
        float sx = x;
        float sy = y;
        switch (rotation)
        {
        case 90: sx = y; sy = x; break;
        case 180: sx = -x; sy = -y; break;
        case -90: sx = y; sy = -x; break;
        default: break;
        }
        out[taken].m_Time = in.m_Time;
        out[taken].m_Acceleration = Vectormath::Aos::Vector3(sx, sy, in.m_Acceleration.getZ());
        // The reference in points into the ring, so the sample is removed only after its values
        // are copied out.
        m_Samples.pop_front();
        ++taken;
    }
    return taken;
}

void AccelerometerKORVMT::Init(Korv::Plarn::IAccelerometer* shell)
{
    // Leaves the previous shell first, so that a second Init does not keep the listener registered
    // there.
    Shutdown();
    m_Shell = shell;
    if (m_Shell)
        m_Shell->AddAccelerationListener(&m_Listener);
}

void AccelerometerKORVMT::Shutdown()
{
    if (m_Shell)
        m_Shell->RemoveAccelerationListener(&m_Listener);
    m_Shell = nullptr;
}

void AccelerometerKORVMT::SetFrequency(float hz)
{
    // Only the upper end is limited: 60 becomes 30, while 10 stays 10.
    m_Frequency = std::min(hz, kMaxFrequency);
    if (m_Shell)
        m_Shell->SetUpdateFrequency(m_Frequency);
}

float AccelerometerKORVMT::GetFrequency() const
{
    return m_Shell ? m_Shell->GetUpdateFrequency() : m_Frequency;
}

int AccelerometerKORVMT::GetSamples(int count, AccelerationSample* out)
{
    if (count <= 0 || out == nullptr)
        return 0;
    // Without an orientation the samples keep the sensor's own axes.
    const int rotation = m_Orientation ? m_Orientation->GetRotation() : 0;
    return m_Store.Take(count, rotation, out);
}

namespace {

// A part of the process context, made by the program with the engine's services: the sensor
// thread appends its samples (under the ring's lock) while the shell has it started; the main
// thread takes them.
constinit const ProcessSlot<AccelerometerKORVMT> kAccelerometerSlot{
    "the engine accelerometer", "main thread; samples appended on the sensor thread (locked)"};

} // namespace

void IAccelerometer::MakeProcessPart(ProcessContext& context)
{
    context.Make(kAccelerometerSlot);
}

IAccelerometer* IAccelerometer::GetAccelerometer()
{
    return ProcessContext::GetCurrent().Get(kAccelerometerSlot);
}

Accelerometer::Accelerometer()
{
    // With room for one sample, each new one replaces the last, so Update reads the latest. This
    // resizes the shared ring for every reader.
    if (IAccelerometer* accelerometer = IAccelerometer::GetAccelerometer())
        accelerometer->SetBufferSize(1);
}

void Accelerometer::Update()
{
    AccelerationSample sample;
    IAccelerometer* accelerometer = IAccelerometer::GetAccelerometer();
    // When nothing new has arrived, the previous acceleration stays.
    if (accelerometer && accelerometer->GetSamples(1, &sample) == 1)
        m_Acceleration = sample.m_Acceleration;
}

} // namespace zo
