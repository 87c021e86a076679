#pragma once
// A bound member callback: an object and one of its member functions, called as a function.
// Empty when nothing is bound. Copies call the same member on the same object; the object is
// not owned, so a delegate must not outlive it.

#include <cstring>
#include <type_traits>

namespace fastdelegate {

template <class Signature>
class FastDelegate;

template <class R, class... Args>
class FastDelegate<R(Args...)>
{
public:
    FastDelegate() = default;

    template <class X, class Y>
    FastDelegate(Y* object, R (X::*method)(Args...))
    {
        bind<X>(static_cast<X*>(object), method);
    }
    template <class X, class Y>
    FastDelegate(const Y* object, R (X::*method)(Args...) const)
    {
        bind<const X>(static_cast<const X*>(object), method);
    }

    bool empty() const { return m_invoke == nullptr; }
    explicit operator bool() const { return !empty(); }
    void clear() { *this = FastDelegate(); }

    R operator()(Args... args) const { return m_invoke(m_object, m_method, static_cast<Args&&>(args)...); }

    bool operator==(const FastDelegate& other) const
    {
        return m_object == other.m_object && m_invoke == other.m_invoke &&
               std::memcmp(m_method, other.m_method, sizeof m_method) == 0;
    }

private:
    // Member function pointers are at most two words on the platforms this builds for.
    struct Any
    {
        void method();
    };
    using Storage = unsigned char[sizeof(void (Any::*)())];
    using Invoker = R (*)(void* object, const Storage& method, Args&&... args);

    template <class X, class Method>
    void bind(X* object, Method method)
    {
        static_assert(sizeof(Method) <= sizeof(Storage), "member function pointer too large");
        m_object = const_cast<std::remove_const_t<X>*>(object);
        std::memcpy(m_method, &method, sizeof(Method));
        m_invoke = [](void* target, const Storage& stored, Args&&... args) -> R {
            Method call;
            std::memcpy(&call, stored, sizeof(Method));
            return (static_cast<X*>(target)->*call)(static_cast<Args&&>(args)...);
        };
    }

    void* m_object = nullptr;
    Storage m_method = {};
    Invoker m_invoke = nullptr;
};

template <class X, class Y, class R, class... Args>
FastDelegate<R(Args...)> MakeDelegate(Y* object, R (X::*method)(Args...))
{
    return FastDelegate<R(Args...)>(object, method);
}

} // namespace fastdelegate
