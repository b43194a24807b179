// The two kinds of GL context the backend runs on: desktop OpenGL 4.5 core, or OpenGL ES 3.0
// limited to what WebGL2 also offers. Chosen once per context, by OSTREL_GL when it is created.
#pragma once

namespace gl {

enum class Profile { Desktop, Es3 };

// "desktop" or "es3"; false for anything else.
bool ParseProfile(const char* text, Profile* profile);
// OSTREL_GL when set to a valid name, desktop otherwise (an invalid value is reported once).
Profile ProfileFromEnvironment();
const char* ProfileName(Profile profile);

}  // namespace gl
