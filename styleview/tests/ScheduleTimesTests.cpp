#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWindow>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "platform/system/Classes.h"
#include "platform/system/DateTimes.h"
#include "platform/controls/Dialogs.h"
#include "platform/system/MediaPlayers.h"
#include "platform/system/Processes.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/view/ScheduleTimes.h"
#include "foundation/calendar/SunRise.h"
#include "testsupport/TestSupport.h"

namespace {

// Sounds that were asked for, and whether one still "plays" (until it is closed).
struct TSoundLog {
  std::vector<std::string> Played;
  bool Playing = false;
};

class TRecordingSound : public TSoundBackend {
public:
  explicit TRecordingSound(std::shared_ptr<TSoundLog> Log) : FLog(std::move(Log)) {}
  bool Open(const std::string& NativeFileName) override {
    FName = NativeFileName;
    return true;
  }
  void Play() override {
    FLog->Played.push_back(FName);
    FLog->Playing = true;
  }
  bool IsPlaying() override { return FLog->Playing; }
  void Close() override { FLog->Playing = false; }

private:
  std::shared_ptr<TSoundLog> FLog;
  std::string FName;
};

constexpr RDate Day{2025, 6, 10};

class ScheduleTimeTest : public testing::Test {
protected:
  ScheduleTimeTest() : FSavedToday(TodayDate) {
    EnsureQtApp();
    SoundBackendFactory() = [log = Sounds] { return std::make_unique<TRecordingSound>(log); };
    Clock->OnDayChange = [this](const RDate& Before) { DayChanges.push_back(Before); };
    Clock->OnHour = [this](const RTime&) { ++Hours; };
    Clock->OnMinute = [this](const RTime& T) { Minutes.push_back(T); };
    std::filesystem::create_directories(Dir.Path());
    AlarmFile = (Dir.Path() / "alarm.wav").string();
    ChimeFile = (Dir.Path() / "chime.wav").string();
    WriteFileBytes(AlarmFile, "RIFF");
    WriteFileBytes(ChimeFile, "RIFF");
    Clock->SetAlarmFileName(AlarmFile);
    Clock->SetChimeFileName(ChimeFile);
  }
  ~ScheduleTimeTest() override {
    if (ScheduleAlarmForm) ScheduleAlarmForm->Free();
    SoundBackendFactory() = nullptr;
    SetNowOverride(std::nullopt);
    TodayDate = FSavedToday;
    TodayWeekday = WeekdayOf(FSavedToday);
    TodayMJD = DateToMJD(FSavedToday);
  }

  // Sets the clock and lets the timer tick once (every 5 seconds of a minute: the same outcome).
  void TickAt(const RDate& Date, int32_t Hour, int32_t Min, int32_t Sec = 0) {
    SetNowOverride(TDateTime{Date.Year, Date.Month, Date.Day, Hour, Min, Sec, 0});
    Clock->GetTimer()->OnTimer(Clock->GetTimer());
  }
  // Every 5-second tick of the minute.
  void MinuteAt(const RDate& Date, int32_t Hour, int32_t Min) {
    for (int32_t s = 0; s < 60; s += 5) TickAt(Date, Hour, Min, s);
  }
  TSchedulePiece* Timed(const RDate& Date, const char* Time, const char* Title, TScheduleItem* Item = nullptr) {
    TSchedulePiece* p = Pieces->Add("");
    p->FDate = Date;
    p->FTitle = Title;
    p->FItem = Item;
    TOwned<TTimeSet> t = MakeOwned<TTimeSet>(nullptr);
    t->SetText(Time);
    p->SetTimeSet(t.get());
    return p;
  }
  // Notices shown so far: the form's show time changes with each (reset by the test).
  std::string NoticeText() const { return ScheduleAlarmForm ? ScheduleAlarmForm->GetText() : "(none)"; }
  void EndSound() { Sounds->Playing = false; }
  // The sound ends and the notice fades out, as they do long before the next hour.
  void EndNotice() {
    EndSound();
    if (!ScheduleAlarmForm) return;
    TTimer* fade = ScheduleAlarmForm->GetTimer();
    for (int i = 0; i < 1000 && fade->GetEnabled(); ++i) fade->OnTimer(fade);
    ASSERT_FALSE(ScheduleAlarmForm->GetVisible());
  }

