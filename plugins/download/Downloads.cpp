#include "plugins/download/Downloads.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/controls/Applications.h"
#include "plugins/common/ImportResults.h"
#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "foundation/view/MessageBoxes.h"
#include "plugins/download/MessageForms.h"
#include "platform/system/Nls.h"
#include "plugins/common/PluginPrograms.h"
#include "platform/system/Processes.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/SysUtils.h"
#include "plugins/download/VelmoraDownloadDialogs.h"
#include "plugins/common/VelmoraPlugins.h"

namespace {

const char DownloadPluginName[] = "VelmoraDownload";
const char ItemKey[] = "Item";
// The name of a run's download file in the temporary folder: the X's become its own letters.
const char DownloadFilePattern[] = "velmoradownload-XXXXXX.ics";
const char ImporterProgram[] = "Helper/VelmoraImport";
const char MainWindowClass[] = "TVelmoraMain";
const char MainMutexName[] = "Velmora";
const char FailedText[] = "取得できませんでした";
const char CutText[] = "（繰り返しが多すぎる予定は途中まで）";

// Why a feed failed, as the summary says it after FailedText; the server's status follows
// StatusText. A failure without a text of its own is said by FailedText alone.
const char StatusText[] = "（サーバーの応答 ";
const struct {
  TFeedFailure Reason;
  const char* Text;
} FailureTexts[] = {
    {frBadTitle, "（項目名はファイル名に使えません）"},
    {frBadAddress, "（http:// か https:// で始まるアドレスだけを読み込めます）"},
    {frNoAnswer, "（サーバーから応答がありません）"},
    {frTooSlow, "（サーバーの応答が遅すぎます）"},
    {frInsecure, "（安全に接続できません）"},
    {frCutOff, "（データが途中で切れています）"},
    {frTooLarge, "（データが大きすぎます）"},
    {frNotCalendar, "（カレンダーのデータではありません）"},
    {frImportLimit, "（取り込みに時間がかかりすぎます）"},
    {frWriteFailed, "（予定帳に書き込めません）"},
};

// How much longer the summary stays for each failed feed, whose line says why.
constexpr uint32_t FailedLineMs = 2000;

// A connection that is not made within this time counts as failed.
constexpr long ConnectTimeoutSeconds = 30;
// A transfer that moves almost nothing for this long counts as failed.
constexpr long StallSeconds = 60;

struct RBuiltInFeed {
  const char* Title;
  const char* Icon;
};
const RBuiltInFeed BuiltInFeeds[BuiltInFeedCount] = {
    {FilmFeedTitle, "フィルム"},
    {SecondFilmFeedTitle, "フィルム"},
    {"サッカー日本代表", "サッカー"},
    {"テニスの大会", "テニス"},
    {"コミック＆文庫発売日（限定版）", "本"},
    {"コミック＆文庫発売日（おすすめ系）", "本"},
};

std::vector<std::string> Fields(const std::string& Entry) {
  TStringList list;
  list.SetCommaText(Entry);
  return list.Strings();
}

std::string JoinFields(const std::vector<std::string>& Fields) {
  TStringList list;
  for (const std::string& f : Fields) list.Add(f);
  return list.GetCommaText();
}

bool ReadNumber(const std::string& S, int32_t& Value) {
  try {
    Value = StrToInt(S);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsWebAddress(const std::string& S) {
  const std::string lower = LowerCase(S);
  return (lower.rfind("http://", 0) == 0 && lower.size() > 7) || (lower.rfind("https://", 0) == 0 && lower.size() > 8);
}

// The address as it stands in a feed's text: half-width, without blanks, up to the end of its line.
std::string AddressText(const std::string& S) {
  std::string s = S.substr(0, S.find("\r\n"));
  s = MapStringLocale(s, TLocaleMap::lmHalfWidth);
  std::string r;
  for (char c : s)
    if (c != ' ' && c != '\t') r += c;
  return r;
}

struct RFeedFile {
  std::FILE* File;
  int64_t Written = 0;
  bool TooLarge = false;
};

// Writes what came; a feed that goes past the limit ends the transfer as a failed write.
size_t WriteToFile(char* Data, size_t Size, size_t Count, void* Target) {
  auto* target = static_cast<RFeedFile*>(Target);
  const size_t bytes = Size * Count;
  if (target->Written + static_cast<int64_t>(bytes) > MaxFeedBytes) {
    target->TooLarge = true;
    return 0;
  }
  target->Written += static_cast<int64_t>(bytes);
  return std::fwrite(Data, 1, bytes, target->File);
}

struct TCurlFree {
  void operator()(CURL* C) const { curl_easy_cleanup(C); }
};

// Why a transfer that ended with Result and the server's Status failed.
RFeedFailure TransferFailure(CURLcode Result, long Status, bool TooLarge) {
  switch (Result) {
    case CURLE_OK:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
      if (Status >= 300) return {frStatus, static_cast<int32_t>(Status)};
      return {frOther};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return {frBadAddress};
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
      return {frNoAnswer};
    case CURLE_OPERATION_TIMEDOUT:
      return {frTooSlow};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return {frInsecure};
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return {frCutOff};
    case CURLE_FILESIZE_EXCEEDED:
      return {frTooLarge};
    case CURLE_WRITE_ERROR:
      return {TooLarge ? frTooLarge : frOther};
    default:
      return {frOther};
  }
}

// Texts of an item that the site fixes change.
struct RItemTexts {
  std::string Caption;
  std::string Memo;
  std::vector<std::string> Addresses;
};

// The first line of the film feed's texts stays; the page address follows the line break.
void FixFilmFeed(RItemTexts& T) {
  std::string rest;
  size_t p = T.Caption.find("\r\n");
  if (p != std::string::npos) {
    rest = T.Caption.substr(p + 2) + (T.Memo.empty() ? "" : "\r\n" + T.Memo);
    T.Caption.erase(p);
    T.Memo.clear();
  } else if ((p = T.Memo.find("\r\n")) != std::string::npos) {
    rest = T.Memo.substr(p + 2);
    T.Memo.erase(p);
  } else {
    return;
  }
  const size_t http = rest.find("http");
  if (http != std::string::npos) T.Addresses.push_back(AddressText(rest.substr(http)));
}

// An anchor "<A HREF="address" target="_blank">" in Text gives the address and goes; the shop
// link from "<BR>Amazon詳細" on goes too. True when the shop link was cut off.
bool FixAnchor(std::string& Text, std::vector<std::string>& Addresses) {
  static const std::string open = "<A HREF=\"";
  static const std::string target = " target=\"_blank\"";
  const size_t p = Text.find(open);
  if (p != std::string::npos) {
    const size_t q = Text.find('"', p + open.size());
    if (q != std::string::npos && Text.compare(q + 1, target.size(), target) == 0) {
      Addresses.push_back(Text.substr(p + open.size(), q - p - open.size()));
      const size_t end = std::min(Text.size(), q + 1 + target.size() + 1);
      Text.erase(p, end - p);
    }
  }
  const size_t shop = Text.find("<BR>Amazon詳細");
  if (shop == std::string::npos) return false;
  Text.erase(shop);
  return true;
}

void RemoveAll(std::string& Text, const std::string& What) {
  for (size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p)) Text.erase(p, What.size());
}

}  // namespace

std::string BuiltInFeedTitle(int32_t Index) {
  return Index >= 0 && Index < BuiltInFeedCount ? BuiltInFeeds[Index].Title : std::string();
}

std::string BuiltInFeed(int32_t Index) {
  if (Index < 0 || Index >= BuiltInFeedCount) return std::string();
  return JoinFields({"-1", BuiltInFeeds[Index].Title, "", "2", BuiltInFeeds[Index].Icon});
}

std::string FeedField(const std::string& Entry, int32_t Index) {
  const std::vector<std::string> f = Fields(Entry);
  return Index >= 0 && Index < static_cast<int32_t>(f.size()) ? f[static_cast<size_t>(Index)] : std::string();
}

int32_t FeedFieldCount(const std::string& Entry) { return static_cast<int32_t>(Fields(Entry).size()); }

std::string SetFeedField(const std::string& Entry, int32_t Index, const std::string& Value) {
  std::vector<std::string> f = Fields(Entry);
  if (Index < 0 || Index >= static_cast<int32_t>(f.size())) return Entry;
  f[static_cast<size_t>(Index)] = Value;
  return JoinFields(f);
}

bool FeedEnabled(const std::string& Entry) {
  const std::string s = FeedField(Entry, ffEnabled);
  const std::string lower = LowerCase(s);
  if (lower == "true") return true;
  if (lower == "false") return false;
  int32_t n = 0;
  return ReadNumber(s, n) && n != 0;
}

int32_t FeedRank(const std::string& Entry) {
  int32_t rank = 1;
  if (!ReadNumber(FeedField(Entry, ffRank), rank) || rank < 0 || rank > 3) rank = 1;
  return rank;
}

void ReadFeedList(const TCustomIniFile& Ini, TStrings& Items) {
  Items.Clear();
  for (int32_t i = 0;; ++i) {
    const std::string entry = Ini.ReadString(OptionSection, ItemKey + IntToStr(i), "");
    if (entry.empty()) break;
    Items.Add(entry);
  }
  if (Items.GetCount() > 0) return;
  for (int32_t i = 0; i < BuiltInFeedCount; ++i) Items.Add(BuiltInFeed(i));
}

void WriteFeedList(TCustomIniFile& Ini, const TStrings& Items) {
  int32_t i = 0;
  for (; i < Items.GetCount(); ++i) Ini.WriteString(OptionSection, ItemKey + IntToStr(i), Items.Get(i));
  for (;; ++i) {
    const std::string key = ItemKey + IntToStr(i);
    if (Ini.ReadString(OptionSection, key, "\x01") == "\x01") break;
    Ini.DeleteKey(OptionSection, key);
  }
}

bool DownloadFile(const std::string& URL, const std::string& FileName, RFeedFailure* Failure, int LimitMs) {
  RFeedFailure ignored;
  RFeedFailure& failure = Failure ? *Failure : ignored;
  failure = {frOther};
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return false;
  if (!IsWebAddress(URL)) {
    failure = {frBadAddress};
    return false;
  }
  std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
  if (!curl) return false;
  std::FILE* file = std::fopen(NativeFileName(FileName).c_str(), "wb");
  if (!file) return false;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, StallSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(LimitMs, 1)));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxFeedBytes));
  RFeedFile target{file};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  const bool written = std::fclose(file) == 0;
  if (result == CURLE_OK && written && status >= 200 && status < 300) {
    failure = {};
    return true;
  }
  failure = written ? TransferFailure(result, status, target.TooLarge) : RFeedFailure{frOther};
  return false;
}

