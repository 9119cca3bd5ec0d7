#pragma once
#include <string>

// Where pullrun's resource folder is: an installed or copied game carries its
// own next to the executable; a build run from its build folder uses the source
// tree's. The first folder holding the game's tables wins, in this order:
//   <exe folder>/resources, <exe folder>/../share/pullrun/resources, `builtIn`.
// With none of them holding the tables, `builtIn` (loading then reports what is missing).
std::string FindResourceFolder(const std::string& exeFolder, const std::string& builtIn);

// The folder of the running executable, from the system or else from argv[0].
std::string ExecutableFolder(const char* argv0);
