#pragma once
// Engine text and its conversions. Engine text (names, keys, paths, display text) is 16-bit
// UTF-16 in korvstl::basic_string<char16_t, zo::StringKorvSTLAllocator>; the platform, the C
// library and the data files speak UTF-8 in 8-bit strings with the default allocator.
//
// Conversions never fail. Characters above U+FFFF travel as surrogate pairs both ways (a
// pair becomes one four-byte UTF-8 sequence); a lone surrogate is written as U+FFFD. Bytes
// that are not well-formed UTF-8 are dropped one at a time, and decoding resumes at the next
// byte, so a malformed byte never takes a valid neighbour with it.

#include "zo/KorvSTLAllocator.h"

#include <cstddef>
#include <string>

namespace zo {

using String = std::basic_string<char16_t, std::char_traits<char16_t>, StringKorvSTLAllocator<char16_t>>;

// Wide text from a NUL-terminated UTF-8 text; null or empty gives an empty string.
String StringFromCString(const char* text);

// Wide text from UTF-8 held in an 8-bit string, its whole length (NULs included).
String StringFromKorvSTLString(const std::string& text);

// UTF-8 form of wide text (embedded NUL units become NUL bytes).
std::string StringToStdString(const String& wide);

// Bytes that StringToStdString produces for the string.
size_t StringGetSizeUTF8(const String& wide);

// Appends the decoded form of length bytes of UTF-8 to wide; length 0 or below appends
// nothing.
void UTF8ToWChar(const char* text, long length, String& wide);

// Appends the UTF-8 form of the units [first, last) to output.
void WcharToUTF8(const char16_t* first, const char16_t* last, std::string& output);

} // namespace zo
