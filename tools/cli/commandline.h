// The command-line conventions every tool shares, on CLI11: --help prints the usage on standard
// output and ends the tool with 0; a wrong command line prints what is wrong and the usage on
// standard error and ends it with 2.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

namespace cli {

// Parses the command line into the options bound to `app`. Returns the exit code when the tool
// should stop at once, nothing when it should run.
std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv);

// A check of one value: `problem` answers what is wrong with the text, or "" when it is right.
// The text shown for the value in the usage is the option's own type name.
CLI::Validator Check(std::string (*problem)(const std::string& text));

// Adds "--size WxH": two whole numbers from `least` to `most`, handed to `store` once parsed.
CLI::Option* AddSize(CLI::App& app, int least, int most, std::function<void(int width, int height)> store,
                     const std::string& help);

// Adds "--gl desktop|es3": the OpenGL profile the device draws on, handed to `choose` (the GL
// device's ChooseGLProfile) once parsed; a name `choose` refuses is a wrong command line.
CLI::Option* AddGLProfile(CLI::App& app, bool (*choose)(const char* name));

}  // namespace cli
