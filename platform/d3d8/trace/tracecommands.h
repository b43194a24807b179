// The commands of a device call trace (docs/trace-format.md): the device calls a trace line can
// make, from the call table (model/calltable.h), and the trace's own commands that fill
// textures and take pictures; the one table that the trace writer writes from and the replayer
// reads by.
#pragma once

#include <string_view>

#include "platform/d3d8/model/calltable.h"

namespace d3d8::trace {

// The trace's own commands: X(command, argument count)
#define OSTREL_D3D8_TRACE_COMMANDS(X) \
    X(FillTexture, kVaryingArgs)      \
    X(LoadTexture, 3)                 \
    X(Snapshot, 1)

// The device calls first, in the call table's order, then the trace's own; a call that no trace
// line makes has a command FindCommand never gives.
#define OSTREL_D3D8_CALL_COMMAND(method, args, traceArgs) method,
#define OSTREL_D3D8_TRACE_COMMAND(command, args) command,
enum class Command {
    OSTREL_D3D8_DEVICE_CALLS(OSTREL_D3D8_CALL_COMMAND) OSTREL_D3D8_TRACE_COMMANDS(OSTREL_D3D8_TRACE_COMMAND)
};
#undef OSTREL_D3D8_CALL_COMMAND
#undef OSTREL_D3D8_TRACE_COMMAND

struct CommandShape {
    Command command;
    std::string_view name;
    int args;  // the argument count; kVaryingArgs when it varies (the handler checks it)
};

#define OSTREL_D3D8_CALL_COMMAND(method, args, traceArgs) {Command::method, #method, traceArgs},
#define OSTREL_D3D8_TRACE_COMMAND(command, args) {Command::command, #command, args},
inline constexpr CommandShape kCommands[] = {
    OSTREL_D3D8_DEVICE_CALLS(OSTREL_D3D8_CALL_COMMAND) OSTREL_D3D8_TRACE_COMMANDS(OSTREL_D3D8_TRACE_COMMAND)};
#undef OSTREL_D3D8_CALL_COMMAND
#undef OSTREL_D3D8_TRACE_COMMAND

// The lines that follow a draw: its indices, and its vertices in the short (position, normal,
// colour, one coordinate set) and the full form.
inline constexpr std::string_view kIndexLine = "i";
inline constexpr std::string_view kBriefVertexLine = "v";
inline constexpr std::string_view kFullVertexLine = "vtx";

constexpr std::string_view CommandName(Command command) { return kCommands[static_cast<int>(command)].name; }

// The command of that name a trace line can give, or null.
constexpr const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& command : kCommands)
        if (command.args != kNoTraceLine && name == command.name) return &command;
    return nullptr;
}

}  // namespace d3d8::trace
