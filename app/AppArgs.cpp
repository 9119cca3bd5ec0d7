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

bool ParseAppArgs(int argc, char** argv, AppArgs& args) {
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
                return false;
            }
        } else if (arg == "--autoplay" && value(v)) {
            if (!ParseWhole(v, args.autoplay) || args.autoplay < 0) {
                return false;
            }
        } else if (arg == "--screenshot" && value(args.screenshot)) {
        } else if (arg == "--size" && value(v)) {
            if (std::sscanf(v.c_str(), "%dx%d", &args.width, &args.height) != 2 ||
                args.width <= 0 || args.height <= 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

int PrintUsage(bool withWindow) {
    std::fprintf(stderr,
                 "usage: pullrun --headless [--data DIR] [--resources DIR] [--seed N] "
                 "[--script FILE]\n"
                 "       pullrun --headless --autoplay N [--data DIR] [--resources DIR] "
                 "[--seed N]\n"
                 "       pullrun --demo\n");
    if (withWindow) {
        std::fprintf(stderr,
                     "       pullrun [--data DIR] [--resources DIR] [--seed N]\n"
                     "       pullrun --screenshot OUT.png [--script FILE] [--size WxH] "
                     "[--data DIR]\n");
    }
    return 2;
}
