#include "MediaPlayers.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <filesystem>

#include "Cp932.h"

namespace {

// Plays through Qt Multimedia. Loading runs in the background: a file that turns out unplayable
// ends in an error, after which the player reports that nothing plays.
class TQtSoundBackend : public TSoundBackend {
public:
  bool Open(const std::string& NativeFileName) override {
    Close();
    // The FFmpeg backend plays by itself; the GStreamer one needs plug-ins the desktop may lack.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    FPlayer = std::make_unique<QMediaPlayer>();
    FOutput = std::make_unique<QAudioOutput>();
    FPlayer->setAudioOutput(FOutput.get());
    FPlayer->setSource(QUrl::fromLocalFile(QString::fromStdString(NativeFileName)));
    return !Failed();
  }
  void Play() override {
    if (FPlayer && !Failed()) FPlayer->play();
  }
  bool IsPlaying() override {
    return FPlayer && !Failed() && FPlayer->playbackState() == QMediaPlayer::PlayingState;
  }
  void Close() override {
    if (FPlayer) FPlayer->stop();
    FPlayer.reset();
    FOutput.reset();
  }
  ~TQtSoundBackend() override { Close(); }

private:
  bool Failed() const {
    return FPlayer->error() != QMediaPlayer::NoError || FPlayer->mediaStatus() == QMediaPlayer::InvalidMedia;
  }

  std::unique_ptr<QMediaPlayer> FPlayer;
  std::unique_ptr<QAudioOutput> FOutput;
};

}  // namespace

TSoundBackendFactory& SoundBackendFactory() {
  static TSoundBackendFactory factory;
  return factory;
}

TMediaPlayer::TMediaPlayer() {
  if (SoundBackendFactory()) FBackend = SoundBackendFactory()();
  if (!FBackend) FBackend = std::make_unique<TQtSoundBackend>();
}

TMediaPlayer::~TMediaPlayer() { Close(); }

bool TMediaPlayer::Open(const std::string& FileName) {
  Close();
  if (FileName.empty()) return false;
  const std::string native = NativeFileName(FileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) return false;
  if (!FBackend->Open(native)) {
    FBackend->Close();
    return false;
  }
  FFileName = FileName;
  FOpen = true;
  return true;
}

void TMediaPlayer::Play() {
  if (FOpen) FBackend->Play();
}

bool TMediaPlayer::IsPlaying() { return FOpen && FBackend->IsPlaying(); }

void TMediaPlayer::Close() {
  if (FOpen) FBackend->Close();
  FOpen = false;
  FFileName.clear();
}
