#pragma once
// Four cross-promotion targeting tags ("SP", "WK", "FB", "WKCURRENT", by number 0 to 3, each
// "Y" or "N"), kept as JSON text under "TesselTargetedCrossPromotion" in the user defaults.
// The trackers read tag 3 ("ostrevUser").
//
// Threads: any; the component's lock guards the tags.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class TesselTargetedCrossPromotionImpl : public TesselComponent, public TesselLogSource
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.tracking.targetedcrosspromotion";
    static constexpr const char* kDefaultsKey = "TesselTargetedCrossPromotion";

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TargetedCrossPromotion"; }
    void setup() override;

    void updateTag(int tag, const plat::Value& value);
    // Absent when the number has no name, the name is not in the map, or before setup.
    plat::Value getTagValue(int tag);
    plat::Value::Dictionary getTargetingTags();
    // name="value" pairs joined by "&", in the map's order.
    std::string getTargetingFlag();
    static const char* getTagName(int tag);
    void save();

private:
    std::mutex m_lock; // guards m_tags
    std::optional<plat::Value::Dictionary> m_tags;
};

class TesselTargetedCrossPromotion
{
public:
    static std::shared_ptr<TesselTargetedCrossPromotionImpl> getComponent();
};
