// What a run of stills asks for, as the capture tool's command line and the page's ?at= give it,
// and the one reading of its values: each reader answers "" when the text is right, else what is
// wrong with it, so that a wrong value is reported and never read as something else.
#pragma once

#include <string>
#include <vector>

// A frame's width and height, each from 16 to 8192.
constexpr int LeastFrameSide = 16;
constexpr int MostFrameSide = 8192;
// Frames a show second: 1 to 240, 60 unless asked.
constexpr int MostFramesPerSecond = 240;
constexpr int DefaultFramesPerSecond = 60;

struct StillsRequest {
    std::vector<double> times;   // show seconds
    int fps = DefaultFramesPerSecond;
    int width = 0, height = 0;   // 0: the configuration's size
};

// The show's length in whole seconds, as the messages about show times give it.
std::string ShowLengthText();
// A finite number, the whole text.
bool ReadNumber(const std::string& text, double& value);
// Show seconds "T1,T2,...", each from 0 to below the show's length, added to `times`.
std::string ReadShowTimes(const std::string& text, std::vector<double>& times);
// Frames a show second, a whole number from 1 to MostFramesPerSecond.
std::string ReadFrameRate(const std::string& text, int& fps);
// "WIDTHxHEIGHT", each a whole number from `least` to `most`.
std::string ReadFrameSize(const std::string& text, int least, int most, int& width, int& height);

// "--at T1,... [--fps N] [--size WxH]", the size's sides from LeastFrameSide to MostFrameSide.
std::string ReadStillsRequest(const std::vector<std::string>& args, StillsRequest& request);
