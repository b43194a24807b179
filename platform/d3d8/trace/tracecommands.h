// The commands of a device call trace (docs/trace-format.md): their names and argument counts,
// the one table that the trace writer writes from and the replayer reads by.
#pragma once

#include <string_view>

namespace d3d8::trace {

enum class Command {
    SetRenderState,
    SetTextureStageState,
    SetTransform,
    SetLight,
    LightEnable,
    SetMaterial,
    CreateTexture,
    FillTexture,
    LoadTexture,
    SetTexture,
    SetVertexShader,
    SetViewport,
    DrawPrimitiveUP,
    DrawIndexedPrimitiveUP,
    Clear,
    BeginScene,
    EndScene,
    SetRenderTarget,
    Present,
    Snapshot,
};

struct CommandShape {
    Command command;
    const char* name;
    int args;  // the argument count; -1 when it varies (the handler checks it)
};

inline constexpr CommandShape kCommands[] = {
    {Command::SetRenderState, "SetRenderState", 2},
    {Command::SetTextureStageState, "SetTextureStageState", 3},
    {Command::SetTransform, "SetTransform", 17},
    {Command::SetLight, "SetLight", 27},
    {Command::LightEnable, "LightEnable", 2},
    {Command::SetMaterial, "SetMaterial", 17},
    {Command::CreateTexture, "CreateTexture", 7},
    {Command::FillTexture, "FillTexture", -1},
    {Command::LoadTexture, "LoadTexture", 3},
    {Command::SetTexture, "SetTexture", 2},
    {Command::SetVertexShader, "SetVertexShader", 1},
    {Command::SetViewport, "SetViewport", 6},
    {Command::DrawPrimitiveUP, "DrawPrimitiveUP", 2},
    {Command::DrawIndexedPrimitiveUP, "DrawIndexedPrimitiveUP", 3},
    {Command::Clear, "Clear", 4},
    {Command::BeginScene, "BeginScene", 0},
    {Command::EndScene, "EndScene", 0},
    {Command::SetRenderTarget, "SetRenderTarget", 1},
    {Command::Present, "Present", 0},
    {Command::Snapshot, "Snapshot", 1},
};

// The lines that follow a draw: its indices, and its vertices in the short (position, normal,
// colour, one coordinate set) and the full form.
inline constexpr std::string_view kIndexLine = "i";
inline constexpr std::string_view kBriefVertexLine = "v";
inline constexpr std::string_view kFullVertexLine = "vtx";

constexpr const char* CommandName(Command command) { return kCommands[static_cast<int>(command)].name; }

// The command of that name, or null.
constexpr const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

// The table is in the enum's order, so CommandName can index it.
constexpr bool TableInEnumOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kCommands)); ++i)
        if (static_cast<int>(kCommands[i].command) != i) return false;
    return true;
}
static_assert(TableInEnumOrder());

}  // namespace d3d8::trace
