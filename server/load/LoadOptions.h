#pragma once
#include <string>

// What slot-load is asked to do. It only ever talks to a server on this
// machine and is bounded in players and time.
struct LoadOptions {
    std::string url = "http://127.0.0.1:8080";
    std::string host = "127.0.0.1";
    int port = 8080;
    int players = 32;
    int seconds = 10;
    int mapLevel = 1;
    int lines = 9;
    double bet = 1;
    int updateEvery = 10;  // one profile update after this many spin reports
    double rate = 0;       // requests per second over all players; 0: each as fast as it can
    // The machines the server plays: wins are drawn by the machine's own rules,
    // as the devices draw them, so the server's judge sees honest claims.
    std::string content = "content/server", package;  // package empty: content/../package

    static constexpr int maxPlayers = 1000;
    static constexpr int maxSeconds = 3600;

    bool parse(int argc, char** argv, std::string& error);
    static std::string usage();
};
