#pragma once
// Choice items: a value shown by the label of its choice, set by choosing one of a list of
// labelled values. DebugMenu::AddChoice registers one and returns it; the caller then adds
// the choices in display order:
//     zo::debug::DebugMenu::AddChoice<bool>(u"Debug Options/Career/Return to menu", get, set)
//         ->Add(u"Yes", true);

#include "zo/KorvSTL.h"
#include "zo/debug/DebugMenu.h"
#include "zo/debug/IAction.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace zo {
namespace debug {

class ChoiceActionBase : public IAction
{
public:
    struct Choice
    {
        String label;
        std::function<void()> select; // sets the item to this choice's value
    };

    const korvstl::vector<Choice>& GetChoices() const { return m_Choices; }

protected:
    korvstl::vector<Choice> m_Choices; // in the order added, duplicates kept
};

// The order of a choice item's values; a value type with another order specialises it.
template <class T>
struct ChoiceOrder
{
    bool operator()(const T& a, const T& b) const { return a < b; }
};

template <class T>
class ChoiceAction : public ChoiceActionBase
{
public:
    ChoiceAction(std::function<T()> getter, std::function<void(const T&)> setter)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter))
    {
    }

    // Adds one choice. A value or label already there keeps its first label or value in the
    // lookups, but the choice list takes the duplicate.
    ChoiceAction& Add(const String& label, const T& value)
    {
        Insert(m_LabelOf, value, label, ChoiceOrder<T>());
        Insert(m_ValueOf, label, value, std::less<String>());
        // The item owns its choices, so a choice never outlives the item it points back to.
        m_Choices.push_back(Choice{label, [this, value] { InterfaceSetter(value); }});
        return *this;
    }

    // The label of value's choice; "?" without one.
    String GetLabel(const T& value) const
    {
        auto it = std::lower_bound(m_LabelOf.begin(), m_LabelOf.end(), value,
                                   [](const auto& entry, const T& v) { return ChoiceOrder<T>()(entry.first, v); });
        if (it == m_LabelOf.end() || ChoiceOrder<T>()(value, it->first))
            return u"?";
        return it->second;
    }

    String GetAnnotation() override { return GetLabel(m_Variable ? *m_Variable : m_Getter()); }
    void OnAction() override {}

    void InterfaceSetter(const T& value)
    {
        if (m_Setter)
            m_Setter(value);
        else if (m_Variable)
            *m_Variable = value;
    }

private:
    template <class K, class V, class Order>
    static void Insert(korvstl::vector<std::pair<K, V>>& map, const K& key, const V& value, Order order)
    {
        auto it = std::lower_bound(map.begin(), map.end(), key,
                                   [&order](const auto& entry, const K& k) { return order(entry.first, k); });
        if (it != map.end() && !order(key, it->first))
            return;
        map.insert(it, std::make_pair(key, value));
    }

    T* m_Variable = nullptr; // stands in for the getter (and a missing setter) when set
    std::function<T()> m_Getter;
    std::function<void(const T&)> m_Setter;
    korvstl::vector<std::pair<T, String>> m_LabelOf; // sorted by ChoiceOrder
    korvstl::vector<std::pair<String, T>> m_ValueOf; // sorted by label
};

template <class T>
ChoiceActionRef<T> DebugMenu::AddChoice(const String& path, std::function<T()> getter, std::function<void(const T&)> setter)
{
    auto item = std::make_shared<ChoiceAction<T>>(std::move(getter), std::move(setter));
    Register(path, item);
    return item;
}

} // namespace debug
} // namespace zo
