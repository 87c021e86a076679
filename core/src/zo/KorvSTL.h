/*
 * Names the standard containers through alias templates that take the allocator as a template and
 * apply it to the element type themselves. A caller therefore writes the bare allocator name, or
 * none for the default.
 */
#pragma once
// The engine's containers: the standard containers over the engine's tagged allocators.
// korvstl::basic_string<char16_t, zo::StringKorvSTLAllocator> is the engine's wide text.

#include "zo/KorvSTLAllocator.h"

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvstl {

template <class T, template <class> class Allocator = zo::KorvSTLAllocator>
using vector = std::vector<T, Allocator<T>>;

template <class T, template <class> class Allocator = zo::KorvSTLAllocator>
using deque = std::deque<T, Allocator<T>>;

template <class T, template <class> class Allocator = zo::KorvSTLAllocator>
using list = std::list<T, Allocator<T>>;

template <class Char, template <class> class Allocator = zo::KorvSTLAllocator>
using basic_string = std::basic_string<Char, std::char_traits<Char>, Allocator<Char>>;

// The allocator is applied to the pair with a const key, because the standard requires its
// value_type to equal the map's element type.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>,
          template <class> class Allocator = zo::KorvSTLAllocator>
using hash_map = std::unordered_map<Key, Value, Hash, Equal, Allocator<std::pair<const Key, Value>>>;

} // namespace korvstl
