#pragma once
// Regular expressions for the tests, compiled in one place. GCC 12 at -O1 with AddressSanitizer warns, falsely,
// that libstdc++'s regex compiler may copy an uninitialised std::function (GCC bug 105616) in every translation
// unit that compiles a std::regex, and the sanitized build's -Werror turns that into a failed build. Tests compile
// their expressions through Pattern; only Pattern.cpp carries the exception.
#include <regex>
#include <string>

namespace TestSupport {

std::regex Pattern(const std::string& expression); // ECMAScript, as std::regex's default

} // namespace TestSupport
