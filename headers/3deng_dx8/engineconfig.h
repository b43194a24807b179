// The settings record read from the configuration file, and the exception with which every
// failure of engine start-up is reported.
#pragma once

#include <cstdint>
#include <string>

enum DontCareFlags : std::uint16_t {
    DontCareBitsPerPixel = 0x01,
    DontCareRefresh = 0x02,
    DontCareAlpha = 0x04,
    DontCareZBufferDepth = 0x08,
    DontCareTnL = 0x10,
    DontCareFlipChain = 0x20,
    DontCareAntialiasing = 0x40,
    DontCareVSync = 0x80,
};

struct EngineConfig {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t refreshRate = 0;
    bool requireAlpha = false;
    std::int32_t zBufferDepth = 0;
    std::int32_t deviceType = 0;  // 1 = D3DDEVTYPE_HAL, 2 = D3DDEVTYPE_REF, 0 = not given
    bool hardwareVertexProcessing = false;
    bool fullscreen = false;
    bool antialiasing = false;
    bool antialiasingBestQuality = false;
    bool vsync = false;
    std::int32_t backBufferCount = 0;
    std::uint16_t dontCare = 0;
    // "texturefilter = bilinear": the default texture filters (bilinear, with mip levels) reach
    // every stage of the device. Without it they reach none, and textures are point-sampled.
    bool bilinearFiltering = false;
};

class EngineInitException {
public:
    explicit EngineInitException(std::string reason_) : reason(std::move(reason_)) {}
    virtual ~EngineInitException() = default;
    // The fixed prefix followed by the reason.
    virtual std::string FullMessage() const;

    std::string reason;
};

// Reads a "key = value" configuration file. Throws EngineInitException("Could not open
// configuration file") when the file cannot be opened; nothing else in it is an error.
EngineConfig ReadConfiguration(const std::string& fileName);

// The value part of one configuration line (without its line end).
std::string ExtractValue(const std::string& line);

// Applies one configuration line (without its line end) to `config`.
void ApplyConfigurationLine(const std::string& line, EngineConfig& config);
