// Between the program's own texts (code page 936, the ANSI code page it runs under) and the
// system's UTF-16 names: a path reaches the system in UTF-16 whatever its characters.
#pragma once
#include <string>

namespace kestrune {

// ANSI (code page 936) bytes as UTF-16.
std::wstring widen(const std::string& ansi);

// UTF-16 as ANSI bytes; `exact` (when given) says whether every character had its own
// bytes there (a name with Korean or emoji in it has not: those become "?").
std::string narrow(const std::wstring& wide, bool* exact = nullptr);

}  // namespace kestrune
