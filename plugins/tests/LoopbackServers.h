// A small HTTP server on the loopback interface for the download tests: it answers each request
// from a table of paths, each connection on a thread of its own, and records the paths asked for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

// How the head tells where the body ends.
enum TFraming { fmLength, fmNone, fmChunked };

struct RResponse {
  RResponse(int Status, std::string Body, std::string Location, bool Endless = false, std::string ClaimedLength = "")
      : Status(Status), Body(std::move(Body)), Location(std::move(Location)), Endless(Endless),
        ClaimedLength(std::move(ClaimedLength)) {}
  // A success whose body's first At bytes go before the server closes the connection: the head
  // gives the whole body's length (fmLength), no length (fmNone: the close ends the body) or
  // sends the body as one chunk of its whole length (fmChunked).
  static RResponse CutOff(std::string Body, size_t At, TFraming Framing) {
    RResponse r(200, std::move(Body), "");
    r.CutAt = At;
    r.Framing = Framing;
    return r;
  }
  // A success whose body goes one byte at a time, Every apart.
  static RResponse Trickling(std::string Body, std::chrono::milliseconds Every) {
    RResponse r(200, std::move(Body), "");
    r.Trickle = Every;
    return r;
  }
  // A success that is answered only once the path First has been answered whole.
  static RResponse AfterPath(std::string Body, std::string First) {
    RResponse r(200, std::move(Body), "");
    r.After = std::move(First);
    return r;
  }
  int Status;
  std::string Body;
  std::string Location;  // for a redirect
  // The body sent again and again until the client goes, without a length; with ClaimedLength
  // the head claims that length instead.
  bool Endless;
  std::string ClaimedLength;
  TFraming Framing = fmLength;
  size_t CutAt = std::string::npos;
  // The body one byte at a time, this long apart (a server that trickles); 0 sends it at once.
  std::chrono::milliseconds Trickle{0};
  // The answer waits until the path After has been answered whole (two clients at once).
  std::string After;
};

class TLoopbackServer {
public:
  explicit TLoopbackServer(std::map<std::string, RResponse> Routes) : FRoutes(std::move(Routes)) {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &len);
    FPort = ntohs(a.sin_port);
    listen(FSocket, 16);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      for (int client : FClients) shutdown(client, SHUT_RDWR);
    }
    FChanged.notify_all();
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    FThread.join();
    for (std::thread& t : FClientThreads) t.join();
  }
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  int Port() const { return FPort; }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }
  // Waits until Path has been asked for, at most Limit; whether it was.
  bool WaitRequested(const std::string& Path, std::chrono::milliseconds Limit) {
    std::unique_lock<std::mutex> lock(FMutex);
    return FChanged.wait_for(lock, Limit, [&] { return std::count(FRequests.begin(), FRequests.end(), Path) > 0; });
  }

private:
  void Serve() {
    for (;;) {
      const int client = accept(FSocket, nullptr, nullptr);
      if (client < 0) return;
      std::lock_guard<std::mutex> lock(FMutex);
      FClients.push_back(client);
      FClientThreads.emplace_back([this, client] {
        Answer(client);
        std::lock_guard<std::mutex> done(FMutex);
        std::erase(FClients, client);
        close(client);
      });
    }
  }

  void Answer(int Client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = read(Client, buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FRequests.push_back(path);
    }
    FChanged.notify_all();
    const auto found = FRoutes.find(path);
    const RResponse r = found != FRoutes.end() ? found->second : RResponse{404, "<html>Not Found</html>", ""};
    std::string head = "HTTP/1.1 " + std::to_string(r.Status) + (r.Status < 400 ? " OK" : " Error") + "\r\n";
    if (!r.Location.empty()) head += "Location: " + r.Location + "\r\n";
    head += "Content-Type: text/calendar\r\n";
    if (r.Framing == fmChunked)
      head += "Transfer-Encoding: chunked\r\n";
    else if (r.Framing == fmLength && (!r.Endless || !r.ClaimedLength.empty()))
      head += "Content-Length: " + (r.ClaimedLength.empty() ? std::to_string(r.Body.size()) : r.ClaimedLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    std::string body = r.Body.substr(0, r.CutAt);
    if (r.Framing == fmChunked) {
      std::ostringstream size;
      size << std::hex << r.Body.size();
      body = size.str() + "\r\n" + body + (r.CutAt < r.Body.size() ? "" : "\r\n0\r\n\r\n");
    }
    if (!r.After.empty()) {
      std::unique_lock<std::mutex> lock(FMutex);
      FChanged.wait(lock, [&] { return FStopping || FAnswered.count(r.After) > 0; });
    }
    if (r.Trickle.count() > 0) {
      if (!Send(Client, head)) return;
      for (char c : body) {
        std::unique_lock<std::mutex> lock(FMutex);
        if (FChanged.wait_for(lock, r.Trickle, [&] { return FStopping; })) return;
        lock.unlock();
        if (!Send(Client, std::string(1, c))) return;
      }
    } else if (!Send(Client, head + body)) {
      return;
    }
    while (r.Endless)
      if (!Send(Client, r.Body)) return;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FAnswered.insert(path);
    }
    FChanged.notify_all();
  }

  static bool Send(int Client, const std::string& Bytes) {
    for (size_t sent = 0; sent < Bytes.size();) {
      const ssize_t n = send(Client, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  std::map<std::string, RResponse> FRoutes;
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FStopping = false;
  std::vector<int> FClients;  // connections being answered
  std::vector<std::thread> FClientThreads;
  std::set<std::string> FAnswered;  // paths answered whole
  std::vector<std::string> FRequests;
};

}  // namespace plugintest