  RDate FSavedToday;
  TTempDir Dir;
  std::shared_ptr<TSoundLog> Sounds = std::make_shared<TSoundLog>();
  TOwned<TSchedulePieceList> Pieces = MakeOwned<TSchedulePieceList>();
  TOwned<TScheduleTime> Clock = MakeOwned<TScheduleTime>(Pieces.get());
  std::string AlarmFile, ChimeFile;
  // The day that was today at each day change.
  std::vector<RDate> DayChanges;
  int Hours = 0;
  std::vector<RTime> Minutes;
};

TEST_F(ScheduleTimeTest, TheTimerIsOffUntilEnabledAndTicksEveryFiveSeconds) {
  EXPECT_FALSE(Clock->GetEnabled());
  EXPECT_EQ(Clock->GetTimer()->GetInterval(), 5000);
  Clock->SetEnabled(true);
  EXPECT_TRUE(Clock->GetEnabled());
  // Freeing the clock takes its timer along: no tick can reach a freed clock.
  Clock.reset();
}

TEST_F(ScheduleTimeTest, AnAlarmRingsOnceInItsMinuteAndTheChimeWaitsForTheSound) {
  Clock->SetChimeEnabled(true);
  Timed(Day, "a10:00", "会議");
  MinuteAt(Day, 9, 59);
  EXPECT_EQ(ScheduleAlarmForm, nullptr) << "nothing due at 9:59, no notice made";
  MinuteAt(Day, 10, 0);
  ASSERT_NE(ScheduleAlarmForm, nullptr);
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{AlarmFile}) << "one sound, the chime skipped";
  EXPECT_EQ(ScheduleAlarmForm->GetText(), " 会議 ");
  EXPECT_EQ(ScheduleAlarmForm->GetTimeText(), " 10:00");
  EXPECT_EQ(ScheduleAlarmForm->GetCaption(), " 10:00  会議 ");
  EXPECT_EQ(Hours, 1);
  MinuteAt(Day, 10, 1);
  EXPECT_EQ(Sounds->Played.size(), 1u);
  EXPECT_EQ(Minutes.size(), 3u) << "one minute event per new minute";

  EndNotice();
  MinuteAt(Day, 11, 0);
  EXPECT_EQ(Sounds->Played, (std::vector<std::string>{AlarmFile, ChimeFile}));
  EXPECT_EQ(ScheduleAlarmForm->GetText(), " ") << "the chime shows the time alone";
  EXPECT_EQ(Hours, 2);

  // With the chime off nothing shows at the hour.
  EndSound();
  Clock->SetChimeEnabled(false);
  MinuteAt(Day, 12, 0);
  EXPECT_EQ(Sounds->Played.size(), 2u);
}

TEST_F(ScheduleTimeTest, MidnightChangesTheDayOnceAndRingsAnAlarmAtZero) {
  const RDate next{2025, 6, 11};
  TodayDate = Day;
  Timed(next, "a0:00", "深夜");
  MinuteAt(Day, 23, 59);
  EXPECT_TRUE(DayChanges.empty());
  MinuteAt(next, 0, 0);
  EXPECT_EQ(DayChanges, std::vector<RDate>{Day});
  EXPECT_EQ(TodayDate, next) << "today follows the clock";
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{AlarmFile});
  EXPECT_EQ(NoticeText(), " 深夜 ");
}

