// Places of the running program.
#pragma once

#include <string>

// Folder of the running program file as a system path (code page 932), ending with "/".
std::string ProgramFolder();

// Makes ProgramFolder answer Folder instead (tests use it to stand in a folder of their own); an
// empty text restores the real folder.
void SetProgramFolderOverride(const std::string& Folder);
