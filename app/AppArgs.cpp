/*
 * Reads the command line into AppArgs and prints the usage text. Parsing takes two passes: the
 * first looks only for a help flag, the second fills the fields from left to right. Rules about
 * which flags go together are checked after the second pass, so the order of flags on the line
 * does not matter to them. On failure the error text is set and args may be partly filled, so the
 * caller should not use it.
 */
#include "app/AppArgs.h"

#include "app/Autoplay.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// True only when the whole text is one number that fits T. from_chars stops at the first character
// it cannot use, so "42x" leaves ptr short of end and is refused, as are a leading space and an
// overflowing value. A minus sign is refused when T is unsigned, as it is for the seed. `out` may
// have changed even when this returns false.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The tuning aids' flags: true when `arg` is one of them (with `error` set when
// its value is wrong).
template <class Value>
bool ParseTuningArg(const std::string& arg, Value&& value, AppArgs& args, std::string& error) {
    if (arg == "--watch") {
        args.watch = true;
        return true;
    }
    if (arg == "--player") {
        // value() must run first, as it fills args.player with the name to look up. A missing word
        // and an unknown name give the same message, and the flag still counts as recognised.
        if (!value(args.player) || !PlayerModelByName(args.player)) {
            error = "--player takes rest-at-warning, buy-cheapest or never-buy";
        }
        return true;
    }
    return false;
}

}  // namespace

bool ParseAppArgs(int argc, char** argv, AppArgs& args, std::string& error) {
    // Starts at 1 because argv[0] is the program's name. Every word is looked at, even one that
    // would be another flag's value, so "--data --help" asks for help.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Asked for the usage: nothing else on the line matters.
            args.help = true;
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next word as the current flag's value and moves i past it, so the loop does
        // not read it again as a flag. It must be called only after the flag's name has matched,
        // hence its place to the right of && in the chain. Branches with an empty body have done
        // their work in the condition.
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
            // Zero levels is accepted, but a negative count is refused because the field's default
            // of -1 means that no autoplay was asked for.
            if (!ParseWhole(v, args.autoplay) || args.autoplay < 0) {
                error = "--autoplay takes a number of levels";
                return false;
            }
        } else if (arg == "--screenshot" && value(args.screenshot)) {
        } else if (arg == "--dev") {
            args.dev = true;
        } else if (arg == "--offscreen") {
            args.offscreen = true;
        } else if (arg == "--viewer") {
            args.viewer = true;
        } else if (arg == "--record" && value(args.record)) {
        } else if (arg == "--sounds" && value(args.soundsFolder)) {
        } else if (arg == "--audio-out" && value(args.audioOut)) {
        } else if (arg == "--size" && value(v)) {
            char end = 0;
            // The trailing %c catches leftovers: "540x960" converts 2 items and passes, "540x960p"
            // converts 3 and "540x" only 1, so both are refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &args.width, &args.height, &end) != 2 ||
                args.width <= 0 || args.height <= 0) {
                error = "--size takes WxH, for example 540x960";
                return false;
            }
        } else if (ParseTuningArg(arg, value, args, error)) {
            // A recognised flag with a bad value shows only in `error`, so the caller must pass
            // that string in empty.
            if (!error.empty()) {
                return false;
            }
        } else {
            // A known flag at the end of the line without its value also lands here, because
            // value() failed and no later branch matched.
            error = "unknown or incomplete argument '" + arg + "'";
            return false;
        }
    }
    // True when the options leave the game in a window, visible or hidden; the checks below build
    // on it.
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
    if (args.viewer && (!window || !args.record.empty())) {
        error =
            "--viewer shows the models in the window; it goes with --offscreen and --script only";
        return false;
    }
    if (!args.player.empty() && args.autoplay < 0) {
        error = "--player picks the autoplay's player; it goes with --autoplay N";
        return false;
    }
    return true;
}

int PrintUsage(bool withWindow) {
    WriteUsage(stderr, withWindow);
    return 2;
}

void WriteUsage(std::FILE* out, bool withWindow) {
    std::fprintf(out,
                 "usage: pullrun --headless [--data DIR] [--resources DIR] [--seed N] "
                 "[--size WxH] [--script FILE] [--audio-out FILE.wav]\n"
                 "               [--watch]\n"
                 "       pullrun --headless --autoplay N [--player MODEL] [--data DIR] "
                 "[--resources DIR] [--seed N]\n"
                 "               MODEL: rest-at-warning, buy-cheapest, never-buy\n"
                 "       pullrun --demo\n"
                 "       pullrun --sounds DIR\n");
    if (withWindow) {
        std::fprintf(
            out,
            "       pullrun [--dev] [--data DIR] [--resources DIR] [--seed N] [--size WxH]\n"
            "               [--script FILE | --record FILE] [--watch]\n"
            "       pullrun --offscreen [--dev] [--script FILE] [--size WxH] [--data DIR] "
            "[--seed N]\n"
            "       pullrun --screenshot OUT.png [--dev] [--script FILE] [--size WxH] "
            "[--data DIR]\n"
            "       pullrun --viewer [--offscreen] [--script FILE] [--size WxH]\n");
    }
    std::fprintf(out, "       pullrun --help\n");
}