// Every tick that finds another date than the tick before changes the day once, whatever lay
// between: midnight passed while the program was held up, the clock set days ahead or back, even
// within one minute of the day.
TEST_F(ScheduleTimeTest, EveryNewDateChangesTheDayOnceWhateverTheClockDid) {
  const RDate evening{2025, 6, 9}, next{2025, 6, 11}, later{2025, 6, 14}, back{2025, 6, 13};
  TodayDate = evening;  // the program started the evening before
  const struct {
    const char* Name;
    RDate Date;
    int32_t Hour, Min, Sec;
    std::vector<RDate> Changes;
  } steps[] = {
      {"the first tick comes after midnight", Day, 0, 1, 0, {evening}},
      {"a later minute of the day", Day, 23, 58, 0, {}},
      {"midnight passed while held up", next, 0, 3, 0, {Day}},
      {"a tick in the same minute", next, 0, 3, 30, {}},
      {"the clock set days ahead within the minute", later, 0, 3, 35, {next}},
      {"the clock set back a day", back, 0, 4, 0, {later}},
      {"the next minute", back, 0, 5, 0, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    DayChanges.clear();
    TickAt(s.Date, s.Hour, s.Min, s.Sec);
    EXPECT_EQ(DayChanges, s.Changes);
    EXPECT_EQ(TodayDate, s.Date);
  }
}

// Every item due in a minute is named, a line each, in one notice with one sound; attachments
// of each open too.
TEST_F(ScheduleTimeTest, EveryAlarmDueInAMinuteIsNamedInOneNotice) {
  Clock->SetChimeEnabled(false);
  TodayDate = Day;
  Timed(Day, "a23:57", "前の分");
  Timed(Day, "a23:58", "同分一");
  Timed(Day, "a23:58~23:59", "同分二");
  Timed(Day, "x23:58", "files only");
  Timed(Day, "a23:58", "同分三");
  MinuteAt(Day, 23, 57);
  const int32_t oneLine = ScheduleAlarmForm->GetHeight();
  EndSound();
  MinuteAt(Day, 23, 58);
  EXPECT_EQ(NoticeText(), " 同分一 \r\n 同分二 \r\n 同分三 ");
  EXPECT_EQ(ScheduleAlarmForm->GetCaption(), " 23:58  同分一  同分二  同分三 ");
  EXPECT_EQ(Sounds->Played.size(), 2u) << "one sound for the minute";
  EXPECT_GE(ScheduleAlarmForm->GetHeight() - oneLine, 2 * 40) << "the strip grows by two lines of text";
}

// Whatever the clock does, an alarm rings once on its day, and the first time the clock shows its
// minute: a clock set back (by hand, or at the end of summer time) rings what the repeated minutes
// hold that has not rung. Minutes the program slept through are not rung afterwards.
TEST_F(ScheduleTimeTest, AClockSetBackRingsWhatHasNotRungAndNothingRingsTwice) {
  Clock->SetChimeEnabled(false);
  const RDate next{2025, 6, 11};
  TodayDate = Day;
  Timed(Day, "a10:02", "戻した後");
  Timed(Day, "a10:30", "一度だけ");
  Timed(Day, "a23:45", "夜");
  Timed(next, "a0:15", "零時過ぎ");
  Timed(next, "a10:02", "翌日");
  const struct {
    const char* Name;
    RDate Date;
    int32_t Hour, Min;
    const char* Rings;  // the notice's text, empty for none
  } steps[] = {
      {"before", Day, 10, 0, ""},
      {"woke up past 10:02", Day, 10, 30, " 一度だけ "},
      {"an hour on", Day, 11, 1, ""},
      {"set back an hour", Day, 10, 1, ""},
      {"a minute that had not rung", Day, 10, 2, " 戻した後 "},
      {"a minute that rang", Day, 10, 30, ""},
      {"set back once more", Day, 10, 2, ""},
      {"the evening", Day, 23, 45, " 夜 "},
      {"after midnight", next, 0, 15, " 零時過ぎ "},
      {"set back over midnight", Day, 23, 44, ""},
      {"the evening again", Day, 23, 45, ""},
      {"after midnight again", next, 0, 15, ""},
      {"the next day's own", next, 10, 2, " 翌日 "},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    EndNotice();
    Sounds->Played.clear();
    MinuteAt(s.Date, s.Hour, s.Min);
    EXPECT_EQ(Sounds->Played.empty() ? "" : NoticeText(), s.Rings);
  }
}

TEST_F(ScheduleTimeTest, TheFirstMinuteAfterAnOvernightSleepRings) {
  const RDate next{2025, 6, 11};
  TodayDate = Day;
  Timed(next, "a7:00", "朝");
  MinuteAt(Day, 22, 30);
  MinuteAt(next, 7, 0);
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{AlarmFile});
}

