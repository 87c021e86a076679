#pragma once
// The menu items that bind one value or command: on/off items over getter and setter
// functions or over a bool variable, the number item, and the command item. The facade
// (zo::debug::DebugMenu) makes them. None locks: each runs on the thread that calls it, and
// getters and setters touch the bound values unsynchronised.
//
// Calling a function that was never set throws std::bad_function_call; the facade's variable
// forms always set both.

#include "zo/debug/IAction.h"

#include <functional>

namespace zo {
namespace debug {

// On/off over a getter and a setter.
class BooleanAction : public IAction
{
public:
    BooleanAction(std::function<bool()> getter, std::function<void(bool)> setter)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter))
    {
    }

    // U+2714 (heavy check mark) when true, U+2718 (heavy ballot X) when false.
    static const String trueAnnotation;
    static const String falseAnnotation;

    String GetAnnotation() override;
    // Sets the negation of the current value; the getter is checked first, so nothing
    // changes when it is missing.
    void OnAction() override;
    // A stored bool field (any numeric field, non-zero is true) replaces the current value,
    // which is then written back through the setter, stored or not.
    void Deserialize(const serialization::Object& object, const String& name) override;
    // Into a field of an object without struct: bool unless a numeric field is already there.
    void Serialize(serialization::Object& object, const String& name) override;

private:
    std::function<bool()> m_Getter;
    std::function<void(bool)> m_Setter;
};

// On/off over a bool variable that outlives the item.
class BooleanValueAction : public IAction
{
public:
    explicit BooleanValueAction(bool* value) : m_Value(value), m_InitialValue(*value) {}

    static const String trueAnnotation;
    static const String falseAnnotation;

    String GetAnnotation() override;
    void OnAction() override { *m_Value = !*m_Value; }
    void Deserialize(const serialization::Object& object, const String& name) override;
    void Serialize(serialization::Object& object, const String& name) override;

private:
    bool* m_Value;
    bool m_InitialValue; // the value at registration, kept for a front end
};

// A number over a getter and a setter, with the range a slider would offer. Nothing here
// holds the value to the range.
class FloatAction : public IAction
{
public:
    FloatAction(std::function<float()> getter, std::function<void(float)> setter, float minimum, float maximum)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Minimum(minimum), m_Maximum(maximum)
    {
    }

    // The value with two decimals: 0.5 shows as "0.50".
    String GetAnnotation() override;
    // The value changes only through the setter.
    void OnAction() override {}
    // As BooleanAction, with float fields (float unless a numeric field is already there).
    void Deserialize(const serialization::Object& object, const String& name) override;
    void Serialize(serialization::Object& object, const String& name) override;

    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }
    float GetValue() const { return m_Getter(); }
    void SetValue(float value) { m_Setter(value); }

private:
    std::function<float()> m_Getter;
    std::function<void(float)> m_Setter;
    float m_Minimum;
    float m_Maximum;
};

// A command.
class FunctionAction : public IAction
{
public:
    explicit FunctionAction(std::function<void()> command) : m_Command(std::move(command)) {}

    String GetAnnotation() override { return String(); }
    void OnAction() override { m_Command(); }

private:
    std::function<void()> m_Command;
};

// The getter and setter that bind a FloatAction to a float or an int variable.
template <class T>
struct FloatValueActionGetter
{
    T* value;
    float operator()() const { return static_cast<float>(*value); }
};

template <class T>
struct FloatValueActionSetter
{
    T* value;
    void operator()(float v) const { *value = v; }
};

// A number item's value as an int, truncated toward zero. Values outside the int range (a
// stored value is file data, a value set on the command line is typed in) stop at its ends,
// and NaN gives 0, where a plain conversion would be undefined.
int TruncateToInt(float value);

template <>
struct FloatValueActionSetter<int>
{
    int* value;
    void operator()(float v) const { *value = TruncateToInt(v); }
};

} // namespace debug
} // namespace zo
