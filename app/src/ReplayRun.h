#pragma once
// A replay (--replay): a race run whose player's car follows the timeline, on the seed of
// every generator that would read the clock (1 unless --seed gives another), printing one line
// a physics substep with a hash of every car's transform ("substep N HASH") and the results as
// one line ("results {...}"). Two runs of one timeline print the same lines.
//
// Main thread.

#include "RaceRun.h"

#include <memory>

namespace Korv {
namespace VELMOR {

class ReplayRun : public RaceRun
{
public:
    // The substeps' hash lines, from the race's first substep on.
    void OnRacePrepared(ProgramApplication& application, const std::shared_ptr<velmor::layers::RaceLayer>& layer) override;

private:
    std::shared_ptr<uint64_t> m_Substeps = std::make_shared<uint64_t>(0);
};

} // namespace VELMOR
} // namespace Korv
