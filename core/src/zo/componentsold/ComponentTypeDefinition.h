#pragma once
// Defines a component class's type, its creation and its loading in one line of the class's
// source file, beside the ZO_COMPONENT(Class) line of its declaration:
//
//   ZO_COMPONENT_TYPE(BrakelightComponent, UpdateComponent, {.loads = true});
//
// The type is named after the class (the struct name of its records in scene and prefab
// files) and its parent is the base class's type. The rules, all optional, in this order:
//   .name       the records' struct name, where it is not the class's;
//   .creatable  false for a class no file makes (a base, a class built with arguments): its
//               type has no create function;
//   .loads      true when a record fills a new component: the type calls the component's
//               LoadData(lookup, record), the override of its own class or the nearest base
//               class that has one; an override that extends its base's calls the base's
//               LoadData first.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/DeserializeWithLoadData.h"

#include <type_traits>

namespace zo {
namespace componentsold {

struct ComponentRules
{
    const char16_t* name = nullptr;
    bool creatable = true;
    bool loads = false;
};

namespace definition {

template <class T>
component_ptr<Component> Create()
{
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return component_ptr<Component>(new T());
    else
        return {};
}

} // namespace definition
} // namespace componentsold
} // namespace zo

// A creatable class must have a public default constructor: the type makes one for each record
// of a file.
#define ZO_COMPONENT_TYPE(Class, Base, ...)                                                                            \
    const ::zo::componentsold::ComponentType& Class::Type()                                                            \
    {                                                                                                                  \
        static constexpr ::zo::componentsold::ComponentRules kRules __VA_ARGS__;                                       \
        static_assert(!kRules.creatable || (std::is_default_constructible_v<Class> && !std::is_abstract_v<Class>),     \
                      #Class " is creatable but has no public default constructor");                                   \
        static const ::zo::componentsold::ComponentType type(                                                          \
            kRules.name ? kRules.name : u"" #Class, &Base::Type(), kRules.creatable ? &Class::Create : nullptr,        \
            kRules.loads ? &::zo::componentsold::DeserializeWithLoadData<Class> : nullptr, false);                     \
        return type;                                                                                                   \
    }                                                                                                                  \
    ::zo::componentsold::component_ptr<::zo::componentsold::Component> Class::Create()                                 \
    {                                                                                                                  \
        return ::zo::componentsold::definition::Create<Class>();                                                       \
    }                                                                                                                  \
    const ::zo::componentsold::ComponentType& Class::GetType() const                                                   \
    {                                                                                                                  \
        return Type();                                                                                                 \
    }                                                                                                                  \
    static_assert(true, "a ZO_COMPONENT_TYPE line ends with a semicolon")
