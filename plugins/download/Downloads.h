// The download plug-in's work: the list of calendar feeds kept in its settings, fetching each feed,
// having the importer turn it into a book of the data folder, fitting that book's header and
// lines, the summary, and asking a running main program to reload its books.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/system/IniFiles.h"

// A feed entry is the comma text of: enabled (a number, 0 false; True and False are read too),
// title (also the book's file name without ".vld" and its caption), address, rank 0..3 (A..D; 1
// when missing or not a number), icon name (a bitmap of the data folder's Icon/ without ".bmp").
enum TFeedField : int32_t { ffEnabled = 0, ffTitle = 1, ffURL = 2, ffRank = 3, ffIcon = 4 };

// The built-in feeds, offered when the settings hold none. They come without an address: the user
// enters the address of each feed.
inline constexpr int32_t BuiltInFeedCount = 6;
// The first built-in feed (film releases of a film-news site), named after the site's domain.
inline constexpr char FilmFeedTitle[] = "cinema.example.jp";
// The second film-news service.
inline constexpr char SecondFilmFeedTitle[] = "映画ニュース";
// The soccer site whose feed puts the match page in the memo.
inline constexpr char SoccerSiteAddress[] = "https://soccer.example.jp/";
// The tennis association whose feed adds a fixed notice to every memo.
inline constexpr char TennisSiteDomain[] = "tennis.example.jp";
// That notice, removed from the tennis feed's items.
inline constexpr char TennisNotice[] =
    "\r\n これは簡易情報です。大会内容・詳細・締切日などは問い合わせ先に必ずご確認ください。";

// The entry of built-in feed Index (0..5).
std::string BuiltInFeed(int32_t Index);
// The title of built-in feed Index.
std::string BuiltInFeedTitle(int32_t Index);

// Field Index of an entry; empty when the entry has fewer fields.
std::string FeedField(const std::string& Entry, int32_t Index);
int32_t FeedFieldCount(const std::string& Entry);
// The entry with field Index replaced; unchanged when it has no such field.
std::string SetFeedField(const std::string& Entry, int32_t Index, const std::string& Value);
bool FeedEnabled(const std::string& Entry);
int32_t FeedRank(const std::string& Entry);

// Reads the entries "Item0", "Item1"... of section "Option" up to the first missing or empty
// one; the built-in feeds when there is none.
void ReadFeedList(const TCustomIniFile& Ini, TStrings& Items);
// Writes Items as "Item0"... and deletes the keys with the following numbers that exist.
void WriteFeedList(TCustomIniFile& Ini, const TStrings& Items);

// The most a feed may bring: a server that sends without end, or claims more, would otherwise fill
// the disk and keep the download going for ever.
inline constexpr int64_t MaxFeedBytes = int64_t{64} << 20;

// Why a feed was not imported; its book stays as it was.
enum TFeedFailure : int32_t {
  frNone = 0,
  frBadTitle,     // the title cannot be the book's file name
  frBadAddress,   // no web address (http or https)
  frStatus,       // the server answered with a status other than success
  frNoAnswer,     // no server there, the connection refused, or closed without an answer
  frTooSlow,      // no connection, no progress or no end of the transfer within the time allowed
  frInsecure,     // the secure connection could not be made (a certificate that does not verify)
  frCutOff,       // the transfer or the calendar text ended before its end
  frTooLarge,     // more than MaxFeedBytes
  frNotCalendar,  // the importer found no calendar in what came
  frImportLimit,  // the importer was stopped at the time it may take
  frWriteFailed,  // the book could not be written
  frOther,
};

struct RFeedFailure {
  TFeedFailure Reason = frNone;
  int32_t Status = 0;  // the server's status, with frStatus
  bool operator==(const RFeedFailure&) const = default;
};

// How long a whole transfer may take, however steadily the server sends: a server that trickles a
// byte now and then would otherwise hold the download, and the feeds after it, for ever.
inline constexpr int TransferLimitMs = 5 * 60 * 1000;

// Fetches URL (http or https only, redirects too, the server's certificate verified) into
// FileName. True only for a whole transfer with a success status within MaxFeedBytes and LimitMs;
// otherwise Failure (when given) says why. A body sent without a length that simply stops looks
// whole here: only the importer can tell that its calendar was cut off.
bool DownloadFile(const std::string& URL, const std::string& FileName, RFeedFailure* Failure = nullptr,
                  int LimitMs = TransferLimitMs);

// The header line of a downloaded book: the feed's rank, its icon (none when not given) and the
// title, over Kept, the header line the book had: whatever else the person set there stays. Without
// a Kept header that reads, the dates are open. Replaced (when given) says which values of Kept
// the feed's settings replaced ("ランク A → C"), empty when none.
std::string FeedBookHeader(const std::string& Title, int32_t Rank, const std::string& Icon,
                           const std::string& Kept = std::string(), std::string* Replaced = nullptr);
// Adapts an item line of the feed Title: the addresses some feeds put in their texts become the
// item's related address (http and https only), and fixed notices are dropped. Lines that need
// nothing, or that the book reader cannot read, come back as they are.
std::string FixImportedLine(const std::string& Title, const std::string& Line);

// Whether the main program runs: its lock MutexName is held. The check hands this start's
// arguments to its window of ClassName (NotifyOther) and never keeps the lock itself.
bool IsProgramRunning(const std::string& ClassName, bool NotifyOther, bool ShowOther, const std::string& MutexName);

// What became of an enabled feed.
struct RFeedResult {
  std::string Title;
  RFeedFailure Failure{};  // frNone when its book was written
  int32_t Count = 0;       // item lines of its book
  bool Cut = false;        // a repeating event of the feed was imported only in part
  std::string Replaced;    // the values of the book's header that the feed's settings replaced
  bool Failed() const { return Failure.Reason != frNone; }
};

// Where a run finds and puts things.
// How long the importer may take over one feed: far more than the largest feed takes (a rule of
// every minute over the import's years, some seconds). A feed whose rules keep the importer from
// ending counts as not imported.
inline constexpr int ImportLimitMs = 120000;

struct RDownloadPlaces {
  std::string DataPath;      // the data folder, ending with a delimiter
  std::string ImporterName;  // the importer program
  std::string TempFolder;    // the user's private temporary folder, ending with a delimiter
  int ImportLimit = ImportLimitMs;
  int TransferLimit = TransferLimitMs;
};

// Downloads and imports every enabled feed with an address, in order; one result per enabled
// feed. A feed that cannot be fetched or imported leaves its book as it was. The feeds come into a
// file of the run's own, under a name no other run takes, made in the temporary folder and removed
// before the run returns: runs at the same time never read each other's feeds.
std::vector<RFeedResult> DownloadFeeds(const TStrings& Items, const RDownloadPlaces& Places);
// The summary of a run and how long it is shown: its first line says whether any feed was
// obtained; each failed feed says why in a few words, and is given the time to read it.
std::string DownloadSummary(const std::vector<RFeedResult>& Results);
uint32_t SummaryShowMs(const std::vector<RFeedResult>& Results);

// The program: Args as it was started with (none, "/a", "/s" or "/c"). The exit code.
int RunVelmoraDownload(const std::vector<std::string>& Args);
