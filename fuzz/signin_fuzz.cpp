// Arbitrary bytes where the sign-in meets the outside: a version reply, a
// recovery reply, a sign-in reply's record, typed or pasted text into a
// limited masked field, and the input rules. Nothing may crash, and the field
// never shows more than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "account/AccountForm.h"
#include "account/AutoLogin.h"
#include "account/ForgetPwdViewController.h"
#include "account/InputRule.h"
#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/TextField.h"

namespace {
PlayerData* player = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    engine::FileUtils::setWritablePath("/tmp");
    engine::UserDefault::shared().setFilePath("/tmp/signin_fuzz_settings.plist");
    player = new PlayerData();
    player->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
        case 0: {
            std::string address;
            AutoLogin::VersionReply verdict = AutoLogin::readVersionReply(text, address);
            if (verdict == AutoLogin::VersionReply::NotCurrent && AutoLogin::isWebAddress(address) &&
                address.size() > 2048)
                std::abort();
            break;
        }
        case 1: {
            Json::Value root;
            if (ServerRequest::parseJson(text, root)) {
                ForgetPwdViewController::isPasswordSent(root);
                AccountForm::takePlayerRecord(root);
            }
            break;
        }
        case 2: {
            engine::TextField* field = engine::TextField::create("input password", "Arial", 11);
            field->setSecureTextEntry(data[0] & 4);
            field->setMaxLength(AccountForm::kMaxFieldChars);
            // Pieces cut where the input has a zero byte, as separate insertions.
            size_t start = 0;
            for (size_t i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != '\0') continue;
                field->insertFromKeyboard(text.substr(start, i - start));
                if (i < text.size() && (data[0] & 8)) field->deleteFromKeyboard();
                start = i + 1;
            }
            if (field->getShownCount() > static_cast<size_t>(AccountForm::kMaxFieldChars)) std::abort();
            for (unsigned char c : field->getString())
                if (c < 0x20 || c == 0x7f) std::abort();
            break;
        }
        default:
            InputRule::isAccountText(text);
            InputRule::isRecoveryName(text);
            InputRule::hasEmail(text);
            break;
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
