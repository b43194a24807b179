// Profile names and the environment variable that chooses one.
#include "platform/d3d8/gl/glprofile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gl {

// Matches exactly, including case, and leaves *profile untouched on failure.
// ProfileFromEnvironment relies on that to keep its desktop default.
bool ParseProfile(const char* text, Profile* profile) {
    if (text == nullptr) return false;
    if (std::strcmp(text, "desktop") == 0) {
        *profile = Profile::Desktop;
        return true;
    }
    if (std::strcmp(text, "es3") == 0) {
        *profile = Profile::Es3;
        return true;
    }
    return false;
}

Profile ProfileFromEnvironment() {
    const char* value = std::getenv("OSTREL_GL");
    Profile profile = Profile::Desktop;
    // Unset and empty both mean desktop without a message; "ES3" fails the match and is reported.
    if (value != nullptr && *value != '\0' && !ParseProfile(value, &profile)) {
        static bool reported = false;
        // Static, so the message appears once however many contexts are created.
        if (!reported) {
            std::fprintf(stderr, "OSTREL_GL=%s is neither \"desktop\" nor \"es3\": using desktop OpenGL\n", value);
            reported = true;
        }
    }
    return profile;
}

// Returns the spellings ParseProfile accepts.
const char* ProfileName(Profile profile) {
    return profile == Profile::Es3 ? "es3" : "desktop";
}

}  // namespace gl
