#include "zo/debug/Actions.h"

#include "zo/serialization/Handles.h"

#include <KorvStdC/Sprintf.h>

#include <cmath>
#include <limits>

namespace zo {
namespace debug {

const String BooleanAction::trueAnnotation(u"\u2714");
const String BooleanAction::falseAnnotation(u"\u2718");
const String BooleanValueAction::trueAnnotation(u"\u2714");
const String BooleanValueAction::falseAnnotation(u"\u2718");

// The stored-value rules of the items are the object handle's typed access: a readable field
// replaces the current value, which is written back either way; writing into an object without
// struct keeps a numeric field of that name and otherwise adds one of the item's own type,
// while an object with a struct keeps its declared type.

String BooleanAction::GetAnnotation()
{
    return m_Getter() ? trueAnnotation : falseAnnotation;
}

void BooleanAction::OnAction()
{
    const bool value = m_Getter();
    m_Setter(!value);
}

void BooleanAction::Deserialize(const serialization::Object& object, const String& name)
{
    if (!object.IsValid())
        return;
    m_Setter(object.Get<bool>(name, m_Getter()));
}

void BooleanAction::Serialize(serialization::Object& object, const String& name)
{
    object.Set<bool>(name, m_Getter());
}

String BooleanValueAction::GetAnnotation()
{
    return *m_Value ? trueAnnotation : falseAnnotation;
}

void BooleanValueAction::Deserialize(const serialization::Object& object, const String& name)
{
    if (!object.IsValid())
        return;
    *m_Value = object.Get<bool>(name, *m_Value);
}

void BooleanValueAction::Serialize(serialization::Object& object, const String& name)
{
    object.Set<bool>(name, *m_Value);
}

String FloatAction::GetAnnotation()
{
    char16_t text[64];
    Korv::StdC::Snprintf(text, sizeof text / sizeof text[0], u"%0.2f", static_cast<double>(m_Getter()));
    return String(text);
}

void FloatAction::Deserialize(const serialization::Object& object, const String& name)
{
    if (!object.IsValid())
        return;
    m_Setter(object.Get<float>(name, m_Getter()));
}

void FloatAction::Serialize(serialization::Object& object, const String& name)
{
    object.Set<float>(name, m_Getter());
}

int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace debug
} // namespace zo
