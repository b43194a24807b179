// Splits work on a noise field or image between threads. Each element is computed by exactly
// one part from the same inputs, so results never depend on the number of parts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Runs body(part, begin, end) over [0, total) cut into `parts` contiguous pieces, each on a thread
// of its own (the calling thread takes part 0).
template <class Body>
void RunInParts(int parts, std::ptrdiff_t total, const Body& body) {
    parts = static_cast<int>(std::clamp<std::ptrdiff_t>(parts, 1, std::max<std::ptrdiff_t>(total, 1)));
#ifdef __EMSCRIPTEN__
    // The browser build has no threads (a page needs cross-origin isolation for them): the same
    // parts run one after another.
    for (int p = 0; p < parts; ++p) body(p, total * p / parts, total * (p + 1) / parts);
    return;
#endif
    std::vector<std::thread> helpers;
    for (int p = 1; p < parts; ++p)
        helpers.emplace_back([&body, p, parts, total] { body(p, total * p / parts, total * (p + 1) / parts); });
    body(0, 0, total / parts);
    for (std::thread& helper : helpers) helper.join();
}
