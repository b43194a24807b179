// Default assertion report: one line on standard error, then abort.
#include "headers/3deng_dx8/engineassert.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps one process-wide handler for failed checks. CheckAssertion calls it and still returns the
// failed result, so callers carry on if a replaced handler returns. The pointer is never null,
// because installing null puts ReportAndAbort back.
void ReportAndAbort(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::abort();
}

AssertionHandler currentHandler = ReportAndAbort;

}  // namespace

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
    const AssertionHandler previous = currentHandler;
    currentHandler = handler ? handler : ReportAndAbort;
    return previous;
}

bool CheckAssertion(bool holds, const char* expression, const char* file, int line) {
    if (!holds) currentHandler(expression, file, line);
    return holds;
}
