// Places of the running program and what it was started with.
#pragma once

#include <string>
#include <vector>

// Full path of the running program file, as the system's code page 932 text.
std::string ProgramFileName();
// The program's parameters 1 to N (without the program itself), as code page 932 texts.
std::vector<std::string> ProgramParams();

// Folder of the running program file as a system path (code page 932), ending with "/".
std::string ProgramFolder();

// Makes ProgramFolder answer Folder instead (tests use it to stand in a folder of their own); an
// empty text restores the real folder.
void SetProgramFolderOverride(const std::string& Folder);
