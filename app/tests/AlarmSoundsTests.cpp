// The chime and the alarm sound of the default data, played by the alarm notice through the
// program's own sound backend (Qt Multimedia's FFmpeg one), not a stand-in. The test run has no
// sound server and so no output device: each sound must end, as silence, without taking the
// program down (the backend's audio thread used to write into the missing device).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <string>

#include "app/tests/AppFixture.h"
#include "platform/system/MediaPlayers.h"
#include "styleview/view/ScheduleTimes.h"

namespace {

class AlarmSoundsTest : public AppFixture {
protected:
  ~AlarmSoundsTest() override {
    if (ScheduleAlarmForm) ScheduleAlarmForm->Free();
  }
};

TEST_F(AlarmSoundsTest, TheChimeAndTheAlarmPlayThroughTheRealBackendUntilDoneOrFailed) {
  ASSERT_FALSE(SoundBackendFactory()) << "the program's own backend plays";
  // Wakes the event loop while the test waits for the player's report.
  QTimer pace;
  pace.start(20);
  for (const std::string name : {"Chime.wav", "Alarm.wav"}) {
    SCOPED_TRACE(name);
    TScheduleAlarmForm* notice = GetScheduleAlarmForm();
    notice->ShowAlarm(RTime{12, 0}, name == "Alarm.wav" ? "会議" : "", VELMORA_DATA_DIR "/Source/Sound/" + name);
    EXPECT_EQ(notice->GetMediaPlayer()->GetFileName(), VELMORA_DATA_DIR "/Source/Sound/" + name);
    // On a machine with sound the file plays to its end; without a device the player gives up.
    const QDeadlineTimer deadline(15000);
    while (notice->IsPlaying() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(notice->IsPlaying());
    // Whatever the backend still does in its own threads gets its chance to go wrong.
    for (int i = 0; i < 25; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    notice->Dismiss();
  }
}

}  // namespace
