// Entry points of the OpenGL 4.5 core backend of the Direct3D 8 stand-in: the limits the
// Direct3D object reports as caps, and device creation. Everything GL stays behind this header.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/model/caps.h"

// Limits of the GL implementation for the given device type (HAL or REF); false if no context
// can be made.
bool QueryGLDeviceLimits(D3DDEVTYPE type, d3d8::DeviceLimits* limits);

// Creates a device drawing with OpenGL: offscreen when there is no window or SDL runs its
// offscreen video driver, into the window's client area otherwise. REF runs on Mesa's software
// rasteriser.
HRESULT CreateGLDevice(IDirect3D8* owner, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

// Chooses the GL profile later devices of this process are created on, as the environment
// variable OSTREL_GL does (which this sets): "desktop" (OpenGL 4.5 core, the default) or "es3"
// (OpenGL ES 3.0, as WebGL2 offers it). False, changing nothing, for any other name.
bool ChooseGLProfile(const char* name);

// While on, the GL devices of this thread rasterise nothing: draws, clears and presents keep
// every state and resource as they would but write no pixel. A capture that wants a late frame
// runs the frames before it this way, since nothing the show computes depends on pixels.
void SetGLPixelWorkSkipped(bool skipped);
