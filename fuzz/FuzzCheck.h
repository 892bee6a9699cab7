#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

// Says which rule broke before libFuzzer records the input.
inline void check(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

} // namespace fuzzcheck

#define require(condition) ::fuzzcheck::check((condition), #condition)
