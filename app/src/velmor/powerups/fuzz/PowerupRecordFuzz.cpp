// libFuzzer target: the power-up part of the car state record as it arrives from the peer (four
// slots of 24 bytes), applied to a racer's and a cop's full sets of power-ups. Any bytes must be
// dropped slot by slot or leave every state in a mode of 0 to 3, ready, with finite timers.

#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace velmor::powerups;

void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "power-up record: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kEntry = 24;
    velmor::multiplayer::PowerupManagerUpdate update;
    for (size_t i = 0; i < update.slots.size(); ++i)
    {
        uint8_t entry[kEntry] = {};
        if (size > i * kEntry)
            std::memcpy(entry, data + i * kEntry, std::min(kEntry, size - i * kEntry));
        uint32_t mode = 0;
        for (int b = 0; b < 4; ++b)
            mode |= static_cast<uint32_t>(entry[b]) << (8 * b);
        update.slots[i].state = static_cast<int32_t>(mode);
        std::memcpy(update.slots[i].data.data(), entry + 4, update.slots[i].data.size());
    }
    for (bool cop : {false, true})
    {
        PowerUpManager manager;
        const PowerUpID ids[4] = {cop ? PowerUpID::Roadblock : PowerUpID::Overdrive,
                                  cop ? PowerUpID::SpikeStrip : PowerUpID::OilSlick,
                                  cop ? PowerUpID::EMP : PowerUpID::Jammer, PowerUpID::Nitro};
        for (PowerUpID id : ids)
            manager.AddPowerUp(std::make_shared<PowerUpState>(CreatePowerUp(id, nullptr), 1.0f, 5.0f, 5.0f));
        manager.EnableMultiplayer();
        manager.ApplyUpdate(update);
        manager.ApplyUpdate(update);
        for (PowerUpID id : ids)
        {
            const PowerUpState* state = manager.GetState(id);
            Check(state->GetMode() >= PowerUpState::Disabled && state->GetMode() <= PowerUpState::Active, "mode");
            Check(std::isfinite(state->GetTimer()), "timer");
        }
        // The road's lists hold the power-ups only while they live, as the race scene keeps them.
        velmor::track::SpecialObjectManager::Get().ClearPowerUps();
    }
    return 0;
}