// An alarm's attachments open at its minute without a notice: documents straight away, a program
// only after the question a double click asks, and each only once, even when the clock ticks again
// while the question waits.
TEST_F(ScheduleTimeTest, OpenAttachmentsAsksBeforeAProgramAndOpensEachOnce) {
  const std::string doc = (Dir.Path() / "a.txt").string(), program = (Dir.Path() / "run.sh").string();
  // A launcher file starts what it names, though it is no executable file itself.
  const std::string launcher = (Dir.Path() / "tool.desktop").string();
  WriteFileBytes(doc, "a");
  WriteFileBytes(launcher, "[Desktop Entry]\nType=Application\nExec=sh\n");
  WriteFileBytes(program, "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const struct {
    const char* Name;
    std::vector<std::string> Attach;
    TModalResult Answer;
    std::vector<std::string> Started;  // the programs started: "xdg-open" for a document
    int Questions;
  } cases[] = {
      {"a document", {doc}, mrNo, {"xdg-open"}, 0},
      {"a program answered no", {doc, program}, mrNo, {"xdg-open"}, 1},
      {"a program answered yes", {program, doc}, mrYes, {program, "xdg-open"}, 1},
      {"a quoted program", {"\"" + program + "\""}, mrNo, {}, 1},
      {"a program of the search path", {"sh"}, mrNo, {}, 1},
      {"a launcher file answered no", {launcher}, mrNo, {}, 1},
  };
  int32_t minute = 0;
  std::vector<TOwned<TScheduleItem>> items;
  for (const auto& c : cases) {
    TRecordedStarts starts;
    TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
    TStringList files;
    for (const std::string& f : c.Attach) files.Add(f);
    item->SetAttach(&files);
    ++minute;
    const std::string time = "x9:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute);
    Timed(Day, time.c_str(), "files", item.get());
    items.push_back(std::move(item));
    int questions = 0;
    MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType Type, const std::vector<TMsgDlgBtn>&) {
      ++questions;
      EXPECT_EQ(Type, mtConfirmation);
      EXPECT_NE(Msg.find("を実行しますか？"), std::string::npos) << c.Name;
      // The clock ticks on while the box waits.
      TickAt(Day, 9, minute, 30);
      return c.Answer;
    };
    MinuteAt(Day, 9, minute);
    MessageDlgAnswer() = nullptr;
    EXPECT_EQ(questions, c.Questions) << c.Name;
    std::vector<std::string> started;
    for (const TProcessStart& s : starts.Starts) started.push_back(s.Program);
    EXPECT_EQ(started, c.Started) << c.Name;
  }
  EXPECT_EQ(ScheduleAlarmForm, nullptr);
  EXPECT_TRUE(Sounds->Played.empty());
}

TEST_F(ScheduleTimeTest, SunriseAndSunsetNoticesAreSilentAtThePlacesMinute) {
  TodayDate = Day;
  const RTime rise = GetSunriseSunset(Day, true);
  const RTime set = GetSunriseSunset(Day, false);
  ASSERT_FALSE(IsNoTime(rise));
  Clock->SetSunriseEnabled(true);
  Clock->SetSunsetEnabled(true);
  Clock->SetChimeEnabled(false);
  MinuteAt(Day, rise.Hour, rise.Min == 0 ? 1 : rise.Min - 1);
  EXPECT_EQ(ScheduleAlarmForm, nullptr);
  MinuteAt(Day, rise.Hour, rise.Min);
  EXPECT_EQ(NoticeText(), " 日出 ");
  MinuteAt(Day, set.Hour, set.Min);
  EXPECT_EQ(NoticeText(), " 日没 ");
  EXPECT_TRUE(Sounds->Played.empty());
}

