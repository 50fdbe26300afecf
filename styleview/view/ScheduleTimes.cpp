#include "styleview/view/ScheduleTimes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/controls/Applications.h"
#include "platform/system/DateTimes.h"
#include "foundation/model/Files.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/controls/LayeredWindows.h"
#include "platform/system/MediaPlayers.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "platform/system/SysUtils.h"
#include "foundation/drawing/Screens.h"
#include "foundation/calendar/SunRise.h"
#include "foundation/calendar/TimeStrs.h"

TScheduleAlarmForm* ScheduleAlarmForm = nullptr;

namespace {

constexpr TColor AlarmColor = 0x006C9D83;
constexpr TColor AlarmFrameColor = 0x00DCE7E1;
constexpr TColor AlarmShadowColor = 0x00446654;
constexpr int32_t AlarmClientWidth = 305;
constexpr int32_t AlarmClientHeight = 61;
constexpr int32_t ShadowOffset = 3;
// Distance of the notice from the desktop's top-left corner.
constexpr int32_t AlarmMargin = 8;
// Ticks of 20 ms a notice stays (five seconds), and the step of the fade.
constexpr int32_t StayTicks = 250;
constexpr int32_t FadeStep = 2;

}  // namespace

TScheduleAlarmForm::TScheduleAlarmForm() : FMediaPlayer(std::make_unique<TMediaPlayer>()) {
  Color = AlarmColor;
  SetBounds(AlarmMargin, AlarmMargin, AlarmClientWidth, AlarmClientHeight);
  FTimer.reset(New<TTimer>());
  FTimer->SetEnabled(false);
  FTimer->SetInterval(20);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
  // It often lies over the main window's menu button and tabs: a click there closes it and still
  // reaches them.
  SetPressThrough();
  AddApplicationObject(this);
}

TScheduleAlarmForm::~TScheduleAlarmForm() {
  RemoveApplicationObject(this);
  if (ScheduleAlarmForm == this) ScheduleAlarmForm = nullptr;
}

void TScheduleAlarmForm::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style = WS_POPUP;
}

void TScheduleAlarmForm::PrepareTimeFont(TFont& Font) const {
  Font.SetName("Arial Black");
  Font.SetHeight(-40);
  Font.SetStyle({});
  Font.SetColor(clWhite);
}

void TScheduleAlarmForm::PrepareTextFont(TFont& Font) const {
  Font.SetName("ＭＳ Ｐゴシック");
  Font.SetHeight(-40);
  Font.SetStyle({});
  Font.SetColor(clWhite);
}

TPoint TScheduleAlarmForm::Measure(const std::string& Text, void (TScheduleAlarmForm::*Prepare)(TFont&) const) {
  TCanvas* c = GetCanvas();
  (this->*Prepare)(c->Font);
  return c->TextExtent(Text);
}

void TScheduleAlarmForm::ShowAlarm(const RTime& Time, const std::string& Text, const std::string& SoundFile) {
  FShowTime = Time;
  FTimeText = " " + TimeToStrStyle(Time, 1);
  FLines.clear();
  TStringList lines;
  lines.SetText(Text);
  for (int32_t i = 0; i < lines.GetCount(); ++i) FLines.push_back(" " + lines.Get(i) + " ");
  if (FLines.empty()) FLines.push_back(" ");
  FText.clear();
  std::string caption = FTimeText + " ";
  TPoint text{0, 0};
  for (const std::string& line : FLines) {
    if (!FText.empty()) FText += "\r\n";
    FText += line;
    caption += line;
    const TPoint extent = Measure(line, &TScheduleAlarmForm::PrepareTextFont);
    text = {std::max(text.X, extent.X), std::max(text.Y, extent.Y)};
  }

  // One line keeps the strip's height; each further line adds its own.
  FLineHeight = text.Y;
  const int32_t lineCount = static_cast<int32_t>(FLines.size());
  const int32_t height = AlarmClientHeight + (lineCount - 1) * FLineHeight;
  const TPoint time = Measure(FTimeText, &TScheduleAlarmForm::PrepareTimeFont);
  FTimePos = {0, (height - time.Y) / 2};
  FTextPos = {time.X, (height - lineCount * FLineHeight) / 2};
  SetCaption(caption);

  if (!SoundFile.empty()) PlaySound(SoundFile);

  SetAlphaBlendValue(1);
  const TRect desk = Screen().GetWorkAreaRect();
  SetBounds(desk.Left + AlarmMargin, desk.Top + AlarmMargin, time.X + text.X, height);
  Show();
  FCounter = 0;
  FShowing = true;
  FTimer->SetEnabled(true);
  Invalidate();
}

