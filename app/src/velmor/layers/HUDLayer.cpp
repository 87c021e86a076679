#include "velmor/layers/HUDLayer.h"

#include "velmor/event/RaceComponent.h"
#include "zo/componentsold/ComponentType.h"

#include <mutex>
#include <utility>
#include <vector>

namespace velmor {
namespace layers {

namespace {

struct Registry
{
    std::mutex lock; // makers register at start-up; loader threads read
    std::vector<std::pair<const zo::componentsold::ComponentType*, HUDLayer::Maker>> makers;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

HUDLayer::HUDLayer(std::shared_ptr<VLMScene> scene, event::RaceComponent* race)
    : zo::Layer("HUDLayer"), m_Scene(std::move(scene)), m_Race(race)
{
}

HUDLayer::~HUDLayer() = default;

std::shared_ptr<HUDLayer> HUDLayer::Create(const std::shared_ptr<VLMScene>& scene, event::RaceComponent& race)
{
    Maker maker;
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (const auto& [type, make] : registry.makers)
        {
            if (race.GetType().IsOfType(type))
            {
                maker = make;
                break;
            }
        }
    }
    std::shared_ptr<HUDLayer> hud = maker ? maker(scene, race) : nullptr;
    return hud ? hud : std::make_shared<HUDLayer>(scene, &race);
}

void HUDLayer::RegisterMaker(const zo::componentsold::ComponentType& raceType, Maker maker)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.makers.emplace_back(&raceType, std::move(maker));
}

void HUDLayer::Load(zo::Task&) {}

void HUDLayer::Reset()
{
    ++m_ResetCount;
    m_TutorialText.clear();
}

void HUDLayer::RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>&) {}

void HUDLayer::ShowTutorialText(const zo::String& textId)
{
    m_TutorialText = textId;
}

void HUDLayer::HideAllTutorialAnimations() {}

void HUDLayer::ShowMessage(const zo::String&) {}

void HUDLayer::OnPauseTap() {}

void HUDLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>&) {}

} // namespace layers
} // namespace velmor
