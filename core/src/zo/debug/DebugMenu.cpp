#include "zo/debug/DebugMenu.h"

#include "zo/SystemShutdownItem.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"
#include "zo/debug/AllocationMetrics.h"
#include "zo/log/Log.h"

namespace zo {
namespace debug {

namespace {

log::LogBuffer s_DebugMenuLog(u"DebugMenu", &log::warn, true, false);

std::shared_ptr<DebugMenu::AutosaveList> NewAutosaveList()
{
    return std::make_shared<DebugMenu::AutosaveList>(1, String(u"Core"));
}

void SaveAutosaveItem(const String& path)
{
    if (ActionList* list = ActionList::GetActionList())
        list->Save(path);
}

} // namespace

void DebugMenu::Register(const String& path, const std::shared_ptr<IAction>& action)
{
    // Held across the check: Shutdown takes the lock to take the registry away.
    AllocationMetricsLock lock;
    ActionList* list = ActionList::GetActionList();
    if (list == nullptr)
    {
        // A loader thread may still register while the game quits.
        if (s_DebugMenuLog.enabled)
            s_DebugMenuLog.stream << "DebugMenu: no registry, \"" << StringToStdString(path) << "\" not added\n";
        return;
    }
    list->Add(path, action);
}

void DebugMenu::Add(const String& path, bool* value)
{
    Register(path, std::make_shared<BooleanValueAction>(value));
}

void DebugMenu::Add(const String& path, std::function<bool()> getter, std::function<void(bool)> setter)
{
    Register(path, std::make_shared<BooleanAction>(std::move(getter), std::move(setter)));
}

void DebugMenu::Add(const String& path, std::function<float()> getter, std::function<void(float)> setter, float minimum,
                    float maximum)
{
    Register(path, std::make_shared<FloatAction>(std::move(getter), std::move(setter), minimum, maximum));
}

void DebugMenu::Add(const String& path, float* value, float minimum, float maximum)
{
    Register(path, std::make_shared<FloatAction>(FloatValueActionGetter<float>{value}, FloatValueActionSetter<float>{value},
                                                 minimum, maximum));
}

void DebugMenu::Add(const String& path, float* value)
{
    const float v = *value;
    Add(path, value, v * 0.5f, v + v);
}

void DebugMenu::Add(const String& path, int* value, int minimum, int maximum)
{
    Register(path, std::make_shared<FloatAction>(FloatValueActionGetter<int>{value}, FloatValueActionSetter<int>{value},
                                                 static_cast<float>(minimum), static_cast<float>(maximum)));
}

void DebugMenu::Add(const String& path, std::function<void()> command)
{
    Register(path, std::make_shared<FunctionAction>(std::move(command)));
}

void DebugMenu::Remove(const String& path)
{
    AllocationMetricsLock lock;
    if (ActionList* list = ActionList::GetActionList())
        list->Remove(path);
}

void DebugMenu::Load(const String& path)
{
    if (ActionList* list = ActionList::GetActionList())
        list->Load(path, true);
}

void DebugMenu::AddAutosaveItem(const String& path)
{
    GetAutosaveItems().push_back(path);
}

DebugMenu::AutosaveList& DebugMenu::GetAutosaveItems()
{
    static SystemShutdownSharedPointer<AutosaveList> holder(NewAutosaveList(), "DebugMenu::getAutosaveItems");
    // The debug menu's own list: the menu's registry saves it at the engine's end, after the
    // process context's parts have gone, so it is not one of them. The shutdown pass drops
    // it; a later use starts a new one rather than finding none.
    if (!holder.Get())
        holder.Set(NewAutosaveList());
    return *holder.Get();
}

void DebugMenu::ForEachAutosaveItem(const std::function<void(const String&)>& function)
{
    AutosaveList& items = GetAutosaveItems();
    for (size_t i = 0; i < items.size(); ++i)
        function(items[i]);
}

void DebugMenu::SaveAllAutosaveItems()
{
    ForEachAutosaveItem(SaveAutosaveItem);
}

} // namespace debug
} // namespace zo
