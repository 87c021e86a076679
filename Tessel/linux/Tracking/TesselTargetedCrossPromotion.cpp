/*
 * Keeps a small map from tag name to value in memory and writes the whole map back to the user
 * defaults after a change. Setup loads the stored text or seeds defaults, updates change one
 * entry, and readers work on copies taken under the lock. The mutex is not recursive, so saving,
 * which locks again to copy the map, has to happen after the lock is released.
 */
#include "TesselTargetedCrossPromotion.h"

#include "TesselBaseCore.h"
#include "TesselLog.h"
#include "TesselUtility.h"

std::shared_ptr<TesselTargetedCrossPromotionImpl> TesselTargetedCrossPromotion::getComponent()
{
    return TesselBase::getComponentAs<TesselTargetedCrossPromotionImpl>(TesselTargetedCrossPromotionImpl::kComponentId);
}

const char* TesselTargetedCrossPromotionImpl::getTagName(int tag)
{
    static const char* const names[] = {"SP", "WK", "FB", "WKCURRENT"};
    // The range test keeps the index inside the array: 3 gives "WKCURRENT", while 4 and -1 give
    // null.
    return tag >= 0 && tag < 4 ? names[tag] : nullptr;
}

void TesselTargetedCrossPromotionImpl::setup()
{
    const plat::Value stored = TesselUtility::userDefaultsValue(kDefaultsKey);
    bool fresh = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (stored.isString() && !stored.asString().empty())
        {
            const plat::Value map = TesselUtility::convertJSONStringToObject(stored.asString());
            // Stored text that does not parse to a dictionary leaves an empty map, not the "N"
            // defaults, and nothing is written back at this point.
            m_tags = map.isDictionary() ? map.asDictionary() : plat::Value::Dictionary();
        }
        else
        {
            m_tags.emplace();
            for (int tag = 0; tag < 4; ++tag)
                (*m_tags)[getTagName(tag)] = plat::Value::string("N");
            fresh = true;
        }
    }
    // Saved outside the block above, as save() takes m_lock through getTargetingTags() and would
    // deadlock inside it.
    if (fresh)
        save();
}

void TesselTargetedCrossPromotionImpl::updateTag(int tag, const plat::Value& value)
{
    const char* name = getTagName(tag);
    if (!name || !value)
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An update may come before setup; dereferencing the empty optional would be undefined.
        if (!m_tags)
            m_tags.emplace();
        (*m_tags)[name] = value;
    }
    save();
}

plat::Value TesselTargetedCrossPromotionImpl::getTagValue(int tag)
{
    const char* name = getTagName(tag);
    std::lock_guard<std::mutex> guard(m_lock);
    // The name is tested before find(), which would otherwise build a string from a null pointer.
    if (!name || !m_tags)
        return plat::Value();
    const auto it = m_tags->find(name);
    return it == m_tags->end() ? plat::Value() : it->second;
}

plat::Value::Dictionary TesselTargetedCrossPromotionImpl::getTargetingTags()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tags ? *m_tags : plat::Value::Dictionary();
}

std::string TesselTargetedCrossPromotionImpl::getTargetingFlag()
{
    std::string flag;
    for (const auto& [name, value] : getTargetingTags())
        flag += name + "=\"" + TesselUtility::safeNSString(value) + "\"&";
    // Each pair ends in "&", so SP="N"&WK="Y"& loses its last character. The test matters because
    // pop_back() on an empty string is undefined.
    if (!flag.empty())
        flag.pop_back();
    return flag;
}

void TesselTargetedCrossPromotionImpl::save()
{
    const std::optional<std::string> json = TesselUtility::convertObjectToJSONString(plat::Value::dictionary(getTargetingTags()));
    if (!json || !TesselUtility::setUserDefaultsValue(kDefaultsKey, plat::Value::string(*json)))
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Could not save the targeting tags.");
}
