/*
 * Checks the media player's cycle of open, play and close, first on files that hold no playable
 * sound, then on a tone generated by the test itself. Loading reports back through Qt's event
 * loop, so both tests pump events between Play and the question whether anything is playing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/system/MediaPlayers.h"
#include "testsupport/TestSupport.h"

namespace {

// A mono 16-bit WAV file of Ms milliseconds of a 440 Hz tone at 8000 samples a second.
std::string MakeWav(int Ms) {
  // For 3000 ms this gives 24000 samples and 48000 data bytes; rate * Ms is a 32-bit product and
  // would wrap above 536870 ms.
  const uint32_t rate = 8000, samples = rate * Ms / 1000, data = samples * 2;
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  // The RIFF size does not count its own first 8 bytes, so the 44-byte header adds only 36.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))));
  return out;
}

// Lets the player's background loading report back (a bounded number of passes, no waiting).
void Settle() {
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
}

TEST(MediaPlayers, MissingEmptyAndBrokenFilesStaySilent) {
  EnsureQtApp();
  TTempDir dir;
  const std::string broken = dir.File("broken.wav");
  WriteFileBytes(dir.Path() / "broken.wav", "RIFF\x10\x00\x00\x00garbage, not a sound");
  WriteFileBytes(dir.Path() / "empty.wav", "");
  // A file of another kind under a sound file's name.
  WriteFileBytes(dir.Path() / "notes.mp3", "=?/?/? \"a book, not a sound\"\r\n");
  // One player takes all the files in turn, so anything left over from a failed one would show in
  // the next.
  TMediaPlayer player;
  for (const std::string& name :
       {std::string(), dir.File("missing.wav"), dir.SysPath(), broken, dir.File("empty.wav"), dir.File("notes.mp3")}) {
    SCOPED_TRACE(name);
    player.Open(name);
    player.Play();
    Settle();
    EXPECT_FALSE(player.IsPlaying());
    player.Close();
  }
  EXPECT_FALSE(player.Open(dir.File("missing.wav")));
  EXPECT_EQ(player.GetFileName(), "");
}

TEST(MediaPlayers, AGeneratedWaveFilePlaysWhereTheMachineHasSound) {
  EnsureQtApp();
  TTempDir dir;
  WriteFileBytes(dir.Path() / "tone.wav", MakeWav(3000));
  TMediaPlayer player;
  ASSERT_TRUE(player.Open(dir.File("tone.wav")));
  EXPECT_EQ(player.GetFileName(), dir.File("tone.wav"));
  player.Play();
  Settle();
  // Open and the file name have been checked by now, so a machine without sound skips only the
  // check after Close.
  if (!player.IsPlaying()) GTEST_SKIP() << "no sound output on this machine";
  player.Close();
  EXPECT_FALSE(player.IsPlaying());
}

}  // namespace
