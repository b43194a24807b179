// A recorder device for the device-model tests; checks at the end that every reference the test
// took was given back (the device's count returns to zero).
#pragma once

#include <gtest/gtest.h>

#include "platform/d3d8/comptr.h"
#include "platform/d3d8/model/failure.h"
#include "platform/d3d8/record/recordingdevice.h"

// A call's result and the reason the device noted when it refused the call.
struct Outcome {
    HRESULT result;
    d3d8::Failure reason;
};
inline Outcome Of(HRESULT result) { return {result, FAILED(result) ? d3d8::LastFailure() : d3d8::Failure::None}; }

// Expects the call to have been refused for `reason`.
inline ::testing::AssertionResult RefusedFor(const Outcome& outcome, d3d8::Failure reason) {
    if (outcome.result == D3DERR_INVALIDCALL && outcome.reason == reason) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result 0x" << std::hex << outcome.result << ", reason \""
                                         << d3d8::FailureText(outcome.reason) << "\", expected \""
                                         << d3d8::FailureText(reason) << "\"";
}

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        D3DPRESENT_PARAMETERS p = d3d8::WindowedPresentParameters(320, 240, true);
        ASSERT_EQ(d3d8::CreateRecordingDevice(&p, &device), D3D_OK);
    }
    void TearDown() override {
        if (device) {
            EXPECT_EQ(device->Release(), 0u) << "a test kept a reference";
        }
    }

    ComPtr<IDirect3DTexture8> MakeTexture(UINT w, UINT h, UINT levels, D3DFORMAT format = D3DFMT_A8R8G8B8,
                                          D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, levels, usage, format, pool, &texture), D3D_OK);
        return ComPtr<IDirect3DTexture8>(texture);
    }

    d3d8::RecordingDevice* device = nullptr;
};
