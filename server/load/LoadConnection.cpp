/*
 * Sends form POSTs over one blocking TCP socket and reads the replies by their Content-Length. A
 * post checks an idle socket, connects if there is none, sets the timeout, writes the request and
 * hands over to the reply reader. An fd_ of -1 means no connection, and input_ holds bytes
 * received but not yet used. A failed exchange closes the socket and drops those bytes, so the
 * next post starts on a new stream.
 */
#include "server/load/LoadConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Only the text is lowered, so the prefix must be given in lower case. A text shorter than the
// prefix fails at its terminating zero, before anything beyond it is read.
bool startsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}
}  // namespace

// Forgetting the timeout makes setTimeout apply it again to the next socket, which starts without
// one. Leftover input must go too, or it would be parsed as the start of the next reply.
void LoadConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    timeoutSeconds_ = 0;
    input_.clear();
}

bool LoadConnection::connect(std::string& error) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    // Only dotted IPv4 addresses pass. There is no name lookup, so "localhost" is refused.
    if (::inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host_;
        close();
        return false;
    }
    // Set before connecting because on Linux the send timeout also limits how long connect may
    // block.
    setTimeout(10);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("connect: ") + std::strerror(errno);
        close();
        return false;
    }
    // Without this a small request could be held back until earlier data is acknowledged, which
    // would show up as server latency.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

// Remembers the value in force to save two system calls per request, and updates it only once both
// options are set. The limit applies to a single blocking recv or send, not to the whole exchange.
bool LoadConnection::setTimeout(int seconds) {
    if (seconds == timeoutSeconds_) return true;
    timeval tv{};
    tv.tv_sec = seconds;
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        return false;
    timeoutSeconds_ = seconds;
    return true;
}

bool LoadConnection::post(const std::string& path, const std::string& cookie, const std::string& body,
                          int timeoutSeconds, Reply& reply, std::string& error) {
    const auto now = std::chrono::steady_clock::now();
    // A connection the server closed while it was idle reads as ended: make a
    // new one rather than send into it.
    if (fd_ >= 0 && now - lastUsed_ > std::chrono::milliseconds(500)) {
        char probe;
        // Peeking leaves any byte in place for the real read, and MSG_DONTWAIT keeps the probe
        // from blocking. A result of 0 means the peer has closed; EAGAIN means the connection is
        // open and quiet.
        const ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) close();
    }
    // Idle time is counted from the start of the previous post, so a reply slower than half a
    // second also leads to a probe.
    lastUsed_ = now;
    if (fd_ < 0 && !connect(error)) return false;
    if (!setTimeout(timeoutSeconds)) {
        error = std::strerror(errno);
        close();
        return false;
    }
    request_.clear();
    request_ += "POST /kestrel/SlotMachine/";
    request_ += path;
    request_ += " HTTP/1.1\r\nHost: ";
    request_ += host_;
    request_ += ':';
    request_ += std::to_string(port_);
    request_ += "\r\nAccept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
    request_ += std::to_string(body.size());
    if (!cookie.empty()) {
        request_ += "\r\nCookie: ";
        request_ += cookie;
    }
    request_ += "\r\n\r\n";
    request_ += body;
    for (size_t sent = 0; sent < request_.size();) {
        // send may take only part of the request, so the loop goes on from the offset reached.
        // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(fd_, request_.data() + sent, request_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            error = std::string("send: ") + (n < 0 ? std::strerror(errno) : "closed");
            close();
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    if (!readReply(reply, error)) {
        close();
        return false;
    }
    return true;
}

bool LoadConnection::readReply(Reply& reply, std::string& error) {
    reply = Reply();
    auto fill = [&]() {
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n > 0) {
                input_.append(chunk, static_cast<size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            error = n == 0 ? "connection closed"
                           : (errno == EAGAIN || errno == EWOULDBLOCK) ? "read timed out"
                                                                      : std::string("recv: ") + std::strerror(errno);
            return false;
        }
    };
    size_t headerEnd;
    while ((headerEnd = input_.find("\r\n\r\n")) == std::string::npos) {
        // Checked before reading more, so the buffer can pass the limit by at most one chunk.
        if (input_.size() > 65536) {
            error = "reply headers too large";
            return false;
        }
        if (!fill()) return false;
    }
    if (input_.compare(0, 9, "HTTP/1.1 ") != 0 && input_.compare(0, 9, "HTTP/1.0 ") != 0) {
        error = "not an HTTP reply";
        return false;
    }
    reply.status = std::atoi(input_.c_str() + 9);
    long long length = -1;
    // HTTP/1.0 closes by default; a Connection header in the reply overrides this either way.
    bool closing = input_.compare(0, 9, "HTTP/1.0 ") == 0;
    // Starts after the status line. The last header's line end is at headerEnd itself, so the step
    // past it ends the loop.
    for (size_t line = input_.find("\r\n") + 2; line < headerEnd;) {
        const size_t end = input_.find("\r\n", line);
        const char* field = input_.c_str() + line;
        auto value = [&](size_t nameLength) {
            size_t from = line + nameLength;
            while (from < end && input_[from] == ' ') ++from;
            return input_.substr(from, end - from);
        };
        if (startsWithNoCase(field, "content-length:"))
            length = std::atoll(value(15).c_str());
        else if (startsWithNoCase(field, "set-cookie:"))
            reply.setCookie = value(11);
        else if (startsWithNoCase(field, "connection:"))
            closing = startsWithNoCase(value(11).c_str(), "close");
        else if (startsWithNoCase(field, "transfer-encoding:")) {
            // Such a body is not measured by Content-Length, so where it ends could not be told
            // here.
            error = "chunked reply";
            return false;
        }
        line = end + 2;
    }
    // Still -1 when the header was not seen. A length of 0 is valid and gives an empty body.
    if (length < 0) {
        error = "reply without Content-Length";
        return false;
    }
    // The 4 is the blank-line marker: headers ending at 120 with a 50-byte body make 174 bytes.
    const size_t total = headerEnd + 4 + static_cast<size_t>(length);
    while (input_.size() < total)
        if (!fill()) return false;
    reply.body.assign(input_, headerEnd + 4, static_cast<size_t>(length));
    // Bytes beyond this reply stay for the next one, unless the close below clears them. The body
    // has been copied by then.
    input_.erase(0, total);
    if (closing) close();
    return true;
}
