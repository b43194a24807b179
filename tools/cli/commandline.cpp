/*
 * Wraps CLI11 so that a tool binds its options to one app, parses once and gets back either an
 * exit code or nothing. The checks and callbacks attached by the option builders run inside
 * app.parse, so bound values are stored by the time Parse returns nothing, and a refused value
 * ends there with code 2.
 */
#include "tools/cli/commandline.h"

#include <iostream>

#include "app/stillsrequest.h"

namespace cli {

std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // --help arrives as a parse "error" whose exit code is success.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            std::cout << app.help();
            return 0;
        }
        std::cerr << app.get_name() << ": " << e.what() << "\n" << app.help();
        return 2;
    }
}

CLI::Validator Check(std::string (*problem)(const std::string& text)) {
    return CLI::Validator([problem](std::string& text) { return problem(text); }, "");
}

CLI::Option* AddSize(CLI::App& app, int least, int most, std::function<void(int width, int height)> store,
                     const std::string& help) {
    const auto problem = [least, most](std::string& text) {
        int width = 0, height = 0;
        return ReadFrameSize(text, least, most, width, height);
    };
    return app
        .add_option_function<std::string>(
            "--size",
            [least, most, store](const std::string& text) {
                int width = 0, height = 0;
                // CLI11 runs the check before this callback, so the text has already passed and
                // the answer can be dropped; it is read again because the check hands back only a
                // message, not the numbers.
                ReadFrameSize(text, least, most, width, height);
                store(width, height);
            },
            help)
        ->type_name("WxH")
        ->check(CLI::Validator(problem, ""));
}

CLI::Option* AddGLProfile(CLI::App& app, bool (*choose)(const char* name)) {
    return app
        .add_option_function<std::string>(
            "--gl",
            [choose](const std::string& name) {
                // ValidationError derives from ParseError, so the handler in Parse catches it.
                if (!choose(name.c_str())) throw CLI::ValidationError("--gl", "takes desktop or es3: " + name);
            },
            "draw on desktop OpenGL 4.5 (the default) or OpenGL ES 3.0, as WebGL2 offers it")
        ->type_name("desktop|es3");
}

}  // namespace cli
