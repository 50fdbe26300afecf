// Where the running program lives and what it was started with.
#pragma once

#include <string>
#include <vector>

// Full path of the running program file, as the system's code page 932 text.
std::string ProgramFileName();
// The program's parameters 1 to N (without the program itself), as code page 932 texts.
std::vector<std::string> ProgramParams();
