/*
 * Turns the command line into the server's settings and then works out those that depend on
 * others. parse() reads option and value pairs from left to right, checking values as it goes, and
 * stops at the first problem with a message in `error`. finish() runs after it, because the folder
 * and address defaults are built from options that may stand anywhere on the line, and the address
 * also needs the bound port.
 */
#include <algorithm>
#include "server/src/ServerConfig.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/src/PurchaseSignature.h"

namespace slotserver {

std::string ServerConfig::usage() {
    return "usage: slot-server [--listen ADDR] [--port P] [--db FILE|postgresql://...] [--content DIR] [--package DIR]\n"
           "                   [--db-connections N] [--db-wait S] [--trusted-proxy ADDR]\n"
           "                   [--public-url URL] [--outbox FILE] [--session-hours H] [--sync normal|full]\n"
           "                   [--hash-strength interactive|moderate|minimum] [--threads N] [--io-threads N]\n"
           "                   [--max-connections N] [--connections-per-peer N] [--idle-seconds S]\n"
           "                   [--request-seconds S]\n"
           "                   [--odds-spins N] [--start-coins N] [--start-chips N] [--coin-gift-level L]\n"
           "                   [--current-version V] [--update-url URL]\n"
           "                   [--paypal 0|1] [--server-value KEY=VALUE]... [--store-key BASE64 | "
           "--store-key-file FILE]\n"
           "                   [--clock-offset-file FILE]\n";
}

// Settings are assigned as they are read, so after a false return the options before the faulty
// one have already taken effect. A request for help also returns false, with the usage text in
// `error`. Where an option is repeated, the last value wins, except that --server-value adds up
// over different keys.
bool ServerConfig::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            error = usage();
            return false;
        }
        // Every option apart from help takes a value, so this test comes before the name is looked
        // at: an unknown option at the end of the line is reported as missing its value.
        if (i + 1 >= argc) {
            error = "missing value for " + opt;
            return false;
        }
        std::string value = argv[++i];
        // Parses the whole value as a decimal number of at least `min`. With "12x" strtoll stops
        // at the "x", so the end check refuses it. `out` is written only on success, so a refused
        // value leaves the setting as it was.
        auto number = [&](long long& out, long long min) {
            char* end = nullptr;
            long long v = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || v < min) {
                error = "bad value for " + opt + ": " + value;
                return false;
            }
            out = v;
            return true;
        };
        long long n = 0;
        if (opt == "--listen")
            listen = value;
        else if (opt == "--port") {
            // 0 is allowed: the system then picks the port, and finish() puts the real one in its
            // place.
            if (!number(n, 0)) return false;
            if (n > 65535) {
                error = "bad port " + value;
                return false;
            }
            port = static_cast<int>(n);
        } else if (opt == "--db")
            dbPath = value;
        else if (opt == "--db-connections") {
            if (!number(n, 1)) return false;
            dbConnections = static_cast<int>(n);
        } else if (opt == "--db-wait") {
            if (!number(n, 0)) return false;
            dbWaitSeconds = static_cast<double>(n);
        } else if (opt == "--content")
            contentDir = value;
        else if (opt == "--package")
            packageDir = value;
        else if (opt == "--public-url")
            publicUrl = value;
        else if (opt == "--outbox")
            outboxPath = value;
        else if (opt == "--trusted-proxy")
            trustedProxy = value;
        else if (opt == "--clock-offset-file")
            clockOffsetFile = value;
        else if (opt == "--session-hours") {
            if (!number(n, 1)) return false;
            // Given in hours but kept in seconds: 24 becomes 86400.
            sessionSeconds = n * 3600;
        } else if (opt == "--sync") {
            if (value != "normal" && value != "full") {
                error = "--sync takes normal or full";
                return false;
            }
            fullSync = value == "full";
        } else if (opt == "--hash-strength") {
            if (!PasswordHasher::parseStrength(value, hashStrength)) {
                error = "--hash-strength takes interactive, moderate or minimum";
                return false;
            }
        } else if (opt == "--threads") {
            if (!number(n, 4)) return false;
            threads = static_cast<int>(n);
        } else if (opt == "--io-threads") {
            // The minimum of 1 means that the automatic choice, 0, is had only by leaving the
            // option out.
            if (!number(n, 1)) return false;
            // Capped before the narrowing to int: 1000 gives 256 threads rather than an error.
            ioThreads = static_cast<int>(std::min(n, 256LL));
        } else if (opt == "--max-connections") {
            // This field is itself a long long, so the helper writes straight into it; the int
            // settings go through `n`.
            if (!number(maxConnections, 16)) return false;
        } else if (opt == "--idle-seconds") {
            if (!number(idleSeconds, 1)) return false;
        } else if (opt == "--request-seconds") {
            if (!number(requestSeconds, 1)) return false;
        } else if (opt == "--connections-per-peer") {
            if (!number(connectionsPerPeer, 1)) return false;
        } else if (opt == "--odds-spins") {
            // At least 65536 spins; the default is 4194304.
            if (!number(oddsSpins, 1 << 16)) return false;
        } else if (opt == "--start-coins") {
            if (!number(startCoins, 0)) return false;
        } else if (opt == "--start-chips") {
            if (!number(startChips, 0)) return false;
        } else if (opt == "--coin-gift-level") {
            if (!number(coinGiftLevel, 1)) return false;
        } else if (opt == "--current-version")
            currentVersion = value;
        else if (opt == "--update-url")
            updateUrl = value;
        else if (opt == "--paypal")
            isPayPal = value == "1" ? "1" : "0";
        else if (opt == "--server-value") {
            // Splits at the first "=", so the value may hold more of them: "a=b=c" gives key "a"
            // and value "b=c". An empty value is accepted, an empty key is not.
            size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--server-value takes KEY=VALUE";
                return false;
            }
            // Replaces a built-in default or an earlier value of the same key.
            serverValues[value.substr(0, eq)] = value.substr(eq + 1);
        } else if (opt == "--store-key" || opt == "--store-key-file") {
            std::string key = value;
            if (opt == "--store-key-file") {
                std::ifstream in(value, std::ios::binary);
                // Streaming an empty file inserts no characters, which sets the fail bit, so an
                // empty key file is refused as unreadable.
                std::ostringstream text;
                // A public key is a few hundred bytes; a bigger file is not one.
                if (!in || !(text << in.rdbuf()) || text.str().size() > 64 * 1024) {
                    error = "cannot read the store key file " + value;
                    return false;
                }
                key = text.str();
            }
            while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
            // Blanks are trimmed at both ends, for a key given directly as well as one from a
            // file, since a text file usually ends in a line break.
            size_t first = 0;
            while (first < key.size() && std::isspace(static_cast<unsigned char>(key[first]))) ++first;
            key.erase(0, first);
            // The key is public, but an option's value may be something else
            // pasted by mistake: the message never repeats it.
            if (!PurchaseSignature::isPublicKey(key)) {
                error = opt + " is not an RSA public key (Base64 of DER, or PEM)";
                return false;
            }
            storePublicKey = key;
        } else {
            error = "unknown option " + opt + "\n" + usage();
            return false;
        }
    }
    return true;
}

// The order matters: the port is settled before the public address that contains it, and the
// public address before the update address built on it. Only empty settings are filled in, so
// given folders and addresses are kept, apart from trailing slashes on the public one.
void ServerConfig::finish(int boundPort) {
    if (boundPort > 0) port = boundPort;
    if (packageDir.empty()) packageDir = contentDir + "/../package";
    while (!publicUrl.empty() && publicUrl.back() == '/') publicUrl.pop_back();
    // A database URL names no folder to put the outbox beside: it goes in the working folder.
    if (outboxPath.empty())
        outboxPath = dbPath.rfind("postgres", 0) == 0 ? std::string("slot-server.outbox") : dbPath + ".outbox";
    if (publicUrl.empty() && boundPort > 0) publicUrl = "http://" + listen + ":" + std::to_string(port);
    if (updateUrl.empty() && !publicUrl.empty()) updateUrl = publicUrl + "/";
}

}  // namespace slotserver
