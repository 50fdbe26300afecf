// The desktop around the program: special folders, private folders, opening documents with the
// desktop's default handler, the trash, file-type icons and the folder browser.
// Paths here are native (UTF-8) unless a routine says otherwise.
#pragma once

#include <functional>
#include <string>

class QImage;

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) and documents folder (the
// XDG documents folder, else ~/Documents), without a delimiter at the end.
std::string UserConfigFolder();
std::string UserDocumentsFolder();
// The user's home folder ($HOME, else the account's), without a delimiter at the end.
std::string UserHomeFolder();
// The temporary folder ($TMPDIR, else /tmp), without a delimiter at the end.
std::string TempFolderBase();
// The folder Name of the temporary folder that belongs to this user: its name ends in "-" and the
// user id, so that users sharing the temporary folder never meet in it.
std::string UserTempFolder(const std::string& Name);
// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), without a delimiter at the end.
std::string UserCacheFolder();

// Makes sure Dir is a folder of this user that no one else may enter. With Create, a missing
// folder is made (mode 0700) and a folder of ours with a wider mode is narrowed to 0700. Returns
// false when Dir is missing (without Create), is not a real folder (a link, a file), belongs to
// someone else, or cannot be made private.
bool PrivateFolder(const std::string& Dir, bool Create);

// Opens a file, folder, program or URL as the desktop does: a program file (or a bare program
// name found on the search path) starts with Params split into arguments; anything else goes to
// the desktop's default handler ("xdg-open"). WorkDir is the folder the started process runs in.
// Returns false when nothing could be started. OnFailed (when given) also hears of a failure that
// comes later: the started opener or program ended with an error (the desktop has nothing to show
// the file with).
bool ShellExecute(const std::string& FileName, const std::string& Params, const std::string& WorkDir,
                  const std::function<void()>& OnFailed = nullptr);

// Whether the desktop would run the file rather than show it: a file with an execute permission,
// a desktop launcher, or a Windows program or script.
bool IsProgramFile(const std::string& FileName);
// Whether ShellExecute of FileName would start a program: a program file, or a bare name that
// the search path finds.
bool StartsProgram(const std::string& FileName);

// A file: URL of a local path, with Fragment after "#" when it is not empty.
std::string FileUrl(const std::string& Path, const std::string& Fragment);

// Moves a file or folder into the user's trash. False when it could not.
bool MoveToTrash(const std::string& Path);

// Makes Image 32 by 32 pixels (keeping what it shows there) and draws the desktop's icon for the
// type of the file at 0,0 of it. False when there is no icon for it.
bool DrawFileTypeIcon(const std::string& FileName, QImage& Image);

// Shows the folder browser with Title (code page 932) as its caption, starting in Dir. True when
// the user chose a folder; Dir is then that folder.
bool BrowseForFolder(const std::string& Title, std::string& Dir);
