// The recorder's backend: keeps the pixels of the surfaces the model leaves to a backend (back
// buffers, depth-stencil, render-target textures) in memory, fills colour clears into them,
// keeps the presented image, and copies what each draw reads for the call log. It rasterises
// nothing.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "platform/d3d8/model/devicebackend.h"

namespace d3d8 {

class RecorderBackend final : public DeviceBackend {
public:
    HRESULT Draw(const DeviceState& state, const DrawDescription& draw) override;
    HRESULT Clear(const DeviceState& state, const ClearDescription& clear) override;
    HRESULT Present(const DeviceState& state, const PresentDescription& present) override;
    void ResourceDestroyed(std::uint64_t id) override;
    HRESULT LockSurface(ModelSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockSurface(ModelSurface& surface) override { return D3D_OK; }
    HRESULT ReadSurface(ModelSurface& surface, picture::ArgbImage* image) override;
    HRESULT ReadPresented(picture::ArgbImage* image) override;

    UINT PresentCount() const { return presents_; }

private:
    std::vector<BYTE>& Pixels(const ModelSurface& surface);

    // Keyed by (surface id, level).
    std::map<std::pair<std::uint64_t, UINT>, std::vector<BYTE>> pixels_;
    std::optional<picture::ArgbImage> presented_;
    UINT presents_ = 0;
};

}  // namespace d3d8
