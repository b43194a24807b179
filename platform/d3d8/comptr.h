// Owning pointer for the stand-in's reference-counted objects: Release instead of delete.
#pragma once

#include <memory>

#include "platform/d3d8/d3d8.h"

struct ComRelease {
    void operator()(IDirect3DUnknown8* object) const {
        if (object) object->Release();
    }
};

template <class T>
using ComPtr = std::unique_ptr<T, ComRelease>;
