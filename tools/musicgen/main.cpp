// musicgen OUTPUT.XM: composes the show's soundtrack and writes it as an XM module.
#include <cstdio>
#include <fstream>

#include "tools/musicgen/composition.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.XM\n", argv[0]);
        return 2;
    }
    try {
        std::vector<std::uint8_t> bytes = musicgen::WriteXm(musicgen::ComposeShowSong());
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "musicgen: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const musicgen::XmFormatError& error) {
        std::fprintf(stderr, "musicgen: the song does not fit the XM format: %s\n", error.what());
        return 1;
    }
    return 0;
}
