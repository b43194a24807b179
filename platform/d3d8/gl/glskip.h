// Internal to the backend: whether this thread's frames skip their pixel work
// (SetGLPixelWorkSkipped).
#pragma once

namespace gl {

bool PixelWorkSkipped();

}  // namespace gl
