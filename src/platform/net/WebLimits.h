#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// Bounds of one network call. The defaults are the program's; tests shorten them so that a slow or oversized
// answer fails quickly.
struct WebLimits
{
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000}; // the whole call, redirects included
    std::size_t bodyCap = 8 * 1024 * 1024;         // a larger body is a failed read
    long maxRedirects = 5;
    std::string caFile; // empty: the system's certificate store; tests name their own authority
};
