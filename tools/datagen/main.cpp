// datagen: writes the show's data folder (the two 3DS scenes and every picture they and the
// program read), the same bytes on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "show/contentnames.h"
#include "tools/cli/commandline.h"
#include "tools/datagen/pictures.h"
#include "tools/datagen/scenes.h"

namespace {

// Replaces any older file of that name; the folder must exist already, since opening a stream
// creates none.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors on bytes still buffered, which the destructor
    // would swallow. A failed open also ends up false here.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder, fonts, pageFolder;
    CLI::App app(
        "Writes the show's data folder (the two 3DS scenes and every picture they and the program read),\n"
        "the same bytes on every run.",
        "datagen");
    app.add_option("OUTPUT_FOLDER", folder, "where the data goes")->required();
    app.add_option("FONT_FOLDER", fonts, "the folder of the DejaVu fonts")->required();
    app.add_option("--page", pageFolder, "also write the browser page's title picture into this folder");
    // Tests whether a code is present, not its value: --help gives 0 and still stops here, before
    // any folder is made.
    if (const auto exitCode = cli::Parse(app, argc, argv)) return *exitCode;
    const datagen::Fonts faces{(fonts / "DejaVuSerif-Bold.ttf").string(), (fonts / "DejaVuSans.ttf").string(),
                               (fonts / "DejaVuSans-Bold.ttf").string()};
    try {
        std::filesystem::create_directories(folder);
        if (!datagen::WritePictures(folder.string(), faces)) return 1;
        // Stays empty unless --page was given.
        if (!pageFolder.empty()) {
            std::filesystem::create_directories(pageFolder);
            if (!datagen::WritePagePictures(pageFolder.string(), faces)) return 1;
        }
        // The first failure stops the chain, so the closing scene is neither built nor written
        // once the opening one could not be saved.
        if (!WriteFile(folder / content::OpeningSceneFile, datagen::WriteScene(datagen::OpeningScene(faces))) ||
            !WriteFile(folder / content::ClosingSceneFile, datagen::WriteScene(datagen::ClosingScene()))) {
            std::fprintf(stderr, "datagen: cannot write the scenes into %s\n", folder.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        // Catches what the steps above throw, such as create_directories on a path it cannot make,
        // and ends with 1, which keeps it apart from the 2 of a wrong command line.
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