namespace {

std::string RankName(int32_t Rank) { return std::string(1, static_cast<char>('A' + Rank)); }

std::string IconName(const std::string& FileName) { return FileName.empty() ? "なし" : ChangeFileExt(FileName, ""); }

}  // namespace

std::string FeedBookHeader(const std::string& Title, int32_t Rank, const std::string& Icon, const std::string& Kept,
                           std::string* Replaced) {
  if (Replaced) Replaced->clear();
  TOwned<TScheduleItem> header = MakeOwned<TScheduleItem>(nullptr);
  // The header the book had keeps what the person set there (colours, font, to-do, memo and the
  // like); one that does not read as a header is written anew.
  if (!Kept.empty()) header->SetText(Kept);
  const bool kept = !Kept.empty() && !header->IsError() && header->IsFileProperty();
  if (!kept) {
    header->Clear();
    header->SetIsFileProperty(true);
    header->Date()->SetText("?/?/?");
  }
  const std::string icon = Icon.empty() ? std::string() : Icon + ".bmp";
  // What the feed's settings name replaces what the header said; each change is told.
  std::vector<std::string> replaced;
  if (kept && header->Rank() != Rank) replaced.push_back("ランク " + RankName(header->Rank()) + " → " + RankName(Rank));
  if (kept && header->IconFileName() != icon)
    replaced.push_back("アイコン " + IconName(header->IconFileName()) + " → " + IconName(icon));
  if (kept && header->Caption() != Title) replaced.push_back("題名 " + header->Caption() + " → " + Title);
  header->SetRank(Rank);
  header->SetIconFileName(icon);
  header->SetCaption(Title);
  if (Replaced)
    for (const std::string& r : replaced) *Replaced += (Replaced->empty() ? "" : "、") + r;
  return header->GetText();
}

