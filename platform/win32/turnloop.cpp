/*
 * Repeats the callback until it returns false; an unset code stays 0.
 */
#include "platform/win32/turnloop.h"

int RunTurnLoop(LoopTurn turn, void* context) {
    int exitCode = 0;
    while (turn(context, &exitCode)) {
    }
    return exitCode;
}
