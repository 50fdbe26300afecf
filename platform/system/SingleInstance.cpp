#include "platform/system/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/system/Cp932.h"
#include "platform/system/Processes.h"
#include "platform/system/Shell.h"
#include "platform/system/SysUtils.h"

namespace {

constexpr int HeaderSize = 8;
// How often a message that waits for a held step to end looks again.
constexpr int HeldRetryMs = 50;
constexpr char AckByte = 1;
// The longest path of a socket the listening side can take. A local socket address holds 107 bytes
// and the ending zero, but Qt's local server on Linux keeps room for the leading zero of an
// abstract name as well, whatever the name: a path of 107 bytes would be refused.
constexpr std::string::size_type SocketPathLimit = sizeof(sockaddr_un::sun_path) - 2;

// A name of the system as one native file-name component.
std::string NameComponent(const std::string& Name) {
  std::string s = Cp932ToUtf8(Name);
  for (char& c : s) {
    if (c == '/') c = '_';
  }
  return s;
}

bool IsSameUser(int Fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

void PutUInt32(std::string& Out, uint32_t V) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((V >> (8 * i)) & 0xFF);
}

uint32_t GetUInt32(const char* P) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(P[i]);
  return v;
}

bool SendAll(int Fd, const std::string& Bytes) {
  std::string::size_type done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = send(Fd, Bytes.data() + done, Bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::string::size_type>(n);
  }
  return true;
}

// The answer to a message sent: delivered, none (the connection closed or broke first), or a byte
// that is not the channel's answer.
TCopyDataResult ReceiveAck(int Fd) {
  char c = 0;
  for (;;) {
    const ssize_t n = recv(Fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return TCopyDataResult::cdNoAnswer;
    return c == AckByte ? TCopyDataResult::cdDelivered : TCopyDataResult::cdFailed;
  }
}

// 64-bit FNV-1a of Text as 16 hex digits: a short name that stays the same from start to start.
std::string ShortName(const std::string& Text) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : Text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string name(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) name[static_cast<std::string::size_type>(i)] = digits[h & 0xF];
  return name;
}

std::string& ShortSocketFolderOverride() {
  static std::string folder;
  return folder;
}

// Where the short folders of sockets lie: the system's temporary folder, unless the process was
// told another (the tests give the programs they start a folder of their sandbox).
std::string ShortSocketFolderBase() {
  if (!ShortSocketFolderOverride().empty()) return ShortSocketFolderOverride();
  const char* given = std::getenv("VELMORA_SOCKET_FOLDERS");
  return given && given[0] == '/' ? std::string(given) : std::string("/tmp");
}

// Connects to the socket at Path; -1 with Missing set when nobody listens there.
int Connect(const std::string& Path, bool& Missing) {
  const int fd = ConnectLocalSocket(Path, true);
  Missing = fd < 0 && (errno == ENOENT || errno == ECONNREFUSED);
  return fd;
}

}  // namespace

int ConnectLocalSocket(const std::string& Path, bool Blocking) {
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (Path.empty() || Path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, Path.c_str(), Path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (Blocking ? 0 : SOCK_NONBLOCK), 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

std::string CopyDataBytes(const TCopyDataMessage& Message) {
  std::string bytes;
  PutUInt32(bytes, Message.dwData);
  PutUInt32(bytes, static_cast<uint32_t>(Message.Data.size()));
  return bytes + Message.Data;
}

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && PrivateFolder(runtime, false)) return runtime;
  // A folder of the temporary folder can be taken first by another user: then one in the
  // user's own cache folder serves.
  const std::string temp = UserTempFolder("velmora");
  if (PrivateFolder(temp, true)) return temp;
  const std::string cache = UserCacheFolder();
  std::error_code ec;
  std::filesystem::create_directories(cache, ec);
  const std::string own = cache + "/velmora-" + std::to_string(geteuid());
  return PrivateFolder(own, true) ? own : std::string();
}

namespace {

// The file of the runtime folder that names the short folder of WindowClassName's socket.
std::string SocketPlaceFile(const std::string& RuntimeDir, const std::string& WindowClassName) {
  return RuntimeDir + "/" + NameComponent(WindowClassName) + ".place";
}

// The short folder a long runtime folder's socket goes to first, unless another user took its name.
std::string ForeseenShortFolder() { return ShortSocketFolderBase() + "/velmora-" + std::to_string(geteuid()); }

}  // namespace

