/*
 * Finds the plug-ins of one folder, builds their menu and starts them by hand, by the clock or for
 * one kind of run. LoadPluginList fills FNames and FCaptions side by side, and a plug-in's
 * position in them is its identity from then on: it is the Tag of its menu entries and, added to
 * FFirstIcon, its image. A click turns the position back into a name through PluginName. Apart
 * from add plug-ins, every start ends in RunPlugin, which checks the name before starting
 * anything.
 */
#include "app/main/PluginLaunchers.h"

#include <QImage>

#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/ImageLists.h"
#include "foundation/view/MenuUtils.h"
#include "platform/controls/Menus.h"
#include "foundation/view/MessageBoxes.h"
#include "app/dialogs/PluginExecDialogs.h"
#include "platform/system/Processes.h"
#include "app/dialogs/ReadmeDialogs.h"
#include "platform/system/Shell.h"
#include "platform/system/SysUtils.h"

// In the order of TPluginSwitch, whose values index it; the bound in RunPlugin must follow a
// change of length.
const char* const PluginSwitches[4] = {"", "/a", "/s", "/c"};

namespace {

constexpr int32_t CaptionChars = 40;
constexpr int32_t IconSize = 16;

std::string WithoutPrefix(const std::string& Text, const std::string& Prefix) {
  // A Text shorter than Prefix compares unequal and comes back whole.
  return Text.compare(0, Prefix.size(), Prefix) == 0 ? Text.substr(Prefix.size()) : Text;
}

// The - 1 leaves out the terminating zero, so the first 10 characters are compared, case included.
bool IsAddPlugin(const std::string& Name) { return Name.compare(0, sizeof(AddPluginPrefix) - 1, AddPluginPrefix) == 0; }

// The plug-in's picture: its bitmap, else the desktop's icon of its program file, else a blank
// one. A bitmap that cannot be read counts as missing.
QImage PluginImage(const std::string& Folder, const std::string& Name) {
  QImage image;
  const std::string bmp = Folder + Name + ".bmp";
  if (FileExists(bmp)) {
    try {
      TBitmap bitmap;
      bitmap.LoadFromFile(bmp);
      // The bitmap ends with this block, so the image takes a deep copy of the pixels.
      if (!bitmap.Empty()) image = bitmap.Image().copy();
    } catch (const Exception&) {
      image = QImage();
    }
  }
  if (image.isNull()) {
    QImage icon(32, 32, QImage::Format_RGB32);
    // A new QImage has undefined pixels; the white stays wherever no icon is drawn.
    icon.fill(Qt::white);
    LoadFileIcon(Folder + Name, &icon);
    image = icon;
  }
  return image.scaled(IconSize, IconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

std::string PluginStartErrorText(const std::string& Name) { return "指定のプラグイン（" + Name + "）を起動できません。"; }

TPluginLauncher::TPluginLauncher(const std::string& Folder) : FFolder(Folder) {}

TPluginLauncher::~TPluginLauncher() = default;

std::string TPluginLauncher::PluginName(int32_t Index) const {
  // Empty before the list is loaded and for a position outside it; the click methods take that as
  // nothing to do.
  if (!FNames || Index < 0 || Index >= FNames->GetCount()) return "";
  return FNames->Get(Index);
}

void TPluginLauncher::LoadPluginList(TImageList* Images) {
  if (!FNames) FNames = MakeOwned<TStringList>();
  if (!FCaptions) FCaptions = MakeOwned<TStringList>();
  // The plug-ins are the folder's program files without an ending (their companions have one).
  TStringList files;
  GetFileList(FFolder, &files, "*", false, false, false);
  FNames->Clear();
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const std::string& name = files.Get(i);
    if (ExtractFileExt(name).empty() && IsProgramFile(NativeFileName(FFolder + name))) FNames->Add(name);
  }
  // Starting as a copy of the names keeps both lists the same length, and a plug-in without a
  // usable text file keeps its name as caption.
  FCaptions->Assign(*FNames);
  // Taken before the images are added: with 12 images already there, plug-in 0 has image 12 and
  // plug-in 3 has image 15.
  FFirstIcon = Images ? Images->GetCount() : 0;
  if (Images) Images->TransparentColor = clFuchsia;
  for (int32_t i = 0; i < FNames->GetCount(); ++i) {
    const std::string name = FNames->Get(i);
    const std::string text = FFolder + name + ".txt";
    if (FileExists(text)) {
      TStringList lines;
      try {
        lines.LoadFromFile(text);
      } catch (const Exception&) {
        lines.Clear();
      }
      // Only the first line counts. The marks come off in this order, so "■ □ Clock" gives "Clock"
      // but "□ ■ Clock" gives "■ Clock".
      if (lines.GetCount() > 0 && !lines.Get(0).empty())
        FCaptions->Put(i, WithoutPrefix(WithoutPrefix(lines.Get(0), "■ "), "□ "));
    }
    if (!Images) continue;
    TBitmap bitmap;
    bitmap.SetSize(IconSize, IconSize);
    const QImage image = PluginImage(FFolder, name);
    bitmap.Image() = image.convertToFormat(bitmap.Image().format());
    Images->Add(bitmap);
  }
}

void TPluginLauncher::BuildPluginMenu(TMenuItem* Menu, TImageList* Images) {
  if (FMenuBuilt) return;
  FMenuBuilt = true;
  LoadPluginList(Images);
  // Relies on Item's Tag being the position in FCaptions. The clicks made here hold this launcher,
  // which must outlive them.
  auto onItem = [this](TMenuItem* Item) {
    const int32_t index = static_cast<int32_t>(Item->Tag);
    Item->ImageIndex = FFirstIcon + index;
    const bool add = IsAddPlugin(PluginName(index));
    auto sub = [&](const std::string& Caption, std::function<void(int32_t)> Click) {
      auto* entry = New<TMenuItem>();
      entry->SetCaption(Caption);
      entry->Tag = index;
      // Click and entry are captured by value, because the locals of this call are gone when the
      // click comes.
      entry->OnClick = [Click, entry](TObject*) { Click(static_cast<int32_t>(entry->Tag)); };
      Item->Add(entry);
    };
    if (add) {
      sub("実行", [this](int32_t i) {
        if (OnAddPlugin) OnAddPlugin(PluginName(i) + ".exe");
      });
    } else {
      sub("実行", [this](int32_t i) { PluginRunClick(i); });
    }
    // Both sorts have settings and help; an add plug-in gets no automatic run, and the entry list
    // is asked for at the click, not now.
    sub("設定...", [this](int32_t i) { PluginSettingsClick(i); });
    if (!add)
      sub("自動実行...", [this](int32_t i) { PluginAutoRunClick(i, OnGetExecs ? OnGetExecs() : nullptr); });
    sub("ヘルプ...", [this](int32_t i) { PluginHelpClick(i); });
  };
  ReplaceMenuItems(Menu, 0, -1, FCaptions.get(), {.OnItem = onItem, .MaxChars = CaptionChars, .EscapeLines = true});
}

bool TPluginLauncher::RunPlugin(const std::string& Name, int32_t Switch, bool Report) {
  const std::string name = ProgramFileName(Name);
  TProcessStart start;
  start.Program = NativeFileName(FFolder + name);
  // psNone and values out of range pass no argument at all, rather than an empty one.
  if (Switch > 0 && Switch < 4) start.Args.push_back(PluginSwitches[Switch]);
  start.WorkDir = NativeFileName(FFolder);
  // Only the folder's own program files start; a name never leads outside the folder.
  const bool ok = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                  IsProgramFile(start.Program) && StartProcessDetached(start);
  // Automatic runs pass Report false, so their failed starts stay silent and the next entry still
  // runs.
  if (!ok && Report) ShowErrorMessage(PluginStartErrorText(name), true);
  return ok;
}

void TPluginLauncher::RunKind(TPluginExecList* Execs, TPluginExecKind Kind) {
  if (!Execs) return;
  for (int32_t i = 0; i < Execs->GetCount(); ++i)
    if (Execs->GetItem(i)->Kind == Kind) RunPlugin(Execs->GetItem(i)->Name, psAuto, false);
}

bool TPluginLauncher::IsDue(const TPluginExecs& Exec, int32_t Hour, int32_t Min, const RDate& Today, int32_t Weekday) {
  // An exact match with no record of earlier runs: a missed minute is not made up, and a second
  // call in the same minute is due again.
  const bool atTime = Exec.Time.Hour == Hour && Exec.Time.Min == Min;
  switch (Exec.Kind) {
    case pekMinute: return true;
    // The hour is ignored: an entry set to 9:15 runs at 10:15, 11:15 and so on.
    case pekHour: return Exec.Time.Min == Min;
    case pekDay: return atTime;
    case pekWeek: return Exec.Weekday == Weekday && atTime;
    // An entry for day 31 does not run in a month of 30 days.
    case pekMonth: return Exec.Date.Day == Today.Day && atTime;
    case pekYear: return Exec.Date.Month == Today.Month && Exec.Date.Day == Today.Day && atTime;
    // Start and exit entries are never due by the clock; RunKind runs them.
    default: return false;
  }
}

void TPluginLauncher::PluginTimerTick(TPluginExecList* Execs, int32_t Hour, int32_t Min) {
  if (!Execs) return;
  for (int32_t i = 0; i < Execs->GetCount(); ++i) {
    TPluginExecs* exec = Execs->GetItem(i);
    // The day is read from shared values, which must already be the new day's when the 0:00 tick
    // comes.
    if (IsDue(*exec, Hour, Min, TodayDate, TodayWeekday)) RunPlugin(exec->Name, psAuto, false);
  }
}

void TPluginLauncher::PluginRunClick(int32_t Index) {
  const std::string name = PluginName(Index);
  if (!name.empty()) RunPlugin(name, psNone, true);
}

void TPluginLauncher::PluginSettingsClick(int32_t Index) {
  const std::string name = PluginName(Index);
  if (!name.empty()) RunPlugin(name, psSettings, true);
}

void TPluginLauncher::PluginHelpClick(int32_t Index) {
  const std::string name = PluginName(Index);
  if (!name.empty()) GetReadmeDialog()->ShowFile("プラグインのヘルプ", FFolder + name + ".txt", true, "");
}

void TPluginLauncher::PluginAutoRunClick(int32_t Index, TPluginExecList* Execs) {
  const std::string name = PluginName(Index);
  // A name that is found also proves Index valid for FCaptions below.
  if (name.empty() || !Execs) return;
  TPluginExecDialog* dialog = GetPluginExecDialog();
  dialog->SetTitle(FCaptions->Get(Index));
  const int32_t found = Execs->Find(name);
  TPluginExecs* exec = found >= 0 ? Execs->GetItem(found) : nullptr;
  if (!exec) {
    dialog->Reset();
  } else {
    dialog->SetCycle(exec->Kind);
    dialog->SetDate(exec->Date);
    dialog->SetWeekday(exec->Weekday);
    dialog->SetTime(exec->Time);
  }
  if (!dialog->Execute()) return;
  const uint8_t cycle = dialog->GetCycle();
  // Cycle 0 means no automatic run and deletes an existing entry; any other value updates that
  // entry, or adds one if there was none.
  if (cycle != 0) {
    if (!exec) exec = static_cast<TPluginExecs*>(Execs->Add(""));
    exec->Name = name;
    exec->Kind = static_cast<TPluginExecKind>(cycle);
    exec->Date = dialog->GetDate();
    exec->Weekday = dialog->GetWeekday();
    exec->Time = dialog->GetTime();
  } else if (exec) {
    Execs->Delete(found);
  }
}
