#pragma once
#include <cstdint>
#include <string>

// What the command line asks pullrun to do.
struct AppArgs {
    bool headless = false;
    bool demo = false;
    int autoplay = -1;
    std::string script;
    std::string data;
    bool dataGiven = false;
    std::string resources;
    std::uint32_t seed = 1;
    std::string screenshot;
    int width = 540;
    int height = 960;
};

// False on a flag it does not know or a malformed value.
bool ParseAppArgs(int argc, char** argv, AppArgs& args);
// Prints the usage to stderr; returns the exit code for a bad command line.
int PrintUsage(bool withWindow);
