/*
 * Answers the game's platform calls on a Linux desktop: sockets probe the game server, uname and
 * the locale describe the machine, and fork with exec starts the browser. Purchase calls go to the
 * DesktopStore member, while player, coin and reminder calls just write a log line. The web view
 * is state rather than a window: displayWebView marks it shown, updateURL stores a page and may
 * open it in the browser, pressWebViewButton sends that page's form, and removeWebView resets
 * both. mutex_ guards that state and is released before slow work such as launching or sending.
 */
#include "host/DesktopHost.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "host/WebPageForm.h"

namespace host {

namespace {

// Values of the device text are comma separated; a comma inside one would
// shift every later field.
std::string fieldSafe(std::string text) {
    // Each unwanted character becomes one space, so the length stays the same: "a,b" turns into "a
    // b".
    for (char& c : text) {
        if (c == ',' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Takes the two characters after the first underscore of the first variable that yields two
// letters: "de_AT.UTF-8" gives "AT". A value such as "C" has no underscore, so the next variable
// is tried. LC_ALL comes first because it overrides the other two in the locale rules.
std::string countryOfLocale() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        size_t underscore = text.find('_');
        if (underscore == std::string::npos || underscore + 3 > text.size()) continue;
        std::string country = text.substr(underscore + 1, 2);
        if (std::isalpha(static_cast<unsigned char>(country[0])) &&
            std::isalpha(static_cast<unsigned char>(country[1]))) {
            return country;
        }
    }
    return "US";
}

// Tries the resolved addresses in turn until one accepts a connection. The sockets are
// non-blocking so that poll can limit the wait; timeoutMs applies to each address, and name
// resolution comes before it. The connection is closed at once, since reachability is all that is
// asked.
bool connectWithin(const std::string& hostName, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(hostName.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
    bool reached = false;
    for (addrinfo* a = found; a && !reached; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) == 1) {
                int error = 0;
                socklen_t len = sizeof(error);
                // A socket also becomes writable when its connection attempt has failed, so poll
                // alone proves nothing; SO_ERROR is 0 only if the connection was made.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) reached = true;
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return reached;
}

}  // namespace

DesktopHost::DesktopHost() : DesktopHost(Options{}) {}

// store_ is built from options_.store, not from the moved-from parameter. This works because
// options_ is declared before store_ in the class, and members are initialized in declaration
// order.
DesktopHost::DesktopHost(Options options) : options_(std::move(options)), store_(options_.store) {
    // Detection overwrites hasDisplay, so a caller who wants to set it by hand must also turn
    // detectDisplay off.
    if (options_.detectDisplay) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        options_.hasDisplay = (x11 && *x11) || (wayland && *wayland);
    }
}

bool DesktopHost::createDirIfNotExist(const std::string& path) {
    return engine::FileUtils::createDirectory(path);
}

bool DesktopHost::isExistFile(const std::string& path) {
    return engine::FileUtils::isFileExist(path);
}

// Cuts out the part between the scheme and the first '/', '?' or '#', then drops any user part and
// splits off the port. "me@host:8443/x" has no scheme and counts as http: the authority is
// "me@host:8443", the host "host", and 8443 replaces the default 80. The output arguments may
// already be changed when the result is false.
bool DesktopHost::hostAndPortOfUrl(const std::string& url, std::string& hostName, int& port) {
    size_t schemeEnd = url.find("://");
    std::string scheme = schemeEnd == std::string::npos ? "http" : url.substr(0, schemeEnd);
    size_t start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    port = (scheme == "https") ? 443 : 80;
    // A bracketed IPv6 host contains colons itself, so the port is looked for only after the
    // closing bracket: "[a:b]:8080" gives "a:b" and 8080. The search for the last colon below
    // would otherwise cut such a host when no port follows.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        hostName = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') {
            port = std::atoi(authority.c_str() + close + 2);
        }
    } else {
        size_t colon = authority.rfind(':');
        hostName = authority.substr(0, colon);
        if (colon != std::string::npos) port = std::atoi(authority.c_str() + colon + 1);
    }
    // atoi returns 0 when no digits follow the colon, so "host:" and "host:abc" are refused here
    // by the port range.
    return !hostName.empty() && port > 0 && port < 65536;
}