std::string InstanceSocketPath(const std::string& WindowClassName, bool MakeFolder, std::string* Tried) {
  const std::string dir = RuntimeFolder();
  if (Tried) *Tried = dir;
  if (dir.empty()) return dir;
  const std::string path = dir + "/" + NameComponent(WindowClassName) + ".socket";
  if (Tried) *Tried = path;
  if (path.size() <= SocketPathLimit) return path;
  // The runtime folder's path leaves no room for the socket: it goes to a short private folder of
  // the user's own under the system's temporary folder, whatever $TMPDIR says, under a name made
  // from the long path, so that starts with different runtime folders never meet. Not an abstract
  // socket name: another user could take that first. The listening start names the folder in the
  // runtime folder, which no one else can write, and later starts go where it names.
  const std::string name = "/" + ShortName(path) + ".socket";
  const std::string place = SocketPlaceFile(dir, WindowClassName);
  const auto usable = [&name](const std::string& Folder) {
    return !Folder.empty() && Folder[0] == '/' && (Folder + name).size() <= SocketPathLimit &&
           PrivateFolder(Folder, false);
  };
  std::string named;
  std::getline(std::ifstream(place), named);
  std::string folder = ForeseenShortFolder();
  if (!MakeFolder) {
    // A later start names the place the listening start names: the socket of the folder named,
    // else the folder that start tries first (none named yet, or it could make none).
    if (Tried) *Tried = named.empty() ? folder : usable(named) ? named + name : named;
    return usable(named) ? named + name : std::string();
  }
  if (Tried) *Tried = folder;
  if (!PrivateFolder(folder, true)) {
    // Another user took that name first (a folder or a link of theirs): the folder named before,
    // else a new one whose name no one can foresee.
    folder = named;
    if (!usable(folder)) {
      std::string unforeseen = ForeseenShortFolder() + "-XXXXXX";
      if (!mkdtemp(unforeseen.data())) {
        // Named as no folder at all: later starts learn that the running start cannot be reached,
        // not that it is still starting.
        try {
          SaveFileSafely(SystemFileName(place), "\n", "", false);
        } catch (const std::exception&) {
        }
        return std::string();
      }
      folder = unforeseen;
    }
  }
  if (folder != named) {
    try {
      SaveFileSafely(SystemFileName(place), folder + "\n", "", false);
    } catch (const std::exception&) {
      // Later starts could not find the socket.
      return std::string();
    }
  }
  return folder + name;
}

void SetShortSocketFolderOverride(const std::string& Folder) { ShortSocketFolderOverride() = Folder; }

std::string InstanceLockPath(const std::string& MutexName) {
  const std::string dir = RuntimeFolder();
  return dir.empty() ? dir : dir + "/" + NameComponent(MutexName) + ".lock";
}

TInstanceMutex::TInstanceMutex(const std::string& Name) {
  const std::string path = InstanceLockPath(Name);
  if (path.empty()) return;
  FFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFd < 0) return;
  FHeld = flock(FFd, LOCK_EX | LOCK_NB) == 0;
}

bool TInstanceMutex::Take() {
  if (FFd >= 0 && !FHeld) FHeld = flock(FFd, LOCK_EX | LOCK_NB) == 0;
  return FHeld;
}

TInstanceMutex::~TInstanceMutex() {
  if (FFd >= 0) close(FFd);
}

TCopyDataResult SendCopyData(const std::string& WindowClassName, const TCopyDataMessage& Message) {
  if (Message.Data.size() > static_cast<std::string::size_type>(CopyDataBlockSize)) return TCopyDataResult::cdFailed;
  std::string path = InstanceSocketPath(WindowClassName);
  if (path.empty()) {
    // No short folder named yet: the running start has not made its socket so far. Named as no
    // folder, or as one that is not the user's own: it cannot be reached. The folder may have been
    // named since the place was read: then it is read again.
    const std::string dir = RuntimeFolder();
    std::error_code ec;
    if (dir.empty()) return TCopyDataResult::cdFailed;
    if (!std::filesystem::exists(SocketPlaceFile(dir, WindowClassName), ec)) return TCopyDataResult::cdNoWindow;
    path = InstanceSocketPath(WindowClassName);
    if (path.empty()) return TCopyDataResult::cdFailed;
  }
  bool missing = false;
  const int fd = Connect(path, missing);
  if (fd < 0) return missing ? TCopyDataResult::cdNoWindow : TCopyDataResult::cdFailed;
  TCopyDataResult result = TCopyDataResult::cdFailed;
  // A message that cannot go whole went to a receiver that closed the connection: unanswered too.
  if (IsSameUser(fd)) result = SendAll(fd, CopyDataBytes(Message)) ? ReceiveAck(fd) : TCopyDataResult::cdNoAnswer;
  close(fd);
  return result;
}

