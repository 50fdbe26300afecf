// The alarm clock of the schedule control and its notice: a five-second timer that acts once per
// new minute (today's date and its change, full hours and minutes, the alarms due, the hourly
// chime, sunrise and sunset), and the notice strip at the top left of the desktop that fades in,
// stays five seconds and fades out while its sound plays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/controls/Controls.h"
#include "foundation/calendar/Dates.h"
#include "platform/controls/Hints.h"
#include "platform/system/Timers.h"
#include "foundation/calendar/Times.h"

class TMediaPlayer;
class TSchedulePieceList;

using TTimeEvent = std::function<void(const RTime& Time)>;
// The date changed; Before is the day that was today until now.
using TDayChangeEvent = std::function<void(const RDate& Before)>;

// The notice: frameless, on top of the other windows, shown without taking the focus. One is
// made on first use and lives as long as the application.
class TScheduleAlarmForm : public THintWindow {
public:
  TScheduleAlarmForm();
  ~TScheduleAlarmForm() override;

  // Shows Time and Text (fading in from almost transparent) and plays SoundFile when it is given.
  // Each line of Text (lines end in CR LF) has a line of its own beside the time, and the strip
  // grows down to hold them.
  void ShowAlarm(const RTime& Time, const std::string& Text, const std::string& SoundFile);
  // Nothing for an empty name or a missing file; otherwise the file plays.
  void PlaySound(const std::string& FileName);
  bool IsPlaying();
  // Stops the sound and the fade, hides the notice and, unless told otherwise, brings the main
  // window to the front.
  void Dismiss(bool BringToFront = true);

  // The time text and the text as shown: each line with its blanks, the lines joined by CR LF.
  const std::string& GetTimeText() const { return FTimeText; }
  const std::string& GetText() const { return FText; }
  const RTime& GetShowTime() const { return FShowTime; }
  // The fade timer (20 ms), its tick counter and whether the notice is fading in or staying.
  TTimer* GetTimer() const { return FTimer.get(); }
  int32_t GetCounter() const { return FCounter; }
  bool GetShowing() const { return FShowing; }
  TMediaPlayer* GetMediaPlayer() const { return FMediaPlayer.get(); }
  // The window's opacity, 0 (invisible) to 255.
  uint8_t GetAlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t Value);

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void TimerTick();
  void PrepareTimeFont(TFont& Font) const;
  void PrepareTextFont(TFont& Font) const;
  // Extent of Text in the font that Prepare sets.
  TPoint Measure(const std::string& Text, void (TScheduleAlarmForm::*Prepare)(TFont&) const);

  RTime FShowTime = NoTime;
  std::string FTimeText;
  std::string FText;
  std::vector<std::string> FLines;
  // The places of the time and of the first line, and the distance from one line to the next
  // (the shadows lie 3 pixels right and down).
  TPoint FTimePos;
  TPoint FTextPos;
  int32_t FLineHeight = 0;
  std::unique_ptr<TMediaPlayer> FMediaPlayer;
  TOwned<TTimer> FTimer;
  int32_t FCounter = 0;
  bool FShowing = false;
  uint8_t FAlphaBlendValue = 255;
};

// The notice when it was made; null before.
extern TScheduleAlarmForm* ScheduleAlarmForm;
// The notice, made when missing.
TScheduleAlarmForm* GetScheduleAlarmForm();

// The alarm clock.
class TScheduleTime : public TObject {
public:
  // Pieces is the analysis of the view (not owned).
  explicit TScheduleTime(TSchedulePieceList* Pieces);
  ~TScheduleTime() override;

  // The timer on or off (off at creation).
  void SetEnabled(bool Value);
  bool GetEnabled() const;
  // Runs the tick at once.
  void Check();
  // Whether no sound plays (the notice is made when missing).
  bool CanPlaySound();

  const std::string& GetAlarmFileName() const { return FAlarmFileName; }
  void SetAlarmFileName(const std::string& Value) { FAlarmFileName = Value; }
  const std::string& GetChimeFileName() const { return FChimeFileName; }
  void SetChimeFileName(const std::string& Value) { FChimeFileName = Value; }
  bool GetChimeEnabled() const { return FChimeEnabled; }
  void SetChimeEnabled(bool Value) { FChimeEnabled = Value; }
  bool GetSunriseEnabled() const { return FSunriseEnabled; }
  void SetSunriseEnabled(bool Value) { FSunriseEnabled = Value; }
  bool GetSunsetEnabled() const { return FSunsetEnabled; }
  void SetSunsetEnabled(bool Value) { FSunsetEnabled = Value; }
  TTimer* GetTimer() const { return FTimer.get(); }

  // Fired by the first tick that finds another date than the tick before (midnight passed, also
  // while the program was held up, or the clock was set to another day).
  TDayChangeEvent OnDayChange;
  TTimeEvent OnHour;
  TTimeEvent OnMinute;

private:
  // An alarm that rang: its day (as a day number), its minute and the item it belongs to.
  using TRungAlarm = std::tuple<int32_t, int32_t, int32_t, std::string>;

  void TimerTick();
  // The alarms and attachments of every piece due now that has not rung yet: one notice names
  // them all.
  void RaiseAlarms(const RTime& Now);
  // Whether the notice still shows alarms (not yet faded out or dismissed).
  bool AlarmNoticeShown() const;
  void ShowSunNotice(const RTime& Now, bool Sunrise, const std::string& Text);

  // The clock frees its timer with itself, so that no tick reaches a freed clock.
  TOwned<TTimer> FTimer;
  RTime FLastTime{-1, 0};
  // The date of the tick that handled FLastTime; none before the first tick.
  RDate FLastDate = NoDate;
  TSchedulePieceList* FPieces;
  // What rang on the days around today: a clock set back rings the alarms of the minutes it
  // repeats that have not rung, and none twice.
  std::set<TRungAlarm> FRung;
  // The minute of the notice last shown for alarms; NoTime when the notice went to anything else.
  RTime FAlarmNoticeTime = NoTime;
  std::string FAlarmFileName;
  std::string FChimeFileName;
  bool FChimeEnabled = true;
  bool FSunriseEnabled = false;
  bool FSunsetEnabled = false;
};
