/*
 * Builds the URL table and the web pages in memory and serves other downloads from the content
 * folder. The folder's real path is resolved once, at construction, and file() measures every
 * request against it. A request passes a check on its text first, then a check on the path the
 * file system resolves it to, and only then is the file read. promotionPage() goes through file()
 * too and falls back to a built-in page.
 */
#include "server/src/ContentService.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/src/ServerContext.h"

namespace slotserver {

namespace {
// Quotes are left alone, which is enough for text between tags but not for an attribute value.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The code goes out twice, as the reply's status and as its result string.
ServiceReply status(int code, const char* text) {
    ServiceReply reply = ServiceReply::text(text, std::to_string(code));
    reply.status = code;
    return reply;
}
}  // namespace

ContentService::ContentService(ServerContext& context) : ctx_(context) {
    char resolved[PATH_MAX];
    // When the folder cannot be resolved root_ stays empty, and file() then answers 404 to every
    // well-formed path.
    if (realpath(ctx_.config.contentDir.c_str(), resolved)) root_ = resolved;
}

ServiceReply ContentService::urlTable() const {
    const std::string base = ctx_.config.publicUrl + resourcePrefix;
    // The values are escaped when written below, since the configured public URL may hold an
    // ampersand; the keys are literals that need none.
    const std::pair<const char*, std::string> entries[] = {
        {"download_resource_url", base},
        {"url_mapfolder_nosuffix", base + "MapResource_"},
        {"url_maplist", base + "MapList.plist"},
        {"url_probability_list", base + "Probability.plist"},
        {"url_wheel_probability_list", base + "WheelProbability.plist"},
        {"url_wheel_run", ctx_.config.publicUrl + "/kestrel/SlotMachine/wheelrecord.php"},
    };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& e : entries)
        xml << "\t<key>" << e.first << "</key>\n\t<string>" << xmlEscape(e.second) << "</string>\n";
    xml << "</dict>\n</plist>\n";
    ServiceReply reply = ServiceReply::text(xml.str(), "200");
    reply.contentType = "text/xml";
    return reply;
}

ServiceReply ContentService::promotionPage() const {
    ServiceReply page = file("gameactivity.html");
    // Any failure, not just a missing file, leads to the built-in page. The type is set here
    // because contentTypeFor() has no entry for .html and would give application/octet-stream.
    if (page.status == 200) {
        page.contentType = "text/html; charset=utf-8";
        return page;
    }
    ServiceReply fallback = ServiceReply::text(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Events</title></head>"
        "<body style=\"background:#201030;color:#f3b056;font-family:sans-serif;text-align:center\">"
        "<h2>Daily events</h2><p>Come back every three hours for your lobby bonus.</p></body></html>",
        "200");
    fallback.contentType = "text/html; charset=utf-8";
    return fallback;
}

ServiceReply ContentService::payPalPage() {
    ServiceReply page = ServiceReply::text(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>PayPal</title></head>"
        "<body style=\"font-family:sans-serif;text-align:center\"><h3>PayPal payments are not taken by this "
        "server.</h3><p>Close this page to return to the store.</p></body></html>",
        "200");
    page.contentType = "text/html; charset=utf-8";
    return page;
}

bool ContentService::isSafeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.size() > 512 || relative[0] == '/') return false;
    size_t pos = 0;
    // The test is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // size, finds an empty part and refuses the path.
    while (pos <= relative.size()) {
        size_t end = relative.find('/', pos);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(pos, end - pos);
        // No empty, "." or ".." segments and no hidden files; no bytes that a
        // file system or a shell would read specially.
        if (part.empty() || part[0] == '.') return false;
        for (char c : part)
            if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
        pos = end + 1;
    }
    return true;
}

std::string ContentService::contentTypeFor(const std::string& path) {
    // Compares letter case too, so "A.PNG" is sent as application/octet-stream.
    auto ends = [&](const char* suffix) {
        std::string s(suffix);
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    // Property lists are sent as XML so that they are compressed for a client
    // that accepts gzip; the device reads the bytes whatever the type says.
    if (ends(".plist")) return "text/xml";
    if (ends(".png")) return "image/png";
    if (ends(".ogg")) return "audio/ogg";
    if (ends(".json")) return "application/json";
    if (ends(".txt")) return "text/plain";
    return "application/octet-stream";
}

ServiceReply ContentService::file(const std::string& relative) const {
    if (!isSafeRelativePath(relative)) return status(403, "Forbidden");
    if (root_.empty()) return status(404, "Not Found");
    std::string full = root_ + "/" + relative;
    char resolved[PATH_MAX];
    // realpath() fails for a path that does not exist, so a missing file ends here.
    if (!realpath(full.c_str(), resolved)) return status(404, "Not Found");
    // A symbolic link inside the folder must not lead out of it either.
    std::string real = resolved;
    // The slash is part of the comparison: with root "/srv/content", a link to "/srv/content2/x"
    // would pass a bare prefix test.
    if (real.compare(0, root_.size() + 1, root_ + "/") != 0) return status(403, "Forbidden");
    struct stat info {};
    // Directories and devices count as not found.
    if (stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return status(404, "Not Found");
    std::ifstream in(real, std::ios::binary);
    if (!in) return status(404, "Not Found");
    std::ostringstream data;
    data << in.rdbuf();
    ServiceReply reply;
    reply.body = data.str();
    // The type follows the resolved name, so a link is typed by its target.
    reply.contentType = contentTypeFor(real);
    reply.result = "200";
    return reply;
}

}  // namespace slotserver