void TScheduleAlarmForm::PlaySound(const std::string& FileName) {
  if (FileName.empty() || !FileExists(FileName)) return;
  if (FMediaPlayer->Open(FileName)) FMediaPlayer->Play();
}

void TScheduleAlarmForm::SetAlphaBlendValue(uint8_t Value) {
  FAlphaBlendValue = Value;
  SetWindowAlpha(this, Value);
}

bool TScheduleAlarmForm::IsPlaying() { return FMediaPlayer && FMediaPlayer->IsPlaying(); }

void TScheduleAlarmForm::Dismiss(bool BringToFront) {
  FMediaPlayer->Close();
  FTimer->SetEnabled(false);
  SetAlphaBlendValue(0);
  ReleaseHandle();
  if (BringToFront && Application) Application->BringToFront();
}

// The press lands on one of the program's windows under the notice, which comes to the front by
// that click itself: bringing the main window forward as well would take the activation from the
// menu the click opens, and close it.
void TScheduleAlarmForm::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) { Dismiss(false); }

void TScheduleAlarmForm::TimerTick() {
  const int32_t alpha = GetAlphaBlendValue();
  if (alpha != 0 && alpha != 255)
    SetAlphaBlendValue(static_cast<uint8_t>(std::clamp(alpha + (FShowing ? FadeStep : -FadeStep), 0, 255)));
  else
    ++FCounter;
  Invalidate();
  if (FCounter < StayTicks) return;
  FTimer->SetEnabled(false);
  if (!FShowing) {
    ReleaseHandle();
    return;
  }
  FCounter = 0;
  FShowing = false;
  SetAlphaBlendValue(254);
  FTimer->SetEnabled(true);
}

void TScheduleAlarmForm::Paint() {
  TCanvas* c = GetCanvas();
  const TRect client = GetClientRect();
  c->Brush = {Color, bsSolid};
  c->FillRect(client);
  c->Brush = {Color, bsClear};
  auto label = [&](const std::string& Text, TPoint Pos, void (TScheduleAlarmForm::*Prepare)(TFont&) const) {
    (this->*Prepare)(c->Font);
    c->Font.SetColor(AlarmShadowColor);
    c->TextOut(Pos.X + ShadowOffset, Pos.Y + ShadowOffset, Text);
    c->Font.SetColor(clWhite);
    c->TextOut(Pos.X, Pos.Y, Text);
  };
  label(FTimeText, FTimePos, &TScheduleAlarmForm::PrepareTimeFont);
  for (size_t i = 0; i < FLines.size(); ++i)
    label(FLines[i], {FTextPos.X, FTextPos.Y + static_cast<int32_t>(i) * FLineHeight}, &TScheduleAlarmForm::PrepareTextFont);
  c->Pen = {AlarmFrameColor, 2, psSolid};
  c->Rectangle(client);
}

TScheduleAlarmForm* GetScheduleAlarmForm() {
  if (!ScheduleAlarmForm) ScheduleAlarmForm = New<TScheduleAlarmForm>();
  return ScheduleAlarmForm;
}

// ---------------------------------------------------------------------------------------------

TScheduleTime::TScheduleTime(TSchedulePieceList* Pieces) : FPieces(Pieces) {
  FTimer.reset(New<TTimer>());
  FTimer->SetEnabled(false);
  FTimer->SetInterval(5000);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
}

TScheduleTime::~TScheduleTime() { FTimer->SetEnabled(false); }

