/*
 * Gives each test a complete game server inside the test process, with its own directory,
 * database, log and clock. The constructor builds the configuration, opens the database, binds a
 * port and runs the server on a thread. post() and get() then reach it through real HTTP, and
 * registerAccount() and record() are built on post(). The destructor undoes all this in reverse,
 * so nothing of one test is seen by the next.
 */
#include "tests/server/ServerTestHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <libpq-fe.h>

#include <fstream>

#include "server/src/SessionStore.h"

namespace {
// One statement on the run's server, outside any database a test uses.
void adminExec(const std::string& sql) {
    PGconn* conn = PQconnectdb(ServerTestHarness::postgresUrl().c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(conn);
    } else {
        PGresult* r = PQexec(conn, sql.c_str());
        // PGRES_COMMAND_OK is the status of statements that return no rows, so a SELECT passed in
        // here would be reported as a failure.
        if (PQresultStatus(r) != PGRES_COMMAND_OK) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
        PQclear(r);
    }
    // libpq requires this for a failed connection too, since the connection object is allocated
    // either way.
    PQfinish(conn);
}
}  // namespace

std::string ServerTestHarness::postgresUrl() {
    const char* file = std::getenv("SLOT_TEST_POSTGRES");
    // The variable names a file whose first line is the URL. Unset or empty means that no
    // PostgreSQL is there, and the tests use a database file instead.
    if (!file || !*file) return std::string();
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);
    if (url.empty()) ADD_FAILURE() << "SLOT_TEST_POSTGRES names " << file << ", which holds no URL";
    return url;
}

std::string ServerTestHarness::freshDatabase(const std::string& dir) {
    const std::string admin = postgresUrl();
    if (admin.empty()) return dir + "/game.db";
    static std::atomic<int> serial{0};
    // The process number keeps test programs that run side by side apart, the counter the
    // harnesses within one program. The name holds only letters, digits and "_", so it can stand
    // in the SQL unquoted.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    adminExec("CREATE DATABASE " + name);
    postgresDatabases_.push_back(name);
    // The admin URL names the database "slot"; the fresh one takes its place.
    const size_t at = admin.find("/slot?");
    return admin.substr(0, at) + "/" + name + admin.substr(at + 5);
}

ServerTestHarness::ServerTestHarness(const std::function<void(slotserver::ServerConfig&)>& tune) {
    char pattern[] = "/tmp/slot-server-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    slotserver::ServerConfig config;
    // Lets the system choose a free port, so that several harnesses can run at once.
    config.port = 0;
    config.dbPath = freshDatabase(dir_);
    config.dbConnections = 4;
    config.outboxPath = dir_ + "/outbox";
    config.contentDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content";
    config.packageDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/package";
    config.hashStrength = slotserver::PasswordHasher::Strength::Minimum;
    config.threads = 8;
    // Odds from a shorter simulator run than a deployment's: quicker, and only more lenient.
    config.oddsSpins = 1 << 18;
    // Runs after the defaults, so a test can override any of them, and before finish() and the
    // server see the configuration.
    if (tune) tune(config);
    config.finish();
    server_.reset(new slotserver::GameServer(config));
    server_->setLogSink([this](const std::string& line) {
        // The server's threads write log lines while the test may be reading them.
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    });
    // Real time plus an offset that a test can move, which makes hours pass at once. It is set
    // before the server starts to answer requests.
    server_->context().clock = [this] {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count() + offset_.load();
    };
    std::string error;
    if (!server_->open(error)) ADD_FAILURE() << error;
    // Binding comes before the thread starts, so the port is already known here and needs no
    // handing over between threads.
    port_ = server_->bind();
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
    // Waits for at most about one second, 500 times 2 ms, so a server that does not start cannot
    // hang the test program.
    for (int i = 0; i < 500 && !server_->isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

ServerTestHarness::~ServerTestHarness() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
    // PostgreSQL refuses to drop a database that still has connections, so the server and its
    // connections must be gone before the next step.
    server_.reset();
    for (const std::string& name : postgresDatabases_) adminExec("DROP DATABASE IF EXISTS " + name);
    std::filesystem::remove_all(dir_);
}

std::string ServerTestHarness::tokenOf(const std::string& setCookie) {
    return slotserver::SessionStore::tokenFromCookieHeader(setCookie.substr(0, setCookie.find(';')));
}

ServerTestHarness::Reply ServerTestHarness::post(const std::string& path, const std::string& body,
                                                 const std::string& token) {
    // A client for each call shares no connection, which lets the tests post from many threads at
    // once.
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("Cookie", std::string(slotserver::SessionStore::cookieName) + "=" + token);
    auto res = client.Post((std::string(slotserver::GameServer::base) + path).c_str(), headers, body,
                           "application/x-www-form-urlencoded");
    Reply reply;
    // Without an answer the reply keeps its initial values, so the caller's check fails instead of
    // the harness.
    if (!res) return reply;
    reply.status = res->status;
    reply.body = res->body;
    reply.setCookie = res->get_header_value("Set-Cookie");
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    // Some answers are not JSON. For those the json member stays unset and the raw body is still
    // there to compare.
    if (reader->parse(reply.body.data(), reply.body.data() + reply.body.size(), &value, &errors))
        reply.json = value;
    return reply;
}

// Takes the full path, without the base that post() puts in front, and leaves the body unparsed.
ServerTestHarness::Reply ServerTestHarness::get(const std::string& path, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Get(path.c_str(), headers);
    Reply reply;
    if (!res) return reply;
    reply.status = res->status;
    reply.body = res->body;
    return reply;
}

std::string ServerTestHarness::registerAccount(const std::string& name, const std::string& password,
                                               const std::string& device, Reply* out) {
    // An empty name registers a guest, whose name and password are both the device's identifier;
    // the password argument is then ignored.
    std::string body = "&DeviceID=" + device +
                       "&userheadepic=user_headpic-07.png&username=" + (name.empty() ? device : name) +
                       "&password=" + (name.empty() ? device : password) +
                       "&userType=" + (name.empty() ? "Guest" : "RealUser") +
                       "&AppID=AndroidMarigold&localcountry=DE";
    Reply reply = post("register.php", body);
    if (out) *out = reply;
    return tokenOf(reply.setCookie);
}

Json::Value ServerTestHarness::record(const std::string& token) {
    // An update with no fields changes nothing and answers with the player's current record.
    return post("updateuserinfo_.php", "", token).json["userinfo"];
}

std::vector<std::string> ServerTestHarness::logLines() {
    std::lock_guard<std::mutex> lock(logMutex_);
    // Returns a copy made under the lock, as the server may add lines while the caller goes
    // through it.
    return log_;
}
