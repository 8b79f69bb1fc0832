// The exception Pattern.h explains; it has to precede the library headers, where the warning is reported.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "tests/support/Pattern.h"

namespace TestSupport {

std::regex Pattern(const std::string& expression) { return std::regex(expression); }

} // namespace TestSupport
