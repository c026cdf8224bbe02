/*
 * Prepares the process-wide engine state for an account test and takes it down again. SetUp points
 * storage at a new temporary directory, the server address at scripted_, and the dialog, log and
 * session callbacks at members that a test can inspect. Tests then drive completions with settle()
 * and quiet().
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "account/SecretStore.h"
#include "account/ServerRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "support/ScriptedServer.h"

// A private writable directory, settings file and key file per test; dialogs,
// log lines and switches to the login scene are recorded.
class AccountFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/account-XXXXXX";
        // mkdtemp replaces the six X in place, hence a writable array rather than a literal.
        dir_ = mkdtemp(pattern);
        engine::FileUtils::setWritablePath(dir_);
        engine::UserDefault::shared().setFilePath(dir_ + "/UserDefault.plist");
        SecretStore::setKeyFilePath(dir_ + "/config/com.marigold.Game/secret.key");
        useServer(scripted_.url());
        ServerRequest::setSessionExpiredAction([this] { ++loginSwitches_; });
        engine::MessageBox::setSink([this](const std::string& message, const std::string& title) {
            dialogs_.push_back({message, title});
        });
        engine::Log::setSink([this](const std::string& line) { logLines_.push_back(line); });
    }
    void TearDown() override {
        // The callbacks write into members of this fixture, so they stay set while the client ends
        // and the queue drains, and are taken off before the fixture is destroyed.
        engine::HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        engine::AutoreleasePool::shared().drain();
        ServerRequest::setSessionExpiredAction(nullptr);
        engine::MessageBox::resetSink();
        engine::Log::resetSink();
        SecretStore::setKeyFilePath("");
        std::string cmd = "rm -rf '" + dir_ + "'";
        // A directory that could not be removed fails the test.
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }
    void useServer(const std::string& url) {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, url);
    }
    // Runs completions until `count` requests of this test have completed.
    bool settle(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
    // Unlike settle(), this needs no condition from the test: it waits for background work to
    // reach zero.
    bool quiet() {
        return testsupport::pumpUntil([] { return engine::BackgroundWork::inFlight() == 0; });
    }

    struct Dialog {
        std::string message, title;
    };
    std::string dir_;
    testsupport::ScriptedServer scripted_;
    int loginSwitches_ = 0;
    std::vector<Dialog> dialogs_;
    std::vector<std::string> logLines_;
};