// Without a sound (none set, a missing or silent file, no device) the chime and the sun's notices
// find no sound playing: they still leave an alarm's notice on the screen. Once it is gone they show.
TEST_F(ScheduleTimeTest, NoOtherNoticeTakesTheAlarmNoticesPlace) {
  Clock->SetAlarmFileName((Dir.Path() / "gone.wav").string());
  Clock->SetChimeEnabled(true);
  Clock->SetSunriseEnabled(true);
  const struct {
    const char* Name;
    RDate Date;
    const char* Alarm;
    RTime AlarmTick;  // with the seconds of the tick as the minute of the time
    RTime NoticeTick;
  } cases[] = {
      {"an alarm on the hour", {2027, 3, 3}, "a10:00", {10, 0}, {10, 0}},
      {"an alarm rung late in the minute before the hour", {2027, 3, 4}, "a9:59", {9, 59}, {10, 0}},
      {"an alarm at sunrise", {2027, 3, 5}, nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RTime alarm = c.AlarmTick, notice = c.NoticeTick;
    std::string time = c.Alarm ? c.Alarm : "";
    if (!c.Alarm) {
      alarm = notice = GetSunriseSunset(c.Date, true);
      time = "a" + std::to_string(alarm.Hour) + ":" + (alarm.Min < 10 ? "0" : "") + std::to_string(alarm.Min);
    }
    Timed(c.Date, time.c_str(), "正時の予定");
    TickAt(c.Date, alarm.Hour, alarm.Min, 55);
    if (!(notice == alarm)) MinuteAt(c.Date, notice.Hour, notice.Min);
    EXPECT_EQ(NoticeText(), " 正時の予定 ");
    EXPECT_TRUE(Sounds->Played.empty()) << "no chime";
    EndNotice();
  }
  MinuteAt({2027, 3, 5}, 12, 0);
  EXPECT_EQ(NoticeText(), " ") << "the hour chimes when no alarm's notice shows";
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{ChimeFile});
}

TEST_F(ScheduleTimeTest, AMissingSoundFileGivesASilentNotice) {
  Clock->SetAlarmFileName((Dir.Path() / "gone.wav").string());
  Timed(Day, "a8:15", "静か");
  TodayDate = Day;
  MinuteAt(Day, 8, 15);
  EXPECT_EQ(NoticeText(), " 静か ");
  EXPECT_TRUE(Sounds->Played.empty());
  EXPECT_FALSE(ScheduleAlarmForm->IsPlaying());
}

TEST_F(ScheduleTimeTest, TheNoticeFadesInStaysFadesOutAndAClickDismissesIt) {
  TScheduleAlarmForm* form = GetScheduleAlarmForm();
  form->ShowAlarm(MakeTime(7, 5), "", "");
  TTimer* timer = form->GetTimer();
  EXPECT_EQ(timer->GetInterval(), 20);
  EXPECT_TRUE(timer->GetEnabled());
  EXPECT_EQ(form->GetAlphaBlendValue(), 1);
  EXPECT_TRUE(form->GetVisible());
  EXPECT_EQ(form->GetTimeText(), " 07:05");
  EXPECT_GT(form->GetWidth(), 0);
  auto tick = [&](int N) {
    for (int i = 0; i < N; ++i) timer->OnTimer(timer);
  };
  tick(126);
  EXPECT_EQ(form->GetAlphaBlendValue(), 253);
  tick(1);
  EXPECT_EQ(form->GetAlphaBlendValue(), 255);
  EXPECT_EQ(form->GetCounter(), 0);
  tick(249);
  EXPECT_TRUE(form->GetShowing());
  tick(1);
  EXPECT_FALSE(form->GetShowing());
  EXPECT_EQ(form->GetAlphaBlendValue(), 254);
  tick(127);
  EXPECT_EQ(form->GetAlphaBlendValue(), 0);
  EXPECT_TRUE(form->GetVisible());
  tick(250);
  EXPECT_FALSE(timer->GetEnabled());
  EXPECT_FALSE(form->GetVisible());

  // A new notice starts over; a click ends it and its sound at once.
  const std::string sound = (Dir.Path() / "s.wav").string();
  WriteFileBytes(sound, "RIFF");
  form->ShowAlarm(MakeTime(7, 6), "予定", sound);
  EXPECT_TRUE(form->IsPlaying());
  EXPECT_EQ(form->GetText(), " 予定 ");
  tick(10);
  // It lies over the main window's menu button: the press the desktop gives it goes on to the
  // window under it.
  struct TButtonWindow : QWidget {
    int Presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
  } under;
  QWidget* notice = form->Handle();
  under.setGeometry(notice->geometry());
  under.show();
  const QPoint global = notice->mapToGlobal(QPoint(5, 5));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(notice->windowHandle(), &press);
  EXPECT_EQ(under.Presses, 1);
  EXPECT_FALSE(form->IsPlaying());
  EXPECT_FALSE(timer->GetEnabled());
  EXPECT_FALSE(form->GetVisible());
  EXPECT_EQ(form->GetAlphaBlendValue(), 0);
}

}  // namespace