void TScheduleTime::SetEnabled(bool Value) { FTimer->SetEnabled(Value); }

bool TScheduleTime::GetEnabled() const { return FTimer->GetEnabled(); }

void TScheduleTime::Check() { TimerTick(); }

bool TScheduleTime::CanPlaySound() { return !GetScheduleAlarmForm()->IsPlaying(); }

void TScheduleTime::RaiseAlarms(const RTime& Now) {
  if (!FPieces) return;
  std::string text;
  // Taken before anything is opened: a question shown meanwhile runs the events, and the pieces
  // may be made anew under it.
  TStringList files;
  for (TSchedulePiece* piece : FPieces->FindAlarms(Now)) {
    const std::string shown = piece->DisplayText(false, false, -1);
    // An item is known by its book and what the notice names; the pieces are made anew with every
    // change of the books, and the item may be read anew from its file.
    const std::string book = piece->FItem ? piece->FItem->FileName() : std::string();
    // Marked before anything is shown or asked: a tick while the person answers the question of a
    // program rings and opens nothing twice, nor does the clock set back over this minute.
    if (!FRung.emplace(DateToMJD(TodayDate), Now.Hour, Now.Min, book + '\t' + shown).second) continue;
    const TTimeSet* time = piece->TimeSet();
    if (time->Alarm()) text += (text.empty() ? "" : "\r\n") + shown;
    if (time->Attach() && piece->FItem && piece->FItem->Attach()) files.AddStrings(*piece->FItem->Attach());
  }
  if (!text.empty()) {
    GetScheduleAlarmForm()->ShowAlarm(Now, text, FAlarmFileName);
    FAlarmNoticeTime = Now;
  }
  for (int32_t i = 0; i < files.GetCount(); ++i) OpenAttachedFile(files.Get(i));
}

bool TScheduleTime::AlarmNoticeShown() const {
  return ScheduleAlarmForm && !IsNoTime(FAlarmNoticeTime) && ScheduleAlarmForm->GetShowTime() == FAlarmNoticeTime &&
         ScheduleAlarmForm->GetVisible() && ScheduleAlarmForm->GetAlphaBlendValue() != 0;
}

void TScheduleTime::ShowSunNotice(const RTime& Now, bool Sunrise, const std::string& Text) {
  if (GetSunriseSunset(TodayDate, Sunrise) == Now && CanPlaySound() && !AlarmNoticeShown()) {
    GetScheduleAlarmForm()->ShowAlarm(Now, Text, "");
    FAlarmNoticeTime = NoTime;
  }
}

void TScheduleTime::TimerTick() {
  const TDateTime clock = ::Now();
  const RTime now{clock.Hour, clock.Min};
  const RDate date = DateTimeToDate(clock);
  if (now == FLastTime && date == FLastDate) return;
  // The first tick compares with the today the program started with.
  const RDate before = FLastDate == NoDate ? TodayDate : FLastDate;
  // A box shown below runs the events: a tick meanwhile finds the minute done.
  FLastTime = now;
  FLastDate = date;
  if (date != TodayDate) UpdateToday();

  if (date != before && OnDayChange) OnDayChange(before);
  if (now.Min == 0 && OnHour) OnHour(now);
  if (OnMinute) OnMinute(now);

  // What rang on days further off than yesterday and tomorrow is forgotten: such a step of the
  // clock starts the day over, as the change of the day does.
  const int32_t today = DateToMJD(TodayDate);
  std::erase_if(FRung, [today](const TRungAlarm& R) { return std::abs(std::get<0>(R) - today) > 1; });
  RaiseAlarms(now);
  // The chime never takes the place of an alarm's notice, whether or not its sound plays.
  if (now.Min == 0 && FChimeEnabled && CanPlaySound() && !AlarmNoticeShown()) {
    GetScheduleAlarmForm()->ShowAlarm(now, "", FChimeFileName);
    FAlarmNoticeTime = NoTime;
  }

  if (FSunriseEnabled) ShowSunNotice(now, true, "日出");
  if (FSunsetEnabled) ShowSunNotice(now, false, "日没");
}
