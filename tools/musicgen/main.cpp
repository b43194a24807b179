// musicgen OUTPUT.XM: composes the show's soundtrack and writes it as an XM module.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/cli/commandline.h"
#include "tools/musicgen/composition.h"

// Builds the whole module in memory before opening the output, so a song that cannot be encoded
// leaves an existing file untouched. Exit status is 0 only after a successful flush.
int main(int argc, char** argv) {
    std::string output;
    CLI::App app("Composes the show's soundtrack and writes it as an XM module.", "musicgen");
    app.add_option("OUTPUT.XM", output, "the module file to write")->required();
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    try {
        std::vector<std::uint8_t> bytes = musicgen::WriteXm(musicgen::ComposeShowSong());
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Streams fail silently here, so this one test covers the open, the write and the flush:
        // an earlier failure leaves the stream failed.
        if (!file.flush()) {
            std::fprintf(stderr, "musicgen: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const musicgen::XmFormatError& error) {
        std::fprintf(stderr, "musicgen: the song does not fit the XM format: %s\n", error.what());
        return 1;
    }
    return 0;
}
