// The engine's contract checks: a failed check reports the expression, the engine source path and
// the line, then stops the program. The handler is replaceable so tests can observe the reports.
#pragma once

using AssertionHandler = void (*)(const char* expression, const char* file, int line);

// Installs `handler` (null restores the default, which prints the report and aborts) and returns
// the handler that was installed before.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

// Returns `holds`; when it is false, first calls the installed handler.
bool CheckAssertion(bool holds, const char* expression, const char* file, int line);

// Evaluates the expression once and yields its truth. Code after a failed check must still not act
// on the bad value, because a replaced handler may return.
#define ENGINE_ASSERT(expression) CheckAssertion(static_cast<bool>(expression), #expression, __FILE__, __LINE__)