bool DesktopHost::checkNetWorkAvailable() {
    std::string url = engine::UserDefault::shared().getStringForKey("ServerBaseURL", kDefaultServerBaseUrl);
    // The default passed above covers a missing key; this covers a key stored with an empty value.
    if (url.empty()) url = kDefaultServerBaseUrl;
    std::string hostName;
    int port = 0;
    if (!hostAndPortOfUrl(url, hostName, port)) {
        engine::logWarning("host: server address \"%s\" names no host", url.c_str());
        return false;
    }
    // Blocks the calling thread while the name is resolved and the connection is tried.
    bool up = connectWithin(hostName, port, options_.connectTimeoutMs);
    engine::log("host: server %s:%d %s", hostName.c_str(), port, up ? "reachable" : "unreachable");
    return up;
}

// Reads the file on each call and accepts its content only if it is exactly 32 lowercase hex
// digits once trailing line ends and spaces are trimmed. Otherwise a new id is made and replaces
// the file. If it cannot be written, the id is still returned, but the next call will generate a
// different one.
std::string DesktopHost::deviceId() {
    std::string path = engine::FileUtils::getWritablePath() + kDeviceIdFile;
    std::string stored;
    if (engine::FileUtils::readFile(path, stored, 4096)) {
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r' || stored.back() == ' ')) {
            stored.pop_back();
        }
        if (stored.size() == 32 && stored.find_first_not_of("0123456789abcdef") == std::string::npos)
            return stored;
    }
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may be interrupted by a signal or deliver fewer bytes than asked, so the loop
    // carries on after the bytes already filled.
    while (got < sizeof(bytes)) {
        ssize_t n = ::getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    // Two digits per byte, high half first, so 0x3f becomes "3f" and 16 bytes give the 32 digits
    // that the check above expects.
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    engine::FileUtils::createDirectory(engine::FileUtils::getWritablePath());
    if (!engine::FileUtils::writeFileAtomically(path, id + "\n")) {
        engine::logWarning("host: cannot keep the device id in %s", path.c_str());
    }
    return id;
}

// Builds one line of key=value fields. Just the two uname texts go through fieldSafe, because the
// other values are constants, hex digits or two letters and cannot contain a comma. If uname
// fails, the placeholders "desktop" and "unknown" are sent.
std::string DesktopHost::getAndroidDeviceId() {
    utsname names{};
    std::string model = "desktop";
    std::string system = "unknown";
    if (::uname(&names) == 0) {
        model = names.machine;
        system = std::string(names.sysname) + " " + names.release;
    }
    return std::string("appId=") + kAppId + ",model=" + fieldSafe(model) +
           ",systemVersion=" + fieldSafe(system) + ",deviceId=" + deviceId() + ",appVersion=" + kAppVersion +
           ",Country=" + countryOfLocale();
}

void DesktopHost::setUserLogin(const std::string& name, const std::string& level, const std::string& coins) {
    engine::log("host: player %s, level %s, coins %s", name.c_str(), level.c_str(), coins.c_str());
}

void DesktopHost::setUserGold(const std::string& a, const std::string& b) {
    engine::log("host: coins %s (%s)", a.c_str(), b.c_str());
}

void DesktopHost::setUserBuyGold(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d, const std::string& e, const std::string& f) {
    engine::log("host: order %s: %s, %s, %s, %s, %s", a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str(),
                f.c_str());
}

void DesktopHost::setUserBuySuccess(const std::string& s) {
    engine::log("host: order %s delivered", s.c_str());
}

void DesktopHost::setUserPurchase(const std::string& s) {
    engine::log("host: stake %s", s.c_str());
}

void DesktopHost::goShopping(const std::string& product, const std::string& b, const std::string& publicKey) {
    // A missing key is reported but does not stop the purchase, which starts either way.
    if (publicKey.empty()) engine::logWarning("host: no billing public key is configured");
    store_.begin(product, b);
}

int DesktopHost::getPurchaseStatus() {
    return store_.status();
}

