#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "server/src/GameServer.h"
#include "server/src/Storage.h"

int main(int argc, char** argv) {
    slotserver::ServerConfig config;
    std::string error;
    if (!config.parse(argc, argv, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    config.finish();

    // SIGTERM and SIGINT are taken by one thread with sigwait, so the stop
    // happens outside a signal handler and the pool shuts down in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every open connection is a descriptor; the front bounds them itself.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    slotserver::GameServer server(config);
    if (!server.open(error)) {
        std::fprintf(stderr, "slot-server: %s: %s\n", slotserver::Storage::describe(config.dbPath).c_str(),
                     error.c_str());
        return 1;
    }
    int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "slot-server: cannot listen on %s:%d\n", config.listen.c_str(), config.port);
        return 1;
    }
    std::atomic<bool> finished{false};
    std::thread stopper([&server, &finished, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        if (finished) return;
        server.log(sig == SIGTERM ? "stopping on SIGTERM" : "stopping on SIGINT");
        server.stop();
    });
    server.log("listening on http://" + config.listen + ":" + std::to_string(port));
    bool ok = server.run();
    // run() also returns when the socket fails; then the stopper is still
    // waiting and is woken with a signal of its own set.
    finished = true;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    server.log("stopped");
    return ok ? 0 : 1;
}
