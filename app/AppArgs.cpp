#include "app/AppArgs.h"

#include <charconv>
#include <cstdio>

namespace {

template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

bool ParseAppArgs(int argc, char** argv, AppArgs& args, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            args.headless = true;
        } else if (arg == "--demo") {
            args.demo = true;
        } else if (arg == "--data" && value(args.data)) {
            args.dataGiven = true;
        } else if (arg == "--resources" && value(args.resources)) {
        } else if (arg == "--script" && value(args.script)) {
        } else if (arg == "--seed" && value(v)) {
            if (!ParseWhole(v, args.seed)) {
                error = "--seed takes a whole number";
                return false;
            }
        } else if (arg == "--autoplay" && value(v)) {
            if (!ParseWhole(v, args.autoplay) || args.autoplay < 0) {
                error = "--autoplay takes a number of levels";
                return false;
            }
        } else if (arg == "--screenshot" && value(args.screenshot)) {
        } else if (arg == "--dev") {
            args.dev = true;
        } else if (arg == "--offscreen") {
            args.offscreen = true;
        } else if (arg == "--record" && value(args.record)) {
        } else if (arg == "--sounds" && value(args.soundsFolder)) {
        } else if (arg == "--audio-out" && value(args.audioOut)) {
        } else if (arg == "--size" && value(v)) {
            char end = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &args.width, &args.height, &end) != 2 ||
                args.width <= 0 || args.height <= 0) {
                error = "--size takes WxH, for example 540x960";
                return false;
            }
        } else {
            error = "unknown or incomplete argument '" + arg + "'";
            return false;
        }
    }
    const bool window = !args.headless && !args.demo && args.screenshot.empty();
    if (!args.record.empty() && (!window || args.offscreen || !args.script.empty())) {
        // A recording is of what a player does in the window.
        error = "--record goes with the window only, without --script or --offscreen";
        return false;
    }
    if (!args.audioOut.empty() && !args.headless) {
        error = "--audio-out records a headless session; it goes with --headless";
        return false;
    }
    if (args.offscreen && (!window)) {
        error =
            "--offscreen plays a script in the window; it does not go with --headless, "
            "--demo or --screenshot";
        return false;
    }
    return true;
}

int PrintUsage(bool withWindow) {
    std::fprintf(stderr,
                 "usage: pullrun --headless [--data DIR] [--resources DIR] [--seed N] "
                 "[--size WxH] [--script FILE] [--audio-out FILE.wav]\n"
                 "       pullrun --headless --autoplay N [--data DIR] [--resources DIR] "
                 "[--seed N]\n"
                 "       pullrun --demo\n"
                 "       pullrun --sounds DIR\n");
    if (withWindow) {
        std::fprintf(
            stderr,
            "       pullrun [--dev] [--data DIR] [--resources DIR] [--seed N] [--size WxH]\n"
            "               [--script FILE | --record FILE]\n"
            "       pullrun --offscreen [--script FILE] [--size WxH] [--data DIR] "
            "[--seed N]\n"
            "       pullrun --screenshot OUT.png [--script FILE] [--size WxH] "
            "[--data DIR]\n");
    }
    return 2;
}
