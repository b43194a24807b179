// The program's main loop as the platform runs it: `turn` again and again until it returns false,
// having set the exit code. Natively the turns run back to back on the calling thread and the call
// returns the code. In the browser the page owns the thread: one turn per animation frame, the
// call never returns, and the program exits with the code.
#pragma once

using LoopTurn = bool (*)(void* context, int* exitCode);

int RunTurnLoop(LoopTurn turn, void* context);
