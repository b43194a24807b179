// The tools' shared command-line conventions, on the built binaries: --help prints the usage on
// standard output and exits with 0; a wrong command line prints what is wrong and the usage on
// standard error and exits with 2, before the tool does any work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs `tool` with `arguments` inside `folder`, so that nothing it might write lands elsewhere.
ToolRun RunTool(const fs::path& folder, const std::string& tool, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && '" + tool + "' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read("out.txt"), read("err.txt")};
}

TEST(ToolCommandLines, HelpAndWrongArguments) {
    // The test's own fresh folder.
    const fs::path folder = fs::current_path();
    const struct {
        const char* tool;
        std::vector<std::string> wrong;  // command lines each tool must refuse
    } tools[] = {
        {TOOL_OSTREL_CAPTURE,
         {"--loud", "--fps", "--at 1", "--timing --video v.mp4", "--size 800", "--gl vulkan", "stray"}},
        {TOOL_OSTREL_REPLAY, {"", "a.trace", "a.trace --out d --size 0x0", "a.trace --out d --size"}},
        {TOOL_OSTREL_LIVERATE, {"--seconds -1", "--size 10x10", "--gl vulkan", "stray"}},
        {TOOL_OSTREL_MUSICSTATS, {"", "song.xm --wav", "song.xm --loud"}},
        {TOOL_MUSICGEN, {"", "a.xm b.xm"}},
        {TOOL_DATAGEN, {"", "data", "data fonts more"}},
        {TOOL_SCENEPREVIEW, {"", "out.png", "out.png scene.3ds --camera 1 2 3", "out.png scene.3ds --move Box 1 y 3"}},
        {TOOL_NOISEVIEW, {"--frames 3", ". x"}},
        {TOOL_OSTREL_DEVICEDEMO, {"out.png many", "out.png 0", "out.png 10 more"}},
    };
    for (const auto& row : tools) {
        SCOPED_TRACE(row.tool);
        for (const char* help : {"--help", "-h"}) {
            const ToolRun run = RunTool(folder, row.tool, help);
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.out.find("Usage: "), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "");
        }
        for (const std::string& arguments : row.wrong) {
            SCOPED_TRACE(arguments);
            const ToolRun run = RunTool(folder, row.tool, arguments);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
        }
    }
    // Only the two capture files: no tool went to work.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "out.txt"}));
}

}  // namespace
