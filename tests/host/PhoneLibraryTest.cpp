// The phone's native library in a real JVM, driven by a Java harness through
// the renderer's entry points only, against the reference server: text typed
// into the login form, then a guest signs in, opens machine 1, spins, the application leaves the screen with the
// GL context lost in the middle of the spin and comes back, and the spin ends.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestJvm.h"
#include "account/ServerRequest.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/render/PngWriter.h"
#include "support/ReferenceServer.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\n";
}

namespace {

std::string javaText(JNIEnv* e, jstring text) {
    if (!text) return "";
    const char* chars = e->GetStringUTFChars(text, nullptr);
    std::string out(chars ? chars : "");
    if (chars) e->ReleaseStringUTFChars(text, chars);
    return out;
}

// The pending Java exception's text, cleared.
std::string takeException(JNIEnv* e) {
    jthrowable thrown = e->ExceptionOccurred();
    if (!thrown) return "";
    e->ExceptionClear();
    jclass object = e->FindClass("java/lang/Object");
    jmethodID toString = e->GetMethodID(object, "toString", "()Ljava/lang/String;");
    return javaText(e, static_cast<jstring>(e->CallObjectMethod(thrown, toString)));
}

bool decode(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    std::string bytes;
    return engine::FileUtils::readFile(path, bytes, 64u << 20) &&
           engine::PngWriter::decode(bytes, rgba, w, h);
}

}  // namespace

TEST(PhoneLibraryJni, AJavaHostPlaysAMachineThroughAContextLoss) {
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());

    char pattern[] = "/tmp/phone-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string data = root + "/data/", out = root + "/out";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(out);
    // The host's settings as a first start leaves them: only where the server is.
    engine::UserDefault::shared().setFilePath(data + "UserDefault.plist");
    engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server.url());
    ASSERT_TRUE(engine::UserDefault::shared().flush());
    // The key that protects the guest's password stays in the test's folder.
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);

    JavaVM* vm = createTestJvm();
    ASSERT_NE(vm, nullptr);
    JNIEnv* e = nullptr;
    vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    jclass harness = e->FindClass("com/marigold/test/PhoneHarness");
    ASSERT_NE(harness, nullptr) << takeException(e);
    jmethodID play = e->GetStaticMethodID(
        harness, "play",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_NE(play, nullptr) << takeException(e);
    auto lobby = static_cast<jstring>(e->CallStaticObjectMethod(
        harness, play, e->NewStringUTF(SLOT_JNI_LIBRARY), e->NewStringUTF(data.c_str()),
        e->NewStringUTF((build + "/content/package").c_str()), e->NewStringUTF(out.c_str())));
    ASSERT_FALSE(e->ExceptionCheck()) << takeException(e);
    // The back key left the machine for the lobby.
    EXPECT_NE(javaText(e, lobby).find("\"class\": \"SelectMap\""), std::string::npos);

    // The keyboard's text reached the login form's name field, corrected by the delete key.
    std::string form;
    ASSERT_TRUE(engine::FileUtils::readFile(out + "/form.json", form));
    EXPECT_NE(form.find("\"class\": \"TextField\", \"tag\": -1"), std::string::npos);
    EXPECT_NE(form.find("\"text\": \"anni\""), std::string::npos) << form;

    // The rebuilt context draws exactly what the lost one showed.
    std::vector<uint8_t> idle, before, after, settled;
    int w = 0, h = 0;
    ASSERT_TRUE(decode(out + "/idle.png", idle, w, h));
    ASSERT_TRUE(decode(out + "/before-loss.png", before, w, h));
    ASSERT_TRUE(decode(out + "/after-rebuild.png", after, w, h));
    ASSERT_TRUE(decode(out + "/settled.png", settled, w, h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    EXPECT_TRUE(after == before) << "the picture changed across the context loss";
    EXPECT_FALSE(before == idle) << "the spin did not start";
    EXPECT_FALSE(settled == after) << "nothing moved after the rebuild";

    // The spins reached the server: the top bar shows the experience it granted.
    std::string dump;
    ASSERT_TRUE(engine::FileUtils::readFile(out + "/settled.json", dump));
    size_t bar = dump.find("\"class\": \"UserInterfaceTopLayer\"");
    ASSERT_NE(bar, std::string::npos);
    size_t experience = dump.find("{\"class\": \"Label\", \"tag\": 6,", bar);
    ASSERT_NE(experience, std::string::npos);
    size_t text = dump.find("\"text\": \"", experience) + 9;
    EXPECT_NE(dump.substr(text, dump.find('"', text) - text), "0");
    std::filesystem::remove_all(root);
}
