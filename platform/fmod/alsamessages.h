// alsa-lib, which SDL's ALSA output uses, writes each step of a failed device open to standard
// error: on a machine without a sound card that is eight lines before the show starts. These
// calls hold those messages back while SDL opens the device, so the sound output can say in one
// line what happened, and show alsa-lib's own account only where it explains a real fault.
#pragma once

#include <string>

namespace music {

// While an object lives, alsa-lib's messages from any thread are collected instead of printed.
class AlsaMessageCatcher {
public:
    AlsaMessageCatcher();
    ~AlsaMessageCatcher();
    AlsaMessageCatcher(const AlsaMessageCatcher&) = delete;
    AlsaMessageCatcher& operator=(const AlsaMessageCatcher&) = delete;

    // What alsa-lib reported so far, one message a line, as it would have printed it.
    std::string Messages() const;
};

// True when the system has at least one sound card (false where ALSA is not built in).
bool HasSoundCard();

}  // namespace music
