#include <gtest/gtest.h>

#include <signal.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>

#include "plugins/import/CalendarImports.h"
#include "plugins/download/Downloads.h"
#include "foundation/model/Files.h"
#include "plugins/tests/LoopbackServers.h"
#include "plugins/tests/PluginTestSupport.h"
#include "platform/system/SingleInstance.h"

using namespace plugintest;

namespace {

std::string Line(const std::string& Dates, const std::string& Caption, const std::string& Memo,
                 const std::vector<std::string>& Attach = {}) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->Date()->SetText(Dates);
  item->SetCaption(Caption);
  item->SetMemo(Memo);
  for (const std::string& a : Attach) item->CreateAttach()->Add(a);
  return item->GetText();
}

// Runs a tool to its end without showing its output; its exit code.
int RunQuiet(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(Program, Args);
  if (!p.waitForStarted() || !p.waitForFinished(60000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Where a feed's text is cut: before the first event that starts in its second half, so that what
// arrives reads as a calendar whose last events are missing.
size_t Middle(const std::string& Feed) { return Feed.find("BEGIN:VEVENT", Feed.size() / 2); }

// The address of a port on which nothing listens.
std::string NoServerUrl() {
  int port = 0;
  {
    TLoopbackServer probe({});
    port = probe.Port();
  }
  return "http://127.0.0.1:" + std::to_string(port) + "/feed.ics";
}

std::vector<std::string> Attachments(const std::string& Line) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetText(Line);
  return item->Attach() ? item->Attach()->Strings() : std::vector<std::string>{};
}

}  // namespace

TEST(FeedList, BuiltInFeedsWhenTheSettingsHoldNone) {
  TTempDir dir;
  TMemIniFile ini(dir.File("VelmoraDownload.ini"));
  TStringList items;
  ReadFeedList(ini, items);
  ASSERT_EQ(items.GetCount(), BuiltInFeedCount);
  EXPECT_EQ(FeedField(items[0], ffTitle), FilmFeedTitle);
  EXPECT_EQ(FeedField(items[4], ffTitle), "コミック＆文庫発売日（限定版）");
  for (const std::string& entry : items.Strings()) {
    EXPECT_TRUE(FeedEnabled(entry));
    EXPECT_EQ(FeedRank(entry), 2);
    EXPECT_EQ(FeedField(entry, ffURL), "");
    EXPECT_EQ(FeedFieldCount(entry), 5);
  }
  EXPECT_EQ(FeedField(items[2], ffIcon), "サッカー");
}

TEST(FeedList, AShortenedListLeavesOnlyItsKeys) {
  TTempDir dir;
  TMemIniFile ini(dir.File("VelmoraDownload.ini"));
  TStringList items;
  for (const char* title : {"a", "b", "c", "d", "e"}) items.Add(std::string("-1,") + title + ",http://x/,1,");
  WriteFeedList(ini, items);
  ini.WriteString("Option", "Other", "kept");
  items.Delete(4);
  items.Delete(1);
  WriteFeedList(ini, items);
  TStringList read;
  ReadFeedList(ini, read);
  EXPECT_EQ(read.Strings(), items.Strings());
  EXPECT_EQ(ini.GetText(), "[Option]\r\nItem0=-1,a,http://x/,1,\r\nItem1=-1,c,http://x/,1,\r\n"
                           "Item2=-1,d,http://x/,1,\r\nOther=kept\r\n\r\n");
  // Reading stops at the first empty entry.
  ini.WriteString("Option", "Item1", "");
  ReadFeedList(ini, read);
  EXPECT_EQ(read.GetCount(), 1);
}

TEST(FeedList, FieldsOfAnEntry) {
  const struct {
    const char* Entry;
    bool Enabled;
    int32_t Rank;
  } cases[] = {
      {"-1,t,u,3,本", true, 3}, {"0,t,u,0,", false, 0}, {"1,t,u", true, 1},     {"True,t,u,x", true, 1},
      {"false,t,u,2", false, 2}, {"yes,t,u,9", false, 1}, {"", false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FeedEnabled(c.Entry), c.Enabled) << c.Entry;
    EXPECT_EQ(FeedRank(c.Entry), c.Rank) << c.Entry;
  }
  EXPECT_EQ(SetFeedField("-1,t,u,3,本", ffIcon, ""), "-1,t,u,3,");
  EXPECT_EQ(SetFeedField("-1,t", ffURL, "http://x/"), "-1,t");
  EXPECT_EQ(FeedField("-1,\"a b\",u", ffTitle), "a b");
}

TEST(FeedBook, HeaderLines) {
  EXPECT_EQ(FeedBookHeader("コミック", 3, "本"), "=D:?/?/? &i(本.bmp) \"コミック\"");
  EXPECT_EQ(FeedBookHeader("映画", 2, ""), "=C:?/?/? \"映画\"");
  EXPECT_EQ(FeedBookHeader("映画", 1, ""), "=?/?/? \"映画\"");
  // A title or icon the plain form cannot carry goes through the escaped form and reads back.
  const std::string odd = FeedBookHeader("a\"b|c)", 0, "x) y");
  TOwned<TScheduleItem> header = MakeOwned<TScheduleItem>(nullptr);
  header->SetText(odd.substr(1));
  EXPECT_FALSE(header->IsError()) << odd;
  EXPECT_EQ(header->Caption(), "a\"b|c)");
  EXPECT_EQ(header->IconFileName(), "x) y.bmp");
  EXPECT_EQ(header->Rank(), 0);
}

// A download writes the book's header anew over the one the book had: the values the person set
// there that the feed's settings do not name stay, and each one the feed's settings replace is
// told.
TEST(FeedBook, TheHeaderKeepsWhatThePersonSetAndTellsWhatItReplaced) {
  const std::string club = "=A:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) \"クラブ\"";
  const struct {
    std::string Kept;
    int32_t Rank;
    std::string Icon;
    std::string Header;
    std::string Replaced;
  } cases[] = {
      {club, 0, "", club, ""},
      {club, 2, "本", "=C:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) &i(本.bmp) \"クラブ\"", "ランク A → C、アイコン なし → 本"},
      {"=#?/?/? 10:00 &i(電話.bmp) \"旧名|メモ\"", 1, "", "=#?/?/? 10:00 \"クラブ|メモ\"",
       "アイコン 電話 → なし、題名 旧名 → クラブ"},
      // A header that does not read, or a first line that is no header, is written anew.
      {"=?/?/?x \"クラブ\"", 2, "", "=C:?/?/? \"クラブ\"", ""},
      {"2026/5/3 \"予定\"", 1, "", "=?/?/? \"クラブ\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kept);
    std::string replaced = "x";
    EXPECT_EQ(FeedBookHeader("クラブ", c.Rank, c.Icon, c.Kept, &replaced), c.Header);
    EXPECT_EQ(replaced, c.Replaced);
  }
}

TEST(FixImportedLine, SiteAddressesBecomeRelatedAddresses) {
  const std::string film = FilmFeedTitle;
  const std::string notice = TennisNotice;
  const struct {
    std::string Title;
    std::string Line;
    std::string Expected;
  } cases[] = {
      // The film feed: the first line stays, the address after it (made half-width) is related.
      {film, Line("2026/5/3", "新作公開", "あらすじ\r\nhttp://cinema.example.jp/ｍｏｖｉｅ/1 "),
       "2026/5/3 &x(http://cinema.example.jp/movie/1) \"新作公開|あらすじ\""},
      {film, Line("2026/5/3", "新作公開", "あらすじ"), Line("2026/5/3", "新作公開", "あらすじ")},
      // The soccer site's match page in the memo.
      {"サッカー日本代表", "2026/6/1 19:30 \"日本代表戦|https://soccer.example.jp/match/3\"",
       "2026/6/1 19:30 &x(https://soccer.example.jp/match/3) \"日本代表戦\""},
      // An anchor with the shop link after it.
      {"本", Line("2026/7/1", "新刊", "<A HREF=\"http://shop.example.jp/b/1\" target=\"_blank\">詳細<BR>Amazon詳細はこちら"),
       "2026/7/1 &x(http://shop.example.jp/b/1) \"新刊|詳細\""},
      // An anchor to anything but a web page is dropped, never related.
      {"本", Line("2026/7/1", "新刊", "<A HREF=\"file:///usr/bin/xterm\" target=\"_blank\">詳細"),
       "2026/7/1 \"新刊|詳細\""},
      {"本", Line("2026/7/1", "新刊", "<A HREF=\"javascript:alert(1)\" target=\"_blank\">詳細"),
       "2026/7/1 \"新刊|詳細\""},
      // The tennis notice goes.
      {"テニスの大会", Line("2026/8/1", "大会", "会場: 有明" + notice + "\r\n詳細は tennis.example.jp"),
       Line("2026/8/1", "大会", "会場: 有明\r\n詳細は tennis.example.jp")},
      // Lines that need nothing, and unreadable ones, stay byte for byte.
      {"x", "2026/1/1  \"two blanks\"", "2026/1/1  \"two blanks\""},
      {film, "not a line", "not a line"},
      {film, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FixImportedLine(c.Title, c.Line), c.Expected) << Cp932ToUtf8(c.Line);
}

TEST(FixImportedLine, TextsThatNeedTheEscapedFormReadBackAsMeant) {
  // An address with ") " or a quote and texts with "|" cannot be inserted raw into a line.
  const std::string line =
      Line("2026/7/1", "新刊 \"特装\" | 版", "<A HREF=\"https://shop.example.jp/a) b\" target=\"_blank\">x) y\\z");
  const std::string fixed = FixImportedLine("本", line);
  EXPECT_EQ(ReadItem(fixed), (RReadItem{"2026/7/1", "", "新刊 \"特装\" | 版", "x) y\\z"}));
  EXPECT_EQ(Attachments(fixed), (std::vector<std::string>{"https://shop.example.jp/a) b"}));
}

// Downloads from the loopback server.
struct DownloadFileTest : testing::Test {
  TLoopbackServer Server{{
      {"/feed.ics", {200, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", ""}},
      {"/moved", {302, "", ""}},
      {"/to-file", {302, "", "file:///etc/hostname"}},
      {"/endless", {200, std::string(65536, 'x'), "", true, ""}},
      {"/claims-more", {200, std::string(65536, 'x'), "", true, std::to_string(MaxFeedBytes + 1)}},
      {"/cut-with-length", RResponse::CutOff(std::string(4096, 'x'), 1000, fmLength)},
      {"/cut-chunked", RResponse::CutOff(std::string(4096, 'x'), 1000, fmChunked)},
      {"/cut-without-length", RResponse::CutOff(std::string(4096, 'x'), 1000, fmNone)},
      {"/chunked", RResponse::CutOff(std::string(4096, 'x'), std::string::npos, fmChunked)},
  }};
  TTempDir Dir;
  std::string File() const { return Dir.File("download.ics"); }
};

TEST_F(DownloadFileTest, OnlyAWholeSuccessfulWebTransferCounts) {
  EXPECT_TRUE(DownloadFile(Server.Url("/feed.ics"), File()));
  EXPECT_EQ(ReadFileBytes(NativeFileName(File())), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  EXPECT_FALSE(DownloadFile(Server.Url("/missing.ics"), File()));
  EXPECT_FALSE(DownloadFile(Server.Url("/to-file"), File()));
  EXPECT_FALSE(DownloadFile("file:///etc/hostname", File()));
  EXPECT_FALSE(DownloadFile("ftp://127.0.0.1:" + std::to_string(Server.Port()) + "/feed.ics", File()));
  EXPECT_FALSE(DownloadFile("", File()));
  EXPECT_EQ(Server.Requests(), (std::vector<std::string>{"/feed.ics", "/missing.ics", "/to-file"}));
}

TEST_F(DownloadFileTest, AFeedWithoutEndOrClaimingTooMuchFailsAtTheLimit) {
  EXPECT_FALSE(DownloadFile(Server.Url("/endless"), File()));
  EXPECT_LE(static_cast<int64_t>(fs::file_size(NativeFileName(File()))), MaxFeedBytes);
  EXPECT_FALSE(DownloadFile(Server.Url("/claims-more"), File()));
  EXPECT_EQ(fs::file_size(NativeFileName(File())), 0u);
  // A feed within the limit still comes whole after them.
  EXPECT_TRUE(DownloadFile(Server.Url("/feed.ics"), File()));
  EXPECT_EQ(ReadFileBytes(NativeFileName(File())), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
}

TEST_F(DownloadFileTest, AFailedTransferSaysWhy) {
  const struct {
    std::string Url;
    RFeedFailure Failure;
  } cases[] = {
      {Server.Url("/missing.ics"), {frStatus, 404}},
      {Server.Url("/moved"), {frStatus, 302}},
      {Server.Url("/to-file"), {frBadAddress}},
      {"file:///etc/hostname", {frBadAddress}},
      {"http://", {frBadAddress}},
      {"", {frBadAddress}},
      {NoServerUrl(), {frNoAnswer}},
      {Server.Url("/endless"), {frTooLarge}},
      {Server.Url("/claims-more"), {frTooLarge}},
      {Server.Url("/cut-with-length"), {frCutOff}},
      {Server.Url("/cut-chunked"), {frCutOff}},
      {Server.Url("/chunked"), {}},
      // A body without a length ends where the connection does: whole as far as the transfer can
      // tell, so only the importer finds that the calendar was cut off.
      {Server.Url("/cut-without-length"), {}},
  };
  for (const auto& c : cases) {
    RFeedFailure failure{frOther, 1};
    EXPECT_EQ(DownloadFile(c.Url, File(), &failure), c.Failure.Reason == frNone) << c.Url;
    EXPECT_EQ(failure.Reason, c.Failure.Reason) << c.Url;
    EXPECT_EQ(failure.Status, c.Failure.Status) << c.Url;
  }
}

TEST_F(DownloadFileTest, ACertificateThatDoesNotVerifyFails) {
  // A server with a certificate of its own making, started through the openssl tool.
  if (RunQuiet("openssl", {"version"}) != 0) GTEST_SKIP() << "no openssl tool";
  const std::string key = (Dir.Path() / "key.pem").string();
  const std::string cert = (Dir.Path() / "cert.pem").string();
  ASSERT_EQ(RunQuiet("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                     QString::fromStdString(key), "-out", QString::fromStdString(cert),
                                     "-subj", "/CN=127.0.0.1", "-days", "1"}),
            0);
  int port = 0;
  {
    TLoopbackServer probe({});
    port = probe.Port();
  }
  QProcess server;
  server.start("openssl", {"s_server", "-accept", QString::number(port), "-cert", QString::fromStdString(cert),
                           "-key", QString::fromStdString(key), "-www", "-quiet"});
  ASSERT_TRUE(server.waitForStarted());
  bool listening = false;
  for (int i = 0; i < 100 && !listening; ++i) {
    QTcpSocket probe;
    probe.connectToHost("127.0.0.1", static_cast<quint16>(port));
    listening = probe.waitForConnected(100);
    if (!listening) server.waitForFinished(50);
  }
  ASSERT_TRUE(listening);
  RFeedFailure failure;
  EXPECT_FALSE(DownloadFile("https://127.0.0.1:" + std::to_string(port) + "/", File(), &failure));
  EXPECT_EQ(failure.Reason, frInsecure);
  server.kill();
  server.waitForFinished();
}

// Feeds downloaded and imported into books of the data folder.
struct DownloadFeedsTest : testing::Test {
  void SetUp() override { EnsureQtApp(); }
  TEnvVar Zone{"TZ", "Asia/Tokyo"};
  int32_t Year = Now().Year;
  std::string Feed = FixtureCalendar(Year);
  TLoopbackServer Server{{
      {"/good.ics", {200, Feed, ""}},
      {"/page.html", {200, "<html>Moved</html>", ""}},
      {"/empty.ics", {200, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", ""}},
      {"/cut-without-length", RResponse::CutOff(Feed, Middle(Feed), fmNone)},
      {"/cut-with-length", RResponse::CutOff(Feed, Middle(Feed), fmLength)},
      {"/cut-chunked", RResponse::CutOff(Feed, Middle(Feed), fmChunked)},
      // Ten bytes a second: too fast to count as stalled, a few minutes for the whole feed.
      {"/trickle.ics", RResponse::Trickling(Feed, std::chrono::milliseconds(100))},
      // Answered only once another client has had "/other.ics".
      {"/held.ics", RResponse::AfterPath(Feed, "/other.ics")},
      {"/other.ics", {200, OtherFeed(), ""}},
  }};
  TMainSettings Settings;
  TTempDir Temp;
  RDownloadPlaces Places() const {
    return {Settings.DataPath(), std::string(VELMORA_HELPER_DIR) + "/VelmoraImport", Temp.SysPath() + "/"};
  }
  std::string OtherFeed() const {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:other\r\nDTSTART;VALUE=DATE:" + std::to_string(Year) +
           "0801\r\nSUMMARY:other feed\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  }
  std::vector<RReadItem> OtherItems() const { return {{std::to_string(Year) + "/8/1", "", "other feed", ""}}; }
  // The download files that runs left in the temporary folder Folder.
  static std::vector<std::string> LeftIn(const fs::path& Folder) {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(Folder))
      if (f.path().filename().string().rfind("velmoradownload", 0) == 0) names.push_back(f.path().filename().string());
    return names;
  }
  std::string Entry(const std::string& Enabled, const std::string& Title, const std::string& Path,
                    const std::string& Rest) const {
    TStringList f;
    for (const std::string& s : {Enabled, Title, Path.empty() ? std::string() : Server.Url(Path)}) f.Add(s);
    return f.GetCommaText() + Rest;
  }
};

TEST_F(DownloadFeedsTest, EachFeedBecomesItsBookAndAFailedOneLeavesItsBookAlone) {
  const std::string kept = "=?/?/? \"取れない\"\r\n2020/1/1 \"前から\"\r\n";
  WriteFileBytes(Settings.DataFile("取れない.vld"), kept);
  TStringList items;
  items.Add(Entry("-1", "良い予定", "/good.ics", ",3,本"));
  items.Add(Entry("-1", "取れない", "/missing.ics", ",1,"));  // a 404 after a good feed
  items.Add(Entry("-1", "../x", "/good.ics", ",1,"));        // no plain file name
  items.Add(Entry("-1", "取り込めない", "/page.html", ",1,"));  // the importer refuses it
  items.Add(Entry("0", "無効", "/good.ics", ",1,"));
  items.Add(Entry("-1", "住所なし", "", ",1,"));
  items.Add(Entry("-1", "空", "/empty.ics", ""));
  const std::vector<RFeedResult> results = DownloadFeeds(items, Places());

  EXPECT_EQ(Server.Requests(), (std::vector<std::string>{"/good.ics", "/missing.ics", "/page.html", "/empty.ics"}));
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(Settings.DataFile("良い予定.vld")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "=D:?/?/? &i(本.bmp) \"良い予定\"");
  EXPECT_EQ(ReadItems(lines, 1), FixtureItems(Year));
  EXPECT_EQ(ReadFileBytes(Settings.DataFile("取れない.vld")), kept);
  EXPECT_FALSE(fs::exists(Settings.DataFile("取り込めない.vld")));
  EXPECT_FALSE(fs::exists(Settings.Data.Path().parent_path() / "x.vld"));
  EXPECT_EQ(ReadFileBytes(Settings.DataFile("空.vld")), "=?/?/? \"空\"\r\n");

  EXPECT_EQ(DownloadSummary(results),
            "下記スケジュールデータを取得しました。\r\n"
            "良い予定  9件\r\n"
            "取れない  取得できませんでした（サーバーの応答 404）\r\n"
            "../x  取得できませんでした（項目名はファイル名に使えません）\r\n"
            "取り込めない  取得できませんでした（カレンダーのデータではありません）\r\n"
            "住所なし  0件\r\n"
            "空  0件\r\n");
  // Each failed feed's line is given two seconds more to be read.
  EXPECT_EQ(SummaryShowMs(results), 3000u + 500u * 6u + 2000u * 3u);
}

// A feed book's header keeps what the person set in it through a download; the summary names a
// value the feed's settings replaced.
TEST_F(DownloadFeedsTest, AFeedBooksHeaderKeepsWhatThePersonSet) {
  WriteFileBytes(Settings.DataFile("クラブ.vld"), "=A:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) \"クラブ\"\r\n");
  WriteFileBytes(Settings.DataFile("会.vld"), "=A:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) \"会\"\r\n");
  TStringList items;
  items.Add(Entry("-1", "クラブ", "/good.ics", ",0,"));
  items.Add(Entry("-1", "会", "/good.ics", ",2,"));
  const std::vector<RFeedResult> results = DownloadFeeds(items, Places());
  EXPECT_EQ(SplitLines(ReadFileBytes(Settings.DataFile("クラブ.vld")))[0],
            "=A:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) \"クラブ\"");
  EXPECT_EQ(SplitLines(ReadFileBytes(Settings.DataFile("会.vld")))[0], "=C:?/?/? &f(1,,,,0,,clBlack,clBlue,clNone) \"会\"");
  EXPECT_EQ(DownloadSummary(results),
            "下記スケジュールデータを取得しました。\r\n"
            "クラブ  9件\r\n"
            "会  9件（予定帳の見出しの ランク A → C をダウンロードの設定で置き換えました）\r\n");
}

// An address the download cannot read (a file of this computer) is said as such: only web
// addresses are read.
TEST_F(DownloadFeedsTest, AnAddressThatIsNotOfTheWebSaysWhichAddressesAreRead) {
  TStringList items;
  TStringList local;
  for (const char* s : {"-1", "手元", "file:///etc/hostname"}) local.Add(s);
  items.Add(local.GetCommaText() + ",1,");
  const std::vector<RFeedResult> results = DownloadFeeds(items, Places());
  EXPECT_EQ(DownloadSummary(results), "下記スケジュールデータを取得できませんでした。\r\n"
                                      "手元  取得できませんでした（http:// か https:// で始まるアドレスだけを読み込めます）\r\n");
}

// A feed cut off on its way, however the server ends it, never replaces its book: the book keeps
// what it held and the summary says why the feed failed.
TEST_F(DownloadFeedsTest, ACutFeedLeavesItsBookAsItWasAndSaysWhy) {
  const struct {
    const char* Title;
    const char* Path;
    const char* Said;  // after the title in the summary
  } cases[] = {
      {"全部", "/good.ics", "9件"},
      {"無い", "/missing.ics", "取得できませんでした（サーバーの応答 404）"},
      // Only the importer can tell this one: the text ends before its calendar does.
      {"長さなし", "/cut-without-length", "取得できませんでした（データが途中で切れています）"},
      {"長さあり", "/cut-with-length", "取得できませんでした（データが途中で切れています）"},
      {"チャンク", "/cut-chunked", "取得できませんでした（データが途中で切れています）"},
  };
  auto kept = [](const std::string& Title) { return "=?/?/? \"" + Title + "\"\r\n2020/1/1 \"前から\"\r\n"; };
  TStringList items;
  std::string summary = "下記スケジュールデータを取得しました。\r\n";
  for (const auto& c : cases) {
    WriteFileBytes(Settings.DataFile(std::string(c.Title) + ".vld"), kept(c.Title));
    items.Add(Entry("-1", c.Title, c.Path, ",1,"));
    summary += std::string(c.Title) + "  " + c.Said + "\r\n";
  }
  const std::vector<RFeedResult> results = DownloadFeeds(items, Places());
  EXPECT_EQ(DownloadSummary(results), summary);
  EXPECT_EQ(ReadItems(SplitLines(ReadFileBytes(Settings.DataFile("全部.vld"))), 1), FixtureItems(Year));
  for (const auto& c : cases) {
    if (std::string(c.Path) != "/good.ics") {
      EXPECT_EQ(ReadFileBytes(Settings.DataFile(std::string(c.Title) + ".vld")), kept(c.Title)) << c.Path;
    }
  }
}

// What the importer says of a feed it did not write becomes the reason, and the book stays.
TEST_F(DownloadFeedsTest, AnImporterThatWritesNothingSaysWhy) {
  const struct {
    std::string Ending;  // how the stand-in importer ends
    const char* Said;
  } cases[] = {
      {"exit " + std::to_string(irCutOff), "取得できませんでした（データが途中で切れています）"},
      {"exit " + std::to_string(irNotCalendar), "取得できませんでした（カレンダーのデータではありません）"},
      {"exit " + std::to_string(irWriteFailed), "取得できませんでした（予定帳に書き込めません）"},
      {"kill -9 $$", "取得できませんでした"},
  };
  const std::string kept = "=?/?/? \"残る\"\r\n2020/1/1 \"前から\"\r\n";
  WriteFileBytes(Settings.DataFile("残る.vld"), kept);
  const fs::path importer = Temp.Path() / "VelmoraImport";
  RDownloadPlaces places = Places();
  places.ImporterName = importer.string();
  TStringList items;
  items.Add(Entry("-1", "残る", "/good.ics", ",1,"));
  for (const auto& c : cases) {
    WriteFileBytes(importer, "#!/bin/sh\n" + c.Ending + "\n");
    fs::permissions(importer, fs::perms::owner_all);
    EXPECT_EQ(DownloadSummary(DownloadFeeds(items, places)),
              "下記スケジュールデータを取得できませんでした。\r\n残る  " + std::string(c.Said) + "\r\n")
        << c.Ending;
    EXPECT_EQ(ReadFileBytes(Settings.DataFile("残る.vld")), kept) << c.Ending;
  }
}

TEST_F(DownloadFeedsTest, AFeedWhoseRepeatsWereCutShortSaysSo) {
  // A stand-in importer that writes a book and says that its step limit ended a repeating event.
  const fs::path importer = Temp.Path() / "VelmoraImport";
  WriteFileBytes(importer, "#!/bin/sh\nprintf '=?/?/? \"x\"\\r\\n2027/1/1 \"a\"\\r\\n' > " +
                               ShellQuoted(Settings.Data.SysPath()) + "\"/$3\"\nexit " + std::to_string(irWrittenCut) + "\n");
  fs::permissions(importer, fs::perms::owner_all);
  RDownloadPlaces places = Places();
  places.ImporterName = importer.string();
  TStringList items;
  items.Add(Entry("-1", "多すぎる", "/empty.ics", ",1,"));
  const std::vector<RFeedResult> results = DownloadFeeds(items, places);
  EXPECT_EQ(DownloadSummary(results),
            "下記スケジュールデータを取得しました。\r\n多すぎる  1件（繰り返しが多すぎる予定は途中まで）\r\n");
  EXPECT_EQ(SplitLines(ReadFileBytes(Settings.DataFile("多すぎる.vld"))),
            (std::vector<std::string>{"=?/?/? \"多すぎる\"", "2027/1/1 \"a\""}));
}

// A feed whose repeating rules keep the importer from ending (libical never returns from some
// rules that no time meets) counts as not imported once the importer's time is up: the importer is
// ended, the book stays as it was, and the feeds after it are fetched.
TEST_F(DownloadFeedsTest, AnImporterThatDoesNotEndIsStoppedAndItsFeedFails) {
  const fs::path importer = Temp.Path() / "VelmoraImport";
  const fs::path pid = Temp.Path() / "importer.pid";
  WriteFileBytes(importer, "#!/bin/sh\necho $$ > " + ShellQuoted(pid.string()) + "\nexec sleep 600\n");
  fs::permissions(importer, fs::perms::owner_all);
  const std::string kept = "=?/?/? \"止まる\"\r\n2020/1/1 \"前から\"\r\n";
  WriteFileBytes(Settings.DataFile("止まる.vld"), kept);
  RDownloadPlaces places = Places();
  places.ImporterName = importer.string();
  places.ImportLimit = 300;
  TStringList items;
  items.Add(Entry("-1", "止まる", "/good.ics", ",1,"));
  items.Add(Entry("-1", "次", "/empty.ics", ",1,"));
  const std::vector<RFeedResult> results = DownloadFeeds(items, places);
  EXPECT_EQ(DownloadSummary(results),
            "下記スケジュールデータを取得できませんでした。\r\n止まる  取得できませんでした（取り込みに時間がかかりすぎます）\r\n"
            "次  取得できませんでした（取り込みに時間がかかりすぎます）\r\n");
  EXPECT_EQ(Server.Requests(), (std::vector<std::string>{"/good.ics", "/empty.ics"}));
  EXPECT_EQ(ReadFileBytes(Settings.DataFile("止まる.vld")), kept);
  const std::string stopped = ReadFileBytes(pid);
  ASSERT_FALSE(stopped.empty());
  EXPECT_NE(kill(std::stoi(stopped), 0), 0);
}

// A server that sends too little to count as stalled, but never ends: the whole transfer has its
// limit, past which the feed fails, its book stays, the feeds after it go on, and the run's file
// goes with the run.
TEST_F(DownloadFeedsTest, ATransferPastItsLimitFailsAndTheNextFeedGoesOn) {
  const std::string kept = "=?/?/? \"遅い\"\r\n2020/1/1 \"前から\"\r\n";
  WriteFileBytes(Settings.DataFile("遅い.vld"), kept);
  RDownloadPlaces places = Places();
  // Long enough for the next feed's transfer on a busy machine, far too short for the trickle.
  places.TransferLimit = 3000;
  TStringList items;
  items.Add(Entry("-1", "遅い", "/trickle.ics", ",1,"));
  items.Add(Entry("-1", "次", "/good.ics", ",1,"));
  EXPECT_EQ(DownloadSummary(DownloadFeeds(items, places)),
            "下記スケジュールデータを取得しました。\r\n遅い  取得できませんでした（サーバーの応答が遅すぎます）\r\n"
            "次  9件\r\n");
  EXPECT_EQ(ReadFileBytes(Settings.DataFile("遅い.vld")), kept);
  EXPECT_EQ(ReadItems(SplitLines(ReadFileBytes(Settings.DataFile("次.vld"))), 1), FixtureItems(Year));
  EXPECT_EQ(LeftIn(Temp.Path()), std::vector<std::string>{});
}

TEST(DownloadSummary, SaysWhetherAnyFeedWasObtained) {
  const RFeedResult got{.Title = "a", .Count = 2};
  const RFeedResult failed{.Title = "b", .Failure = {frStatus, 404}};
  const struct {
    std::vector<RFeedResult> Results;
    std::string Said;
  } cases[] = {
      {{failed, got}, "下記スケジュールデータを取得しました。\r\nb  取得できませんでした（サーバーの応答 404）\r\na  2件\r\n"},
      {{failed, failed}, "下記スケジュールデータを取得できませんでした。\r\nb  取得できませんでした（サーバーの応答 404）\r\n"
                         "b  取得できませんでした（サーバーの応答 404）\r\n"},
      {{}, "下記スケジュールデータを取得できませんでした。\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadSummary(c.Results), c.Said);
}

// The program started as the main program's launcher starts it.
struct DownloadProgramTest : DownloadFeedsTest {
  void SetUp() override {
    DownloadFeedsTest::SetUp();
    fs::create_directories(Program.Path() / "Helper");
    fs::create_symlink(fs::path(VELMORA_HELPER_DIR) / "VelmoraImport", Program.Path() / "Helper" / "VelmoraImport");
    fs::create_directory(Runtime.Path() / "run");
    fs::permissions(Runtime.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void WriteFeeds(const std::vector<std::string>& Entries) {
    std::string ini = "[Option]\r\n";
    for (size_t i = 0; i < Entries.size(); ++i) ini += "Item" + std::to_string(i) + "=" + Entries[i] + "\r\n";
    WriteFileBytes(TMainSettings::SettingsDir() / "VelmoraDownload.ini", ini);
  }
  std::string MainProgram() const { return Program.SysPath() + "/Velmora"; }
  TTempDir Program;
  TTempDir Runtime;
  TEnvVar RuntimeDir{"XDG_RUNTIME_DIR", (Runtime.Path() / "run").string()};
};

TEST_F(DownloadProgramTest, WithoutAMainProgramNothingIsStartedAndNoLockRemains) {
  // A stand-in main program that leaves a mark when it is started.
  const fs::path mark = Program.Path() / "started";
  WriteFileBytes(Program.Path() / "Velmora", "#!/bin/sh\ntouch " + ShellQuoted(mark.string()) + "\n");
  fs::permissions(Program.Path() / "Velmora", fs::perms::owner_all);
  TMainSettings settings(MainProgram());
  WriteFeeds({Entry("-1", "良い予定", "/good.ics", ",2,")});
  ASSERT_EQ(RunPlugin("VelmoraDownload", {"/s"}), 0);
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(settings.DataFile("良い予定.vld")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "=C:?/?/? \"良い予定\"");
  EXPECT_EQ(ReadItems(lines, 1), FixtureItems(Year));
  std::string temp;
  GetTempFolder(temp);
  EXPECT_EQ(LeftIn(NativeFileName(temp)), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(mark));
  const TInstanceMutex lock("Velmora");
  EXPECT_TRUE(lock.Held());
}

// Settings written by hand, or by a version that wrote no program path, still download: the plug-in
// finds the main program in the program folder it lives in.
TEST_F(DownloadProgramTest, SettingsWithoutTheProgramsPathStillDownload) {
  TMainSettings settings;
  WriteFeeds({Entry("-1", "良い予定", "/good.ics", ",2,")});
  ASSERT_EQ(RunPlugin("VelmoraDownload", {"/s"}), 0);
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(settings.DataFile("良い予定.vld")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ReadItems(lines, 1), FixtureItems(Year));
}

TEST_F(DownloadProgramTest, ARunningMainProgramIsAskedToReload) {
  // This process stands in for the running main program: it holds the lock and listens; the main
  // program file is the single-instance helper, which hands its arguments over as a second start.
  fs::create_symlink(FILES_TEST_HELPER, Program.Path() / "Velmora");
  TEnvVar window("FILES_TEST_WINDOW", "TVelmoraMain");
  TEnvVar mutex("FILES_TEST_MUTEX", "Velmora");
  TEnvVar mode("FILES_TEST_MODE", std::nullopt);
  const TInstanceMutex lock("Velmora");
  ASSERT_TRUE(lock.Held());
  TCopyDataReceiver receiver("TVelmoraMain");
  std::vector<std::string> received;
  receiver.OnCopyData = [&](const TCopyDataMessage& M) {
    std::string params;
    ReadCopyDataParams(M, params);
    received.push_back(params);
  };
  ASSERT_TRUE(receiver.Listen());
  TMainSettings settings(MainProgram());
  WriteFeeds({Entry("-1", "良い予定", "/good.ics", ",2,")});
  ASSERT_EQ(RunPlugin("VelmoraDownload", {"/s"}), 0);
  // The second start is a process of its own, slow on a loaded machine.
  for (QDeadlineTimer deadline(60000); received.size() < 2 && !deadline.hasExpired();) {
    QEventLoop loop;
    loop.processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  EXPECT_EQ(received, (std::vector<std::string>{"/s\r\n", "/R\r\n"}));
  EXPECT_TRUE(fs::exists(settings.DataFile("良い予定.vld")));
}

// Two runs at the same time, each of its own list: the first one's feed comes only once the
// second has fetched its own, so that both have their feeds in hand at once. Each book holds its
// own feed's events, and neither run leaves a file behind.
TEST_F(DownloadProgramTest, TwoRunsAtOnceEachWriteTheirOwnFeeds) {
  WriteFileBytes(Program.Path() / "Velmora", "#!/bin/sh\nexit 0\n");
  fs::permissions(Program.Path() / "Velmora", fs::perms::owner_all);
  TMainSettings settings(MainProgram());
  const QString program = QString::fromStdString(std::string(VELMORA_PLUGIN_DIR) + "/VelmoraDownload");
  WriteFeeds({Entry("-1", "先", "/held.ics", ",1,")});
  QProcess first;
  first.start(program, {"/s"});
  ASSERT_TRUE(first.waitForStarted());
  // The first run has read its list once it asks for its feed.
  ASSERT_TRUE(Server.WaitRequested("/held.ics", std::chrono::seconds(60)));
  WriteFeeds({Entry("-1", "後", "/other.ics", ",1,")});
  QProcess second;
  second.start(program, {"/s"});
  ASSERT_TRUE(second.waitForStarted());
  for (QProcess* run : {&first, &second}) {
    ASSERT_TRUE(run->waitForFinished(120000));
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run->exitCode(), 0);
  }
  EXPECT_EQ(ReadItems(SplitLines(ReadFileBytes(settings.DataFile("先.vld"))), 1), FixtureItems(Year));
  EXPECT_EQ(ReadItems(SplitLines(ReadFileBytes(settings.DataFile("後.vld"))), 1), OtherItems());
  std::string temp;
  GetTempFolder(temp);
  EXPECT_EQ(LeftIn(NativeFileName(temp)), std::vector<std::string>{});
}
