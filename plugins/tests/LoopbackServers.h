// A small HTTP server on the loopback interface for the download tests: it answers each request
// from a table of paths and records the paths asked for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

struct RResponse {
  int Status = 200;
  std::string Body;
  std::string Location;  // for a redirect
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
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    FThread.join();
  }
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  int Port() const { return FPort; }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }

private:
  void Serve() {
    for (;;) {
      const int client = accept(FSocket, nullptr, nullptr);
      if (client < 0) return;
      Answer(client);
      close(client);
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
    const auto found = FRoutes.find(path);
    const RResponse r = found != FRoutes.end() ? found->second : RResponse{404, "<html>Not Found</html>", ""};
    std::string head = "HTTP/1.1 " + std::to_string(r.Status) + (r.Status < 400 ? " OK" : " Error") + "\r\n";
    if (!r.Location.empty()) head += "Location: " + r.Location + "\r\n";
    head += "Content-Type: text/calendar\r\nContent-Length: " + std::to_string(r.Body.size()) +
            "\r\nConnection: close\r\n\r\n";
    const std::string reply = head + r.Body;
    for (size_t sent = 0; sent < reply.size();) {
      const ssize_t n = write(Client, reply.data() + sent, reply.size() - sent);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  std::map<std::string, RResponse> FRoutes;
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::mutex FMutex;
  std::vector<std::string> FRequests;
};

}  // namespace plugintest