std::string FixImportedLine(const std::string& Title, const std::string& Line) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetText(Line);
  if (item->IsError() || item->IsEmptyLine()) return Line;
  RItemTexts t{item->Caption(), item->Memo(), {}};
  if (Title == FilmFeedTitle) FixFilmFeed(t);
  const std::string soccer = SoccerSiteAddress;
  if (t.Memo.compare(0, soccer.size(), soccer) == 0) {
    t.Addresses.push_back(AddressText(t.Memo));
    t.Memo.clear();
  }
  if (FixAnchor(t.Caption, t.Addresses)) t.Memo.clear();
  FixAnchor(t.Memo, t.Addresses);
  if (Line.find(TennisSiteDomain) != std::string::npos) {
    RemoveAll(t.Caption, TennisNotice);
    RemoveAll(t.Memo, TennisNotice);
  }
  bool changed = t.Caption != item->Caption() || t.Memo != item->Memo();
  item->SetCaption(t.Caption);
  item->SetMemo(t.Memo);
  // Only web pages become related addresses: anything else would be opened as a program or file.
  for (const std::string& address : t.Addresses) {
    if (!IsWebAddress(address)) continue;
    TStrings* attach = item->CreateAttach();
    if (attach->IndexOf(address) < 0) attach->Add(address);
    changed = true;
  }
  return changed ? item->GetText() : Line;
}

