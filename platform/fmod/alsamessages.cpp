// alsa-lib's error handler is process-wide; SDL loads the same alsa-lib, so the handler set here
// is the one SDL's calls report through.
#include "platform/fmod/alsamessages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef OSTREL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace music {

namespace {

std::mutex collectedMutex;
std::string collected;

#ifdef OSTREL_HAVE_ALSA
// The same text alsa-lib's own handler prints.
void Collect(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char message[1024];
    std::snprintf(message, sizeof message, "ALSA lib %s:%d:(%s) %s%s%s\n", file, line, function, text,
                  error ? ": " : "", error ? snd_strerror(error) : "");
    std::lock_guard<std::mutex> lock(collectedMutex);
    collected += message;
}
#endif

}  // namespace

AlsaMessageCatcher::AlsaMessageCatcher() {
    {
        std::lock_guard<std::mutex> lock(collectedMutex);
        collected.clear();
    }
#ifdef OSTREL_HAVE_ALSA
    snd_lib_error_set_handler(Collect);
#endif
}

AlsaMessageCatcher::~AlsaMessageCatcher() {
#ifdef OSTREL_HAVE_ALSA
    // Back to alsa-lib's default: later messages (an underrun, say) are printed as they come.
    snd_lib_error_set_handler(nullptr);
#endif
}

std::string AlsaMessageCatcher::Messages() const {
    std::lock_guard<std::mutex> lock(collectedMutex);
    return collected;
}

bool HasSoundCard() {
#ifdef OSTREL_HAVE_ALSA
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
#else
    return false;
#endif
}

}  // namespace music
