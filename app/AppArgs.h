#pragma once
#include <cstdint>
#include <cstdio>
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
    // Play the script in a window nobody sees (a framebuffer behind a hidden window).
    bool offscreen = false;
    // Write the windowed session to this file as a script.
    std::string record;
    // Write every clip as a WAV file into this folder, then stop.
    std::string soundsFolder;
    // Headless: mix everything the game plays into this WAV file.
    std::string audioOut;
    // The screen's size; zero until --size gives one.
    int width = 0;
    int height = 0;
    // The window with the developer's tools (debug panel button, debug keys); the
    // headless runner always has them.
    bool dev = false;
    // --help: print the usage and stop.
    bool help = false;

    // Tuning aids. --player: the autoplay's player model by name (JSON lines per
    // level); empty plays the simple player. --watch: reload the tables when
    // Data/GameData.json changes.
    std::string player;
    bool watch = false;

    // --viewer: the model viewer in the window instead of the game (a developer's tool).
    bool viewer = false;
};

// False (with `error` set) on a flag it does not know, a malformed value or
// flags that do not go together.
bool ParseAppArgs(int argc, char** argv, AppArgs& args, std::string& error);
// Prints the usage to stderr; returns the exit code for a bad command line.
int PrintUsage(bool withWindow);
// Writes the usage to `out` (stdout when asked for with --help).
void WriteUsage(std::FILE* out, bool withWindow);
