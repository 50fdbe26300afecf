/*
 * Finds the user's folders, starts programs, hands other targets to xdg-open and wraps Qt's trash,
 * file icons and folder dialog. Nothing is kept between calls. The folder lookups share one
 * trimming step, so a caller can append "/" and a name. ShellExecute and StartsProgram share the
 * URL test and FindProgram; StartsProgram also asks IsProgramFile, so it can say yes to a file
 * that ShellExecute gives to xdg-open.
 */
#include "platform/system/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <cerrno>
#include <cstdlib>

#include "platform/system/Cp932.h"
#include "platform/system/Processes.h"

namespace {

// The root "/" stays whole because the loop stops at one character; "/tmp//" becomes "/tmp".
std::string WithoutTrailingSlash(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

bool IsUrl(const std::string& Name) {
  return Name.find("://") != std::string::npos || Name.rfind("mailto:", 0) == 0;
}

// A program file, or a bare name that the search path finds as one. Program gets its path.
bool FindProgram(const std::string& FileName, std::string& Program) {
  if (FileName.find('/') == std::string::npos) {
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(FileName));
    if (found.isEmpty()) return false;
    Program = found.toStdString();
    return true;
  }
  struct stat st {};
  // Folders can carry execute permission too, so only a regular file passes; stat follows links,
  // so a link to a program counts.
  if (stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(FileName.c_str(), X_OK) != 0) return false;
  Program = FileName;
  return true;
}

}  // namespace

std::string UserConfigFolder() {
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
}

std::string UserDocumentsFolder() {
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

std::string UserHomeFolder() {
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString());
}

std::string TempFolderBase() {
  const char* tmp = std::getenv("TMPDIR");
  return WithoutTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

std::string UserTempFolder(const std::string& Name) { return TempFolderBase() + "/" + Name + "-" + std::to_string(geteuid()); }

std::string UserCacheFolder() {
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString());
}

bool PrivateFolder(const std::string& Dir, bool Create) {
  if (Dir.empty()) return false;
  // An existing entry is no failure yet: the checks below decide whether it will do.
  if (Create && mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat looks at the entry itself, so a link is refused even when it leads to a folder of the
  // user's own.
  if (lstat(Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // Tests the group and other bits: mode 0750 leaves 050, which is narrowed with Create and
  // refused without it.
  if ((st.st_mode & 077) == 0) return true;
  return Create && chmod(Dir.c_str(), 0700) == 0;
}

bool ShellExecute(const std::string& FileName, const std::string& Params, const std::string& WorkDir,
                  const std::function<void()>& OnFailed) {
  if (FileName.empty()) return false;
  TProcessStart start;
  start.WorkDir = WorkDir;
  std::string target = FileName;
  // A bare name keeps its form, since FindProgram searches the path only for names without a
  // slash.
  if (!IsUrl(target) && target.find('/') != std::string::npos) {
    // The started process runs in WorkDir: a relative name must not be read from there.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    if (!ec) target = absolute.string();
  }
  if (!IsUrl(target) && FindProgram(target, start.Program)) {
    start.Args = SplitCommandLine(Params);
  } else {
    start.Program = "xdg-open";
    start.Args = {target};
  }
  if (OnFailed) {
    // OnFailed is captured by copy, since the process can end after this call has returned.
    start.OnEnd = [OnFailed](int ExitCode) {
      if (ExitCode != 0) OnFailed();
    };
  }
  return StartProcessDetached(start);
}

bool IsProgramFile(const std::string& FileName) {
  struct stat st {};
  // One execute bit of the three is enough here, while FindProgram asks whether this user may run
  // the file.
  if (stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) return true;
  static const char* const launchers[] = {".desktop", ".exe", ".com", ".bat", ".cmd", ".scr", ".msi"};
  // "Setup.EXE" gives "exe", so case does not matter; a missing file is still judged by its name.
  const std::string ext = QFileInfo(QString::fromStdString(FileName)).suffix().toLower().toStdString();
  for (const char* l : launchers)
    if ("." + ext == l) return true;
  return false;
}

bool StartsProgram(const std::string& FileName) {
  if (FileName.empty() || IsUrl(FileName)) return false;
  std::string program;
  return FindProgram(FileName, program) || IsProgramFile(FileName);
}

std::string FileUrl(const std::string& Path, const std::string& Fragment) {
  // A "#" in the path becomes %23 in the result, so it cannot be taken for the start of the
  // fragment.
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(Path));
  if (!Fragment.empty()) url.setFragment(QString::fromStdString(Fragment));
  return url.toString(QUrl::FullyEncoded).toStdString();
}

bool MoveToTrash(const std::string& Path) { return QFile::moveToTrash(QString::fromStdString(Path)); }

bool DrawFileTypeIcon(const std::string& FileName, QImage& Image) {
  if (Image.isNull()) {
    Image = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
  } else if (Image.size() != QSize(32, 32)) {
    // A smaller image is padded and a larger one cut at the right and bottom, even when no icon is
    // found afterwards.
    Image = Image.copy(0, 0, 32, 32);
  }
  const QIcon icon = QFileIconProvider().icon(QFileInfo(QString::fromStdString(FileName)));
  if (icon.isNull()) return false;
  QPainter painter(&Image);
  icon.paint(&painter, 0, 0, 32, 32);
  return true;
}

bool BrowseForFolder(const std::string& Title, std::string& Dir) {
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, Cp932ToQString(Title), QString::fromStdString(Dir),
                                                           QFileDialog::ShowDirsOnly);
  // Cancelling gives an empty string, and Dir keeps its old value.
  if (chosen.isEmpty()) return false;
  Dir = chosen.toStdString();
  return true;
}