TCopyDataReceiver::TCopyDataReceiver(const std::string& WindowClassName, QObject* Parent)
    : QObject(Parent), FPath(InstanceSocketPath(WindowClassName, true, &FPlace)), FTimer(New<TTimer>()) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(TickInterval);
  FTimer->OnTimer = [this](TObject*) { Tick(); };
}

TCopyDataReceiver::~TCopyDataReceiver() = default;

bool TCopyDataReceiver::Listen() {
  if (FPath.empty()) return false;
  if (!FServer) {
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TCopyDataReceiver::Accept);
  }
  if (FServer->isListening()) return true;
  QLocalServer::removeServer(QString::fromStdString(FPath));
  return FServer->listen(QString::fromStdString(FPath));
}

void TCopyDataReceiver::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!IsSameUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    FPending.push_back({socket, 0});
    FTimer->SetEnabled(true);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TCopyDataReceiver::Forget(QLocalSocket* Socket) {
  std::erase_if(FPending, [Socket](const RPending& P) { return P.Socket == Socket || !P.Socket; });
  if (FPending.empty()) FTimer->SetEnabled(false);
}

void TCopyDataReceiver::Tick() {
  // A client that sends part of a message and stops would hold its connection for ever.
  std::vector<QLocalSocket*> stalled;
  for (RPending& p : FPending)
    if (p.Socket && ++p.Ticks >= MessageTicks) stalled.push_back(p.Socket);
  for (QLocalSocket* socket : stalled) {
    Forget(socket);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->abort();
    socket->deleteLater();
  }
  Forget(nullptr);
}

void TCopyDataReceiver::Read(QLocalSocket* Socket) {
  if (Socket->bytesAvailable() < HeaderSize) return;
  const QByteArray header = Socket->peek(HeaderSize);
  TCopyDataMessage message;
  message.dwData = GetUInt32(header.constData());
  const uint32_t size = GetUInt32(header.constData() + 4);
  if (size > static_cast<uint32_t>(CopyDataBlockSize)) {
    Forget(Socket);
    Socket->abort();
    return;
  }
  if (Socket->bytesAvailable() < HeaderSize + static_cast<qint64>(size)) return;
  Forget(Socket);
  Socket->read(HeaderSize);
  const QByteArray block = Socket->read(size);
  message.Data.assign(block.constData(), static_cast<std::string::size_type>(block.size()));
  disconnect(Socket, &QLocalSocket::readyRead, this, nullptr);
  FWaiting.push_back({std::move(message), Socket});
  // Handled from the event loop, not inside the socket's own signal: the handling may run event
  // loops (a modal dialog, a long reload) in which the client leaves and its connection goes.
  QMetaObject::invokeMethod(this, [this] { HandleNext(); }, Qt::QueuedConnection);
}

void TCopyDataReceiver::HandleKept() { HandleNext(); }

void TCopyDataReceiver::HandleNext() {
  // Called from an event loop that the handling of another message runs: this one waits for its
  // turn. Handled inside it, a second data folder dialog or reload would run within the first.
  if (FHandling) return;
  // Nor inside a held step (a control laid out, a read with its progress): the message waits
  // for the step's end, as the person's input does.
  if (EventsHeld()) {
    QTimer::singleShot(HeldRetryMs, this, [this] { HandleNext(); });
    return;
  }
  // The first message that may be handled now; those before it stay kept, in their order.
  const auto at = std::find_if(FWaiting.begin(), FWaiting.end(),
                               [this](const RWaiting& W) { return !MayHandle || MayHandle(W.Message); });
  if (at == FWaiting.end()) return;
  RWaiting next = std::move(*at);
  FWaiting.erase(at);
  FHandling = true;
  const QPointer<TCopyDataReceiver> self(this);
  // However the handling ends, its client is answered and the next message gets its turn; unless
  // the handling ended the receiver, and with it every connection.
  const auto done = [this, &self, &next] {
    if (!self) return;
    FHandling = false;
    if (QLocalSocket* socket = next.Socket; socket && socket->state() == QLocalSocket::ConnectedState) {
      socket->write(&AckByte, 1);
      socket->flush();
      socket->disconnectFromServer();
    }
    if (!FWaiting.empty()) QMetaObject::invokeMethod(this, [this] { HandleNext(); }, Qt::QueuedConnection);
  };
  try {
    // A copy: the handling may end the receiver and with it its event.
    if (const auto handler = OnCopyData) handler(next.Message);
  } catch (...) {
    done();
    throw;
  }
  done();
}
