#include "platform/system/MediaPlayers.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/system/Cp932.h"

namespace {

// Says Text on the error output the first time Said is false; once is enough for the whole run.
void SayOnce(bool& Said, const QString& Text) {
  if (Said) return;
  Said = true;
  std::fprintf(stderr, "Velmora: %s\n", Text.toLocal8Bit().constData());
}

bool HasAudioOutput(const QAudioDevice& Device) {
  const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
  return std::any_of(outputs.begin(), outputs.end(), [&](const QAudioDevice& D) { return D.id() == Device.id(); });
}

// Plays through Qt Multimedia. Loading runs in the background: a file that turns out unplayable
// ends in an error, after which the player reports that nothing plays. Its FFmpeg backend writes
// to the output device from a thread of its own and brings the process down when there is no
// device to write to, so nothing plays without one, and a playing sound stops when its device
// goes away.
class TQtSoundBackend : public TSoundBackend {
public:
  bool Open(const std::string& NativeFileName) override {
    Close();
    // The FFmpeg backend plays by itself; the GStreamer one needs plug-ins the desktop may lack.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    FFailed = false;
    FPlayer = std::make_unique<QMediaPlayer>();
    FOutput = std::make_unique<QAudioOutput>(QMediaDevices::defaultAudioOutput());
    FPlayer->setAudioOutput(FOutput.get());
    const QString name = QString::fromStdString(NativeFileName);
    QObject::connect(FPlayer.get(), &QMediaPlayer::errorOccurred, [this, name](QMediaPlayer::Error, const QString& Text) {
      static bool said = false;
      SayOnce(said, QStringLiteral("the sound file %1 cannot be played: %2").arg(name, Text));
      Stop();
    });
    FPlayer->setSource(QUrl::fromLocalFile(name));
    return !Failed();
  }
  void Play() override {
    if (!FPlayer || Failed()) return;
    if (FOutput->device().isNull() || !HasAudioOutput(FOutput->device())) {
      static bool said = false;
      SayOnce(said, QStringLiteral("no sound output device: sounds stay silent"));
      Stop();
      return;
    }
    // The device list changes when a device goes: a sound playing on it stops before the
    // backend writes to a device that is no longer there.
    FDevices = std::make_unique<QMediaDevices>();
    QObject::connect(FDevices.get(), &QMediaDevices::audioOutputsChanged, [this] {
      if (FOutput && !HasAudioOutput(FOutput->device())) Stop();
    });
    FPlayer->play();
  }
  bool IsPlaying() override {
    return FPlayer && !Failed() && FPlayer->playbackState() == QMediaPlayer::PlayingState;
  }
  void Close() override {
    FDevices.reset();
    if (FPlayer) FPlayer->stop();
    FPlayer.reset();
    FOutput.reset();
  }
  ~TQtSoundBackend() override { Close(); }

private:
  bool Failed() const {
    return FFailed || FPlayer->error() != QMediaPlayer::NoError || FPlayer->mediaStatus() == QMediaPlayer::InvalidMedia;
  }
  void Stop() {
    FFailed = true;
    if (FPlayer) FPlayer->stop();
  }

  std::unique_ptr<QMediaPlayer> FPlayer;
  std::unique_ptr<QAudioOutput> FOutput;
  std::unique_ptr<QMediaDevices> FDevices;
  bool FFailed = false;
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