bool IsProgramRunning(const std::string& ClassName, bool NotifyOther, bool ShowOther, const std::string& MutexName) {
  // The lock this check takes when no one holds it is released again at once.
  const TInstanceHandle lock = CheckSingleInstance(ClassName, NotifyOther, ShowOther, MutexName);
  return !lock;
}

namespace {

// Why the importer's run failed: it ended with ExitCode, or was stopped at its limit (Overdue).
RFeedFailure ImportFailure(int ExitCode, bool Overdue) {
  if (Overdue) return {frImportLimit};
  switch (ExitCode) {
    case irNotCalendar:
      return {frNotCalendar};
    case irCutOff:
      return {frCutOff};
    case irNoDataFolder:
    case irWriteFailed:
      return {frWriteFailed};
    default:
      return {frOther};
  }
}

// Fetches the feed Entry titled Title and has it imported into its book; the book's item count,
// or -1 when the feed failed and its book was left as it was, with Failure saying why. Cut tells
// whether the importer cut a repeating event short (at its step limit, or at the most lines it
// writes for one event).
int32_t ImportFeed(const std::string& Entry, const std::string& Title, const RDownloadPlaces& Places,
                   const std::string& TempFile, bool& Cut, RFeedFailure& Failure, std::string& Replaced) {
  const std::string bookName = Title + ".vld";
  Failure = {frOther};
  // A title that is no plain file name would put the book outside the data folder.
  if (!IsPlainBookFileName(bookName)) {
    Failure = {frBadTitle};
    return -1;
  }
  if (TempFile.empty()) return -1;
  // The download starts the file afresh: a file of an earlier feed is never imported for this one.
  if (!DownloadFile(FeedField(Entry, ffURL), TempFile, &Failure, Places.TransferLimit)) return -1;
  Failure = {frOther};
  int exitCode = -1;
  bool overdue = false;
  const TProcessStart importer{NativeFileName(Places.ImporterName),
                               {"/s", NativeFileName(TempFile), NativeFileName(bookName)},
                               std::string()};
  const std::string bookFile = Places.DataPath + bookName;
  // The header the person may have set up, read before the importer writes the book anew.
  std::string keptHeader;
  if (FileExists(bookFile)) {
    try {
      TStringList before;
      before.LoadFromFile(bookFile);
      if (before.GetCount() > 0) keptHeader = before.Get(0);
    } catch (const std::exception&) {
      keptHeader.clear();
    }
  }
  if (!RunProcessAndWait(importer, &exitCode, Places.ImportLimit, &overdue)) return -1;
  // Only a book written from a whole calendar replaces the one there was.
  if (exitCode != irWritten && exitCode != irWrittenCut) {
    Failure = ImportFailure(exitCode, overdue);
    return -1;
  }
  if (!FileExists(bookFile)) return -1;
  Cut = exitCode == irWrittenCut;
  try {
    TStringList lines;
    lines.LoadFromFile(bookFile);
    if (lines.GetCount() == 0) return -1;
    lines.Put(0, FeedBookHeader(Title, FeedRank(Entry), FeedField(Entry, ffIcon), keptHeader, &Replaced));
    for (int32_t n = 1; n < lines.GetCount(); ++n) lines.Put(n, FixImportedLine(Title, lines.Get(n)));
    // The importer has already put the previous book into the backup folder.
    SaveFileSafely(bookFile, lines.GetText(), std::string(), false);
    Failure = {};
    return lines.GetCount() - 1;
  } catch (const std::exception&) {
    Failure = {frWriteFailed};
    return -1;
  }
}

// The download file of one run: made under a name of its own in Folder (empty when it cannot be),
// and removed with the object, however the run ends.
class TRunFile {
public:
  explicit TRunFile(const std::string& Folder) {
    if (Folder.empty()) return;
    std::string pattern = NativeFileName(Folder) + DownloadFilePattern;
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    close(fd);
    FName = SystemFileName(pattern);
  }
  ~TRunFile() {
    if (!FName.empty()) DeleteFile(FName);
  }
  TRunFile(const TRunFile&) = delete;
  TRunFile& operator=(const TRunFile&) = delete;
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

}  // namespace

std::vector<RFeedResult> DownloadFeeds(const TStrings& Items, const RDownloadPlaces& Places) {
  const TRunFile file(Places.TempFolder);
  std::vector<RFeedResult> results;
  for (int32_t i = 0; i < Items.GetCount(); ++i) {
    const std::string& entry = Items.Get(i);
    if (!FeedEnabled(entry)) continue;
    RFeedResult result{.Title = FeedField(entry, ffTitle)};
    // A feed without an address is listed with no items.
    if (!FeedField(entry, ffURL).empty())
      result.Count =
          std::max(ImportFeed(entry, result.Title, Places, file.Name(), result.Cut, result.Failure, result.Replaced), 0);
    results.push_back(result);
  }
  return results;
}

namespace {

std::string FailureText(const RFeedFailure& Failure) {
  std::string s = FailedText;
  if (Failure.Reason == frStatus) return s + StatusText + IntToStr(Failure.Status) + "）";
  for (const auto& f : FailureTexts)
    if (f.Reason == Failure.Reason) return s + f.Text;
  return s;
}

}  // namespace

std::string DownloadSummary(const std::vector<RFeedResult>& Results) {
  const bool obtained = std::any_of(Results.begin(), Results.end(), [](const RFeedResult& R) { return !R.Failed(); });
  std::string s = obtained ? "下記スケジュールデータを取得しました。\r\n" : "下記スケジュールデータを取得できませんでした。\r\n";
  for (const RFeedResult& r : Results)
    s += r.Title + "  " +
         (r.Failed() ? FailureText(r.Failure)
                     : IntToStr(r.Count) + "件" + (r.Cut ? CutText : "") +
                           (r.Replaced.empty() ? "" : "（予定帳の見出しの " + r.Replaced + " をダウンロードの設定で置き換えました）")) +
         "\r\n";
  return s;
}

uint32_t SummaryShowMs(const std::vector<RFeedResult>& Results) {
  // A failed feed's line is longer and tells what the person may want to act on: it gets the time
  // to be read.
  const auto failed = std::count_if(Results.begin(), Results.end(), [](const RFeedResult& R) { return R.Failed(); });
  return 3000 + 500 * static_cast<uint32_t>(Results.size()) + FailedLineMs * static_cast<uint32_t>(failed);
}

int RunVelmoraDownload(const std::vector<std::string>& Args) {
  TApplication application;
  StartPluginApplication(application, "ダウンロード");
  const std::string mode = Args.empty() ? std::string() : LowerCase(Args[0]);
  std::string dataPath, exeName;
  std::unique_ptr<TMemIniFile> ini = OpenPluginIni(DownloadPluginName, dataPath, &exeName);
  exeName = MainProgramFileName(exeName);
  if (dataPath.empty() || exeName.empty()) {
    // The main program has not yet set its data folder up: nothing to download into.
    if (mode != "/s") ShowFilesMessage("Velmora のデータフォルダーが設定されていません。Velmora を一度起動してから実行してください。");
    return 0;
  }
  TStringList items;
  ReadFeedList(*ini, items);

  bool download = mode != "/c";
  if (mode == "/c" || mode.empty()) {
    if (ExecuteDownloadDialog(items, dataPath + "Icon/")) {
      // The list as edited is downloaded even when it cannot be kept.
      WriteFeedList(*ini, items);
      WritePluginIni(*ini);
    } else {
      download = false;
    }
  }
  RDownloadPlaces places;
  GetTempFolder(places.TempFolder);
  if (download) {
    places.DataPath = dataPath;
    places.ImporterName = MainProgramFolder(exeName) + ImporterProgram;
    const std::vector<RFeedResult> results = DownloadFeeds(items, places);
    if (mode != "/s") ShowMessageFor(DownloadSummary(results), SummaryShowMs(results));
    FreeMessageWindow();
  }
  if (IsProgramRunning(MainWindowClass, true, false, MainMutexName))
    StartProcessDetached({NativeFileName(exeName), {"/R"}, NativeFileName(MainProgramFolder(exeName))});
  return 0;
}
