#pragma once
// What the build's table generators (tweaksgen, tipsgen) share: the words of a table's rows,
// the checks of what may go into generated C++ as it stands, and the files they read and
// write (an output is written only when it changes, so an unchanged table rebuilds nothing).

#include <string>
#include <vector>

namespace tablegen {

// Without its leading and trailing blanks, tabs and carriage returns.
std::string Trim(const std::string& text);
// The parts between the separators, each trimmed; a trailing separator ends an empty part.
std::vector<std::string> Split(const std::string& text, char separator);
// A C++ identifier: a letter or '_', then letters, digits and '_'.
bool IsIdentifier(const std::string& text);
// Plain printable ASCII without quotes or backslashes: it goes into a string literal as is.
bool IsLiteralText(const std::string& text);
// A whole decimal number a float can hold (no hexadecimal, infinity or NaN).
bool IsFloat(const std::string& text);
// A float literal of such a number: "0.8f", "6.0f".
std::string FloatLiteral(const std::string& text);

bool ReadFile(const char* path, std::string& text);
bool WriteIfChanged(const char* path, const std::string& text);

} // namespace tablegen
