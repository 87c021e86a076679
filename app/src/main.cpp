// Entry point of the program. Until the platform shell can host the game, it shows what
// the foundation libraries under it do: the clock, the gameplay random generator, worker
// threads, text conversion and the camera maths.
#include <KorvStdC/Random.h>
#include <KorvStdC/String.h>
#include <KorvStdC/Time.h>
#include <KorvThread/Futex.h>
#include <KorvThread/Thread.h>
#include <Vectormath/Aos.h>
#include "zo/math/MathFunctions.h"

#include <cstdio>

namespace {

struct LapCounter
{
    Korv::Thread::Futex lock;
    int laps = 0;
};

intptr_t DriveLaps(void* context)
{
    auto* counter = static_cast<LapCounter*>(context);
    for (int i = 0; i < 1000; ++i)
    {
        counter->lock.Lock();
        ++counter->laps;
        counter->lock.Unlock();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Korv;

    std::printf("velmor: foundation demo\n");
    std::printf("clock: %llu ms since the epoch\n",
                static_cast<unsigned long long>(StdC::GetTime() / 1000000ull));

    // The game seeds its shared generator from the clock; a fixed seed replays a race.
    StdC::RandomLinearCongruential random(12345);
    std::printf("grid order:");
    for (int i = 0; i < 6; ++i)
        std::printf(" %u", random.RandomUint32Uniform(6));
    std::printf("\n");

    LapCounter counter;
    Thread::Thread drivers[4];
    for (auto& driver : drivers)
        driver.Begin(DriveLaps, &counter);
    for (auto& driver : drivers)
        driver.WaitForEnd(Thread::kTimeoutNone);
    std::printf("threads: 4 drivers completed %d laps\n", counter.laps);

    const char* name = "Z\xC3\xBCrich \xF0\x9F\x8F\x81"; // "Zürich" and a chequered flag
    char16_t wide[32];
    const size_t units = StdC::Strlcpy(wide, name, 32, StdC::kUntilTerminator);
    std::printf("text: \"%s\" is %zu UTF-16 units\n", name, units);

    using namespace Vectormath::Aos;
    const Matrix4 camera = zo::math::lookAt(Point3(0, 2, 10), Point3(0, 0, 0), Vector3(0, 1, 0));
    const Vector3 eye = camera.getTranslation();
    std::printf("camera: at (%.1f, %.1f, %.1f)\n", eye.getX(), eye.getY(), eye.getZ());
    return counter.laps == 4000 ? 0 : 1;
}
