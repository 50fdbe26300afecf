// The single-instance pair of a program: a lock that only one start can hold, and a per-user local
// socket through which a later start hands its command line to the running one.
//
// Both live in the user's private runtime folder. The socket carries one message per connection:
// a header of two little-endian 32-bit numbers (dwData, cbData) followed by cbData bytes (at most
// CopyDataBlockSize); the receiver answers with one byte once the message has been handled.
#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Timers.h"

class QLocalServer;

constexpr int32_t CopyDataBlockSize = 1025;
// dwData flag: the later start asks the receiver to bring its window to the front.
constexpr uint32_t CopyDataShowWindow = 1;

// One message between two starts: the flags and the block exactly as received.
struct TCopyDataMessage {
  uint32_t dwData = 0;
  std::string Data;
};

// The user's private runtime folder ($XDG_RUNTIME_DIR when it is the user's own and closed to
// others, else a private folder in the temporary folder), native, without a delimiter at the
// end; empty when there is none.
std::string RuntimeFolder();
// Native path of the socket of a window class and of the lock file of a lock name. The socket's
// path always fits a local socket address, with the room the local server keeps in it (106 bytes):
// where the runtime folder's is too long, the socket lies
// in a short private folder of the user's own, which the listening start chooses (MakeFolder) and
// names in the runtime folder, where later starts find it. Empty when there is no such folder (for
// a later start: none was named yet, or the listening start could make none, which it names as an
// empty line). Tried receives the place of the socket, the same on both sides: its path, or the
// short folder tried last (by a later start: the one the listening start tries first, while it
// names none).
std::string InstanceSocketPath(const std::string& WindowClassName, bool MakeFolder = false, std::string* Tried = nullptr);
std::string InstanceLockPath(const std::string& MutexName);
// Makes the short folders of sockets lie in Folder instead of the system's temporary folder (tests
// use it to stand in a folder of their own); an empty text restores the temporary folder, or the
// folder the environment variable VELMORA_SOCKET_FOLDERS names (an absolute path), which the tests
// set for every program they start.
void SetShortSocketFolderOverride(const std::string& Folder);

// An exclusive lock held for the lifetime of the object (released when the process ends, too).
class TInstanceMutex {
public:
  // Tries to take the lock of Name at once; Held() tells whether it was taken.
  explicit TInstanceMutex(const std::string& Name);
  ~TInstanceMutex();
  TInstanceMutex(const TInstanceMutex&) = delete;
  TInstanceMutex& operator=(const TInstanceMutex&) = delete;
  bool Held() const { return FHeld; }
  // Tries once more to take the lock (its holder may have ended meanwhile); returns Held().
  bool Take();
  // False when the lock file could not be made at all (no private runtime folder).
  bool Available() const { return FFd >= 0; }

private:
  int FFd = -1;
  bool FHeld = false;
};

enum class TCopyDataResult { cdNoWindow, cdDelivered, cdNoAnswer, cdFailed };

// Connects a client to the local socket at Path: the descriptor, blocking unless Blocking is
// false, or -1 with errno telling why (ENAMETOOLONG when Path does not fit a socket address).
int ConnectLocalSocket(const std::string& Path, bool Blocking);
// The bytes of Message on the channel: its flags and the block's size, four bytes each with the
// lowest first, then the block.
std::string CopyDataBytes(const TCopyDataMessage& Message);

// Sends Message to the running start's window of WindowClassName and waits until it has been
// handled. cdNoWindow when no window of that class listens (yet, or any more); cdNoAnswer when the
// connection closed before the answer (the running start ended, or is ending, without handling the
// message); cdFailed when it cannot be reached: no place for its socket could be made, the socket
// belongs to another user, the block is too large, or the answer is not the channel's.
TCopyDataResult SendCopyData(const std::string& WindowClassName, const TCopyDataMessage& Message);

// The receiving window's side: listens on the socket of its window class and hands each message
// of the same user to OnCopyData from the event loop once it has come whole, one at a time in the
// order they came: a message that comes while another is handled (the handling may run event
// loops, as a modal dialog does) waits until that handling has ended. Each client is answered when
// its own handling ends, also one that ends with an exception; the answer goes to a client only
// while its connection lasts, so a client may leave at any moment, and its message is handled all
// the same. A message that may not be handled yet (MayHandle) is kept unanswered, its start waiting,
// until HandleKept; those kept when the receiver goes are closed unanswered, and their starts learn
// that the program ended without them. Connections of other users are closed unheard; a connection
// whose whole message has not come within about two seconds is closed.
class TCopyDataReceiver : public QObject {
public:
  // The wait for a whole message: this many ticks of the receiver's timer.
  static constexpr int32_t MessageTicks = 8;
  static constexpr int32_t TickInterval = 250;

  explicit TCopyDataReceiver(const std::string& WindowClassName, QObject* Parent = nullptr);
  ~TCopyDataReceiver() override;
  // Starts listening; false when the socket could not be made.
  bool Listen();
  // Where the socket lies, or where it was tried last when there is none.
  const std::string& GetPlace() const { return FPath.empty() ? FPlace : FPath; }
  // The connections whose message has not come whole yet.
  int32_t PendingCount() const { return static_cast<int32_t>(FPending.size()); }
  // The whole messages waiting for the handling of another to end, or kept.
  int32_t WaitingCount() const { return static_cast<int32_t>(FWaiting.size()); }
  // Handles the messages kept so far that may be handled now, in the order they came.
  void HandleKept();
  // Runs while connections wait for the rest of their message.
  TTimer* GetTimer() const { return FTimer.get(); }
  std::function<void(const TCopyDataMessage& Message)> OnCopyData;
  // Whether a message may be handled now (unset: every message may); one that may not is kept, and
  // the messages after it that may are handled before it.
  std::function<bool(const TCopyDataMessage& Message)> MayHandle;

private:
  struct RPending {
    QPointer<QLocalSocket> Socket;
    int32_t Ticks = 0;
  };
  struct RWaiting {
    TCopyDataMessage Message;
    QPointer<QLocalSocket> Socket;
  };
  void Accept();
  void Read(QLocalSocket* Socket);
  void HandleNext();
  void Tick();
  void Forget(QLocalSocket* Socket);
  std::string FPlace;
  std::string FPath;
  QLocalServer* FServer = nullptr;
  std::vector<RPending> FPending;
  std::deque<RWaiting> FWaiting;
  bool FHandling = false;
  std::unique_ptr<TTimer> FTimer;
};
