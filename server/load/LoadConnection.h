#pragma once
#include <chrono>
#include <string>

// One player's kept-alive HTTP/1.1 connection to the server, as lean as the
// load needs: a request is one write, a reply is read by its Content-Length
// (the server sends one with every reply). A load tool that costs more per
// request than the server does measures itself; this one makes no poll
// before each read and no header tables. Like the game's own requests, it
// asks for no compression.
class LoadConnection {
  public:
    struct Reply {
        int status = 0;
        std::string body;
        std::string setCookie;
    };

    LoadConnection(std::string host, int port) : host_(std::move(host)), port_(port) {}
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;
    ~LoadConnection() { close(); }

    // POSTs a form body; false on a transport failure (no connection, reset,
    // no reply within `timeoutSeconds`, a malformed reply), `error` saying
    // which. The connection is then closed, and made again by the next post.
    bool post(const std::string& path, const std::string& cookie, const std::string& body, int timeoutSeconds,
              Reply& reply, std::string& error);

  private:
    bool connect(std::string& error);
    bool setTimeout(int seconds);
    bool readReply(Reply& reply, std::string& error);
    void close();

    std::string host_;
    int port_;
    int fd_ = -1;
    int timeoutSeconds_ = 0;
    std::string request_, input_;
    std::chrono::steady_clock::time_point lastUsed_;
};
