// Sound playback: a player that opens one sound file, plays it, tells whether it still plays and
// closes it. A missing or unplayable file, or a desktop without a sound output device, stays
// silent: nothing is shown and nothing is retried.
#pragma once

#include <functional>
#include <memory>
#include <string>

// What actually makes the sound. The program's own plays through the desktop's media playback;
// tests put a recording one in its place (SoundBackendFactory).
class TSoundBackend {
public:
  virtual ~TSoundBackend() = default;
  // Prepares the native file; false when it cannot be played.
  virtual bool Open(const std::string& NativeFileName) = 0;
  virtual void Play() = 0;
  virtual bool IsPlaying() = 0;
  virtual void Close() = 0;
};

using TSoundBackendFactory = std::function<std::unique_ptr<TSoundBackend>()>;
// Makes the backend of each new player; empty: the desktop's media playback.
TSoundBackendFactory& SoundBackendFactory();

class TMediaPlayer {
public:
  TMediaPlayer();
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  // Opens FileName (code page 932); false (and nothing open) for an empty name, a missing file or
  // one that cannot be played. An open file is closed first.
  bool Open(const std::string& FileName);
  // Plays the open file from its start; nothing without one.
  void Play();
  // Whether the open file is playing now.
  bool IsPlaying();
  void Close();
  const std::string& GetFileName() const { return FFileName; }

private:
  std::unique_ptr<TSoundBackend> FBackend;
  std::string FFileName;
  bool FOpen = false;
};