void DesktopHost::googlePlayDispose() {
    store_.dispose();
}

std::string DesktopHost::getPurchase() {
    return store_.purchaseData();
}

std::string DesktopHost::getSignature() {
    return store_.signature();
}

void DesktopHost::localNotification(int seconds) {
    engine::log("host: reminder scheduled in %d s", seconds);
}

// A configured opener is returned as it stands, without checking that it can be run. Otherwise the
// first PATH folder holding an executable xdg-open wins. Empty PATH entries are skipped, and an
// empty result tells launchOpener that there is none.
std::string DesktopHost::openerPath() const {
    if (!options_.opener.empty()) return options_.opener;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string dir = dirs.substr(start, colon - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/xdg-open";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = colon + 1;
    }
    return "";
}

bool DesktopHost::launchOpener(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::logWarning("host: not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    std::string program = openerPath();
    if (program.empty()) {
        engine::logWarning("host: no xdg-open; open %s yourself", url.c_str());
        return false;
    }
    // Double fork: the opener is adopted by init, so no zombie waits on us.
    pid_t child = ::fork();
    if (child < 0) {
        engine::logWarning("host: cannot start %s", program.c_str());
        return false;
    }
    // The child exits right after the second fork, so the wait below is short and does not last as
    // long as the browser runs. Its exit code tells the parent whether that fork worked.
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // Detaches the opener from the game's terminal, so its messages do not mix with the
            // game's own output.
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::dup2(devnull, STDOUT_FILENO);
                ::dup2(devnull, STDERR_FILENO);
            }
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                                  nullptr};
            ::execv(program.c_str(), argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // Retried after a signal: otherwise status would still be 0, which reads as a normal exit with
    // code 0, and the launch would be reported before the child was reaped.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    engine::log("host: %s %s", started ? "opened" : "could not open", url.c_str());
    return started;
}

void DesktopHost::openUrl(const std::string& url) {
    launchOpener(url);
}

// Must come before updateURL, which ignores pages while no view is shown. The position and size
// are just logged, and no page is opened yet.
void DesktopHost::displayWebView(int x, int y, int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    webViewShown_ = true;
    engine::log("host: web view at (%d, %d) size %d x %d", x, y, width, height);
}

// Checks and stores the page under the lock, then leaves the block so that the lock is not held
// while launchOpener forks and waits. The lock is also what makes the shown check and the store a
// single step against removeWebView.
void DesktopHost::updateURL(const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!webViewShown_) {
            engine::log("host: web view page %s ignored: no web view shown", url.c_str());
            return;
        }
        if (!WebPageForm::isWebAddress(url)) {
            engine::logWarning("host: web view page \"%s\" refused: only http and https pages are shown",
                               url.c_str());
            return;
        }
        webViewUrl_ = url;
    }
    // The page is already stored at this point, so without a display it can still be completed
    // through pressWebViewButton.
    if (!options_.hasDisplay) {
        engine::log("host: headless, web view page %s not shown", url.c_str());
        return;
    }
    launchOpener(url);
}

// Returns a copy, so the caller can go on using the address after the lock is released, even if
// the view is closed meanwhile.
std::string DesktopHost::webViewPage() {
    std::lock_guard<std::mutex> lock(mutex_);
    return webViewShown_ ? webViewUrl_ : std::string();
}

// Works on a copy of the page address, so mutex_ is free while the form is sent. An empty address
// covers both a closed view and one that has no page yet. The result text stays local; callers get
// success or the error.
bool DesktopHost::pressWebViewButton(const std::string& button, std::string& error) {
    std::string page = webViewPage();
    if (page.empty()) {
        error = "no web page is shown";
        return false;
    }
    std::string result;
    if (!WebPageForm::press(page, button, result, error)) return false;
    engine::log("host: web view form sent with \"%s\"", button.c_str());
    return true;
}

void DesktopHost::removeWebView() {
    std::lock_guard<std::mutex> lock(mutex_);
    webViewShown_ = false;
    // Cleared along with the flag, so a view shown later does not start with the previous page.
    webViewUrl_.clear();
    engine::log("host: web view closed");
}

}  // namespace host
