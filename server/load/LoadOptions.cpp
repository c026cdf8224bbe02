/*
 * Turns the slot-load command line into checked settings and splits the URL into the host and port
 * the players connect to. parse() first takes the arguments as pairs of option and value, then
 * checks ranges, fills in the package folder and refuses a host that is not loopback. On failure
 * it leaves a message in `error` and returns false; fields may already be partly overwritten by
 * then, so the caller has to stop.
 */
#include "server/load/LoadOptions.h"

#include <cstdlib>

std::string LoadOptions::usage() {
    return "usage: slot-load --url http://127.0.0.1:PORT --players N --seconds S\n"
           "                 [--map LEVEL] [--lines N] [--bet B] [--update-every N] [--rate R]\n"
           "                 [--content DIR] [--package DIR]\n"
           "  N concurrent signed-in players send spin reports (and every Nth time a profile update)\n"
           "  for S seconds; prints requests per second, latency percentiles and balance mismatches.\n"
           "  --rate R paces the players to R requests per second in all; latency is then counted\n"
           "  from the moment a request was due, so a stalled server cannot hide its backlog.\n"
           "  Wins are drawn with the machine's own rules from the server's tables (--content, --package).\n";
}

bool LoadOptions::parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        // A lone --help has no value after it, so it takes this path and hands back the usage text
        // as its error.
        if (i + 1 >= argc) {
            error = opt == "--help" ? usage() : "missing value for " + opt;
            return false;
        }
        std::string value = argv[++i];
        char* end = nullptr;
        if (opt == "--url") {
            url = value;
        } else if (opt == "--content") {
            content = value;
        } else if (opt == "--package") {
            package = value;
        } else if (opt == "--rate") {
            rate = std::strtod(value.c_str(), &end);
            // strtod stops at the first character it cannot use, so "12x" leaves `end` on the x
            // and is refused. The comma expression stores the message and then returns false.
            if (*end || rate < 0 || rate > 1e6) return error = "bad --rate", false;
        } else if (opt == "--bet") {
            bet = std::strtod(value.c_str(), &end);
            if (*end || bet <= 0) return error = "bad --bet", false;
        } else {
            // The number is read before the option's name is judged: "--foo 3" is an unknown
            // option, but "--foo bar" is reported as a bad value.
            long v = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end) return error = "bad value for " + opt, false;
            if (opt == "--players")
                players = static_cast<int>(v);
            else if (opt == "--seconds")
                seconds = static_cast<int>(v);
            else if (opt == "--map")
                mapLevel = static_cast<int>(v);
            else if (opt == "--lines")
                lines = static_cast<int>(v);
            else if (opt == "--update-every")
                updateEvery = static_cast<int>(v);
            else
                return error = "unknown option " + opt + "\n" + usage(), false;
        }
    }
    if (players < 1 || players > maxPlayers) return error = "--players must be 1 to 1000", false;
    if (seconds < 1 || seconds > maxSeconds) return error = "--seconds must be 1 to 3600", false;
    // The players take a remainder by this number, so zero must not reach them.
    if (updateEvery < 1) updateEvery = 1;
    if (package.empty()) package = content + "/../package";
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return error = "--url must be http://", false;
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    // The last colon is the one before the port, so "[::1]:8080" splits into "[::1]" and 8080.
    size_t colon = rest.rfind(':');
    host = colon == std::string::npos ? rest : rest.substr(0, colon);
    port = colon == std::string::npos ? 80 : std::atoi(rest.substr(colon + 1).c_str());
    // Loopback only: this tool is for measuring our own server, not anyone's.
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]")
        return error = "slot-load talks only to a server on this machine (127.0.0.1, localhost)", false;
    // The brackets belong to the URL's syntax, not to the address to connect to.
    if (host == "[::1]") host = "::1";
    return true;
}
