// Windows virtual-key codes for SDL keys. Letters follow the keyboard layout (the key that types
// 'a' is 'A'), everything else the key's position, as Windows does for digits and the rest.
#include <array>

#include "platform/win32/windowstate.h"

namespace windowsystem {
namespace {

struct KeyPair {
    SDL_Scancode scancode;
    WPARAM vk;
};

// Several keys may share one code: both Ctrl keys give VK_CONTROL and keypad Enter gives
// VK_RETURN, so the table cannot be read backwards to find a key.
constexpr KeyPair namedKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},         {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},        {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},           {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},       {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},       {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},      {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},       {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},           {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},  {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},           {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},             {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},         {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},         {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},             {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},                 {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},     {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},       {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},     {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, VK_APPS},      {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},          {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},             {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},          {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_RGUI, VK_RWIN},
};

// Indexed by scancode; runs of keys whose codes follow each other are filled in order.
constexpr std::array<WPARAM, SDL_NUM_SCANCODES> BuildTable() {
    // The braces zero the table, and 0 means "no virtual key": Key in sdlevents.cpp posts nothing
    // for it.
    std::array<WPARAM, SDL_NUM_SCANCODES> table{};
    // Letters by position are the fallback for layouts whose keys type no Latin letter, where
    // VirtualKeyOf's first test fails.
    for (int i = 0; i < 26; ++i) {
        table[SDL_SCANCODE_A + i] = 'A' + i;
    }
    // SDL numbers the digit keys 1 to 9 and then 0, so a run starting at '1' cannot include zero;
    // '0' is set by itself below and keypad 0 in namedKeys.
    for (int i = 0; i < 9; ++i) {
        table[SDL_SCANCODE_1 + i] = '1' + i;
        table[SDL_SCANCODE_KP_1 + i] = VK_NUMPAD0 + 1 + i;
    }
    table[SDL_SCANCODE_0] = '0';
    // SDL's scancodes for F13 to F24 do not follow F12, while the virtual-key codes run on: F13 is
    // VK_F1 + 12.
    for (int i = 0; i < 12; ++i) {
        table[SDL_SCANCODE_F1 + i] = VK_F1 + i;
        table[SDL_SCANCODE_F13 + i] = VK_F1 + 12 + i;
    }
    for (const KeyPair& k : namedKeys) {
        table[k.scancode] = k.vk;
    }
    return table;
}

// Built at compile time, so it is ready before any static initialiser runs.
constexpr std::array<WPARAM, SDL_NUM_SCANCODES> byScancode = BuildTable();

}  // namespace

// The layout's letter wins over the position: on a French keyboard the key in the US Q position
// types 'a', so the result is 'A', where the table would give 'Q'.
WPARAM VirtualKeyOf(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return 'A' + (key.sym - SDLK_a);
    }
    const int scancode = key.scancode;
    // The range check keeps an unexpected scancode from indexing outside the table; it yields 0
    // like an unmapped key.
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? byScancode[scancode] : 0;
}

}  // namespace windowsystem
