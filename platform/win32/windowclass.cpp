// Window classes, the module handle and the two stock resources the program asks for.
#include <strings.h>

#include <memory>
#include <vector>

#include "platform/win32/windowqueue.h"

// A stock icon or cursor: only its resource number is known.
struct HICON__ {
    WORD resource;
};

namespace windowsystem {
namespace {

constexpr WORD StockApplicationIcon = 32512;
constexpr WORD StockArrowCursor = 32512;
HICON__ applicationIcon{StockApplicationIcon};
HICON__ arrowCursor{StockArrowCursor};

std::vector<std::unique_ptr<WindowClass>> classes;
ATOM nextAtom = 0xC000;

// A resource given by number (MAKEINTRESOURCE) rather than by name.
bool IsResourceNumber(LPCSTR name, WORD number) { return reinterpret_cast<UINT_PTR>(name) == number; }

}  // namespace

const WindowClass* FindClass(LPCSTR name) {
    if (!name) {
        return nullptr;
    }
    for (const auto& c : classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace windowsystem

using namespace windowsystem;

// The program is a single module; no other module is ever loaded.
HMODULE GetModuleHandle(LPCSTR moduleName) {
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x400000));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR iconName) {
    return !instance && IsResourceNumber(iconName, StockApplicationIcon) ? &applicationIcon : nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
    return !instance && IsResourceNumber(cursorName, StockArrowCursor) ? &arrowCursor : nullptr;
}

ATOM RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        FindClass(windowClass->lpszClassName)) {
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = windowClass->lpszClassName;
    c->style = windowClass->style;
    c->proc = windowClass->lpfnWndProc;
    classes.push_back(std::move(c));
    return nextAtom++;
}
