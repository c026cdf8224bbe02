// The downloader against a hostile peer on loopback: other schemes, redirects,
// endless and inflating bodies, replies without a status, and names and links
// planted to lead writes out of the data directory.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QueueFixture.h"
#include "content/DownLoad.h"
#include "content/DownLoadProperty.h"
#include "support/Harness.h"
#include "support/ScriptedServer.h"

namespace fs = std::filesystem;
using testsupport::ScriptedServer;

namespace {

// Compresses in one call. Adding 16 to the window bits of 15 makes zlib write a gzip header and
// trailer instead of its own format, which is what Content-Encoding gzip calls for.
std::string gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the output can take, so a single deflate() with
    // Z_FINISH is enough and no loop is needed. The string is cut to total_out afterwards.
    std::string out(deflateBound(&z, data.size()), '\0');
    // zlib declares next_in without const although deflate() just reads from it, hence the cast.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Answers every connection with bytes that are no HTTP reply, then hangs up.
class JunkServer {
  public:
    // The port in the address stays 0, so the system picks a free one and getsockname() reads it
    // back. The socket is already listening before the thread starts, so a client may connect as
    // soon as the constructor returns.
    JunkServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                int c = ::accept(fd_, nullptr, nullptr);
                // accept() returns either because of a client or because the destructor shut the
                // socket down. Both end the thread once stop_ is set, and a connection accepted at
                // that moment is still closed.
                if (c < 0 || stop_) {
                    if (c >= 0) ::close(c);
                    return;
                }
                // The request is read and thrown away before the answer. Closing a socket with
                // unread input can reset the connection, and the client might then lose the junk
                // bytes it is meant to see.
                char buf[1024];
                (void)::recv(c, buf, sizeof buf, 0);
                // One is taken off the size when sending, so the terminating zero of the array is
                // not sent.
                const char junk[] = "GARBAGE WITHOUT A STATUS LINE\r\n\r\nbody";
                (void)::send(c, junk, sizeof junk - 1, MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    // stop_ is set before the shutdown, so the thread finds it set when accept() wakes. The join
    // is required because destroying a std::thread that is still joinable ends the program.
    ~JunkServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x.png"; }

  private:
    int fd_ = -1;
    int port_ = 0;
    // Written by the destroying thread and read by the accepting one, so it has to be atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Lists everything below a directory, relative to it. The argument must end in a slash: for "/d/"
// the path "/d/a/x.png" is kept as "a/x.png". The iterator does not follow links to directories,
// so a planted link shows up by name without its contents.
std::set<std::string> tree(const std::string& dir) {
    std::set<std::string> names;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
        names.insert(it->path().string().substr(dir.size()));
    return names;
}

// A file that cannot be opened reads as an empty string, so a caller that needs to tell missing
// from empty has to check that separately.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Runs each refusal through the retrying downloader, then one good download over a planted link,
// and finally compares both directory trees. Those last checks cover the whole run, so a stray
// file from any row would show up there.
TEST(HostileDownloadTest, RefusalsStoreNothingAndAreLoggedOnce) {
    harness::Harness h;
    const std::string data = h.dataDir();
    // Cuts the closing slash and appends a suffix: "/tmp/d/" gives "/tmp/d-outside/". This sibling
    // begins with the same text as the data directory, so a prefix check that forgot the slash
    // would take it for inside.
    const std::string outside = data.substr(0, data.size() - 1) + "-outside/";
    fs::create_directories(outside);
    std::ofstream(outside + "victim.txt") << "keep";
    ScriptedServer server;
    const std::string base = server.url();
    server.on("/ok.png", ScriptedServer::reply(200, "PNGDATA", "image/png"));
    // The redirect leads to a local file, so following it would also get round the rule on
    // schemes.
    ScriptedServer::Reply redirect = ScriptedServer::reply(302, "", "text/plain");
    redirect.headers = {{"Location", "file:///etc/hostname"}};
    server.on("/redirect.png", redirect);
    // Twice the limit in zeros compresses to a small body. The size on the wire stays under the
    // limit, so the refusal depends on counting the inflated bytes.
    ScriptedServer::Reply bomb =
        ScriptedServer::reply(200, gzip(std::string(DownLoad::kMaxFileBytes * 2, '\0')), "image/png");
    bomb.headers = {{"Content-Encoding", "gzip"}};
    server.on("/bomb.png", bomb);
    ScriptedServer::Reply endless = ScriptedServer::reply(200, std::string(64 * 1024, 'x'), "image/png");
    // There is no end of the body to wait for, so the download has to stop by itself once the
    // limit is passed.
    endless.endless = true;
    server.on("/endless.png", endless);
    server.on("/big.png", ScriptedServer::reply(200, std::string(4096, 'b'), "image/png"));

    // Planted: a folder that is a link out of the data directory, and a link where a file goes.
    fs::create_symlink(outside, data + "MapResource_2");
    fs::create_symlink(outside + "victim.txt", data + "planted.png");

    // A maxBytes of 0 means the standard limit, as the 16777216 in the rows with 0 shows. The
    // logged text is a part that the refusal line must contain.
    struct Case {
        std::string url, localPath;
        size_t maxBytes;
        std::string logged;
    };
    // The first rows fail on the scheme, the next on the reply and the last four on the local
    // path. Those four use /ok.png, which the server does deliver, so the path alone is at fault.
    // "./ok.png" is refused although it would stay inside the directory.
    std::vector<Case> cases = {
        {"file:///etc/hostname", data + "hostname.png", 0, "only http and https"},
        {"FTP://127.0.0.1/x.png", data + "ftp.png", 0, "only http and https"},
        {base + "/redirect.png", data + "redirect.png", 0, "a redirect"},
        {base + "/bomb.png", data + "bomb.png", 0, "larger than 16777216 bytes"},
        {base + "/endless.png", data + "endless.png", 0, "larger than 16777216 bytes"},
        {base + "/big.png", data + "big.png", 1000, "larger than 1000 bytes"},
        {base + "/ok.png", data + "MapResource_2/ok.png", 0, "not a file inside the data directory"},
        {base + "/ok.png", data + "../escape.png", 0, "not a file inside the data directory"},
        {base + "/ok.png", outside + "absolute.png", 0, "not a file inside the data directory"},
        {base + "/ok.png", data + "./ok.png", 0, "not a file inside the data directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.localPath);
        // Emptied for each row, since the refusals are counted and lines from earlier rows would
        // add to the count.
        h.clearLog();
        DownLoadProperty job;
        job.url = c.url;
        job.localPath = c.localPath;
        job.maxBytes = c.maxBytes;
        auto started = std::chrono::steady_clock::now();
        // The retrying call is used on purpose: a refusal must end it at the first try, in less
        // time than a single retry pause, and with one log line.
        EXPECT_EQ(DownLoad::startDownLoadRetrying(&job), 0);
        EXPECT_TRUE(job.refused);
        // A refusal is final: no pause and repeat after it.
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::milliseconds(DownLoad::kRetryPauseMs));
        int refusals = 0;
        for (const std::string& line : h.logLines())
            if (line.find("DownLoad: refused") != std::string::npos) {
                ++refusals;
                EXPECT_NE(line.find(c.logged), std::string::npos) << line;
            }
        EXPECT_EQ(refusals, 1);
    }

    // The planted file link is replaced by the real file, never written through.
    DownLoadProperty job;
    // The link points to an existing file, yet the result has to be 2 (fetched) and not 1 (already
    // present).
    job.url = base + "/ok.png";
    job.localPath = data + "planted.png";
    EXPECT_EQ(DownLoad::startDownLoad(&job), 2);
    EXPECT_FALSE(fs::is_symlink(data + "planted.png"));
    EXPECT_EQ(read(data + "planted.png"), "PNGDATA");

    EXPECT_EQ(read(outside + "victim.txt"), "keep");
    EXPECT_EQ(tree(outside), (std::set<std::string>{"victim.txt"}));
    std::set<std::string> held = tree(data);
    // The settings file is not a download, so it is left out of the comparison whether or not it
    // has been written.
    held.erase("UserDefault.plist");
    EXPECT_EQ(held, (std::set<std::string>{"MapResource_2", "planted.png"}));
    // This directory lies beside the data directory and not in it, so the test removes it itself.
    fs::remove_all(outside);
}

// A reply that is no HTTP at all fails like a transport error: nothing stored.
TEST(HostileDownloadTest, AReplyWithoutAStatusFails) {
    harness::Harness h;
    JunkServer junk;
    DownLoadProperty job;
    job.url = junk.url();
    job.localPath = h.dataDir() + "x.png";
    // Checks three things about the failure: the result is 0, the log names the URL, and the
    // target is absent both by path and in the directory listing.
    EXPECT_EQ(DownLoad::startDownLoad(&job), 0);
    EXPECT_TRUE(h.logContains("DownLoad: " + junk.url() + ": "));
    EXPECT_FALSE(fs::exists(job.localPath));
    EXPECT_EQ(tree(h.dataDir()).count("x.png"), 0u);
}

// A URL table that names local files for the machine list and the machine
// folders: nothing of them reaches the data directory.
using HostileUrlTable = contenttest::QueueFixture;

// serve() first sets everything up with a proper URL table. Only then is the table at the same
// address exchanged for one with file: URLs, and start() is run again to pick it up.
TEST_F(HostileUrlTable, NamingLocalFilesCopiesNothing) {
    serve({{2, {"hostname"}, "1", "", ""}});
    const std::string hostname = read("/etc/hostname");
    // find() with an empty text matches everywhere, so the comparison at the end would fail for
    // any file with content if the host had no name.
    ASSERT_FALSE(hostname.empty());
    server_->on(
        "/kestrel/SlotMachine/UrlWithResourceForAndroid.plist",
        ScriptedServer::reply(200,
                              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                              "<key>download_resource_url</key><string>file:///etc/</string>"
                              "<key>url_mapfolder_nosuffix</key><string>file:///etc/MapResource_</string>"
                              "<key>url_maplist</key><string>file:///etc/hostname</string>"
                              "<key>url_probability_list</key><string>file:///etc/hostname</string>"
                              "<key>url_wheel_probability_list</key><string>file:///etc/hostname</string>"
                              "</dict></plist>",
                              "application/xml"));
    h_.clearLog();
    // The new table arrives, but the machine list it names is a local file and is refused, so
    // start() reports failure. The queue's table is rebuilt and checked all the same, to see what
    // a pass makes of these addresses.
    EXPECT_FALSE(table_->start());
    queue()->initResourceProperty();
    checkAndWait();
    EXPECT_TRUE(h_.logContains("DownLoad: refused file:///etc/hostname"));
    for (auto it = fs::recursive_directory_iterator(h_.dataDir()); it != fs::recursive_directory_iterator();
         ++it) {
        // Directories are walked but cannot be read as text, so they are skipped.
        if (!it->is_regular_file()) continue;
        std::string text = read(it->path().string());
        EXPECT_TRUE(text.empty() || text.find(hostname) == std::string::npos) << it->path();
    }
}
