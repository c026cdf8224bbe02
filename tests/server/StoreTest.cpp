/*
 * Checks how a live server sells things: product lists, purchases signed by a device store, the
 * options that hand the server its store key, and the PayPal sandbox page. The tests play the
 * store themselves by making an RSA key pair, giving the server the public half through its
 * configuration and signing purchase data with the private half. A purchase then travels as Base64
 * inside a form body, the server answers with a status, and the player's record shows what was
 * really credited. Order ids are remembered per database, so the order of requests within one
 * server matters, while a new harness starts without any orders.
 */
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/server/ServerTestHarness.h"

namespace {
// Standard Base64 with padding. The length libsodium reports includes the terminating zero it
// writes: 3 bytes need 5 characters of room, of which 4 are text.
std::string base64(const std::string& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&out[0], out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // Drops that zero, which would otherwise travel inside the form value.
    out.resize(out.size() - 1);
    return out;
}

// Escapes everything but letters and digits. Base64 needs this: an unescaped + would reach the
// server as a space, so it is sent as %2B, with / as %2F and = as %3D.
std::string formEncode(const std::string& text) {
    std::string out;
    // Unsigned on purpose: a negative char is not a valid argument for isalnum and would print as
    // more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// A store key pair made for the test: the server gets the public half in the
// store console's form (Base64 of DER), the test signs like the store.
struct StoreKey {
    // Owned by this struct and freed in its destructor, so hand a StoreKey around by reference; a
    // copy would free the same key again.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    ~StoreKey() { EVP_PKEY_free(key); }
    std::string publicBase64() const {
        unsigned char* der = nullptr;
        // With a null pointer OpenSSL allocates the buffer itself and points der at it. The bytes
        // are copied into a string before the buffer is released with OPENSSL_free.
        int length = i2d_PUBKEY(key, &der);
        std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(length));
        OPENSSL_free(der);
        return base64(bytes);
    }
    // Signs with RSA and SHA-1 and returns the raw signature bytes, 256 of them for a 2048-bit
    // key. Encoding them is left to the caller.
    std::string sign(const std::string& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t length = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key);
        // The first call has no output buffer and just reports the room needed. The second one
        // signs and sets length to the bytes really written, to which the string is then cut.
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size());
        std::string sig(length, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(&sig[0]), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
        EVP_MD_CTX_free(ctx);
        sig.resize(length);
        return sig;
    }
};

// Wraps the data and the signature in Base64 and then in form encoding. The signature covers the
// data before any encoding, so sign the same string that is passed here. A caller that passes
// Base64 text as the signature gets it encoded twice, which one group of cases below relies on.
std::string verifyBody(const std::string& data, const std::string& signature) {
    return "JsonData=" + formEncode(base64(data)) +
           "&AppVersion=1.0&Country=DE&Signature=" + formEncode(base64(signature));
}
}  // namespace

TEST(Store, ProductListsPerClass) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // The counts mirror the server's catalogue and change with it. An unknown class such as 7 is
    // answered with an empty array, not with an error.
    struct Case {
        const char* shopClass;
        unsigned count;
    } cases[] = {{"1", 6}, {"2", 9}, {"3", 4}, {"7", 0}};
    for (const Case& c : cases) {
        auto r = h.post("iapproduct_.php", std::string("BundleID=com.marigold.Game&ShopClass=") + c.shopClass,
                        token);
        ASSERT_TRUE(r.json.isArray()) << c.shopClass;
        EXPECT_EQ(r.json.size(), c.count) << c.shopClass;
        for (const Json::Value& p : r.json)
            for (const char* key : {"product_id", "product_gold", "product_free", "product_money"})
                EXPECT_TRUE(p[key].isString()) << key;
    }
    // Without a session the reply is an object with a result, not an array, so a client can tell
    // it from an empty shop.
    EXPECT_EQ(h.post("iapproduct_.php", "BundleID=com.marigold.Game&ShopClass=1", "").result(), "1");
}

TEST(Store, OnlySignedPurchasesAreCreditedAndEachOrderOnce) {
    // The stranger's signatures are well formed, but the server is not given its public key.
    StoreKey key, stranger;
    ServerTestHarness h([&](slotserver::ServerConfig& c) { c.storePublicKey = key.publicBase64(); });
    std::string token = h.registerAccount("alice", "secret_1");
    const std::string coins = R"({"orderId":"GPA.1","productId":"amberTrail_iap_coins_2","purchaseState":0})";
    const std::string boosters = R"({"orderId":"GPA.2","productId":"amberTrail_iap_5X_3"})";
    const std::string chips = R"({"orderId":"GPA.5","productId":"amberTrail_iap_chips_1"})";
    const std::string chips2 = R"({"orderId":"GPA.6","productId":"amberTrail_iap_chips_1"})";
    // Status 0 means credited, 1 refused and 2 already credited. The rows run in order on one
    // server. GPA.1 and GPA.5 are refused at first and credited later, so a refusal must not use
    // up the order id. The orders without a purchaseState are credited, so a missing state counts
    // as a completed purchase.
    struct Case {
        std::string body;
        int status;
    } cases[] = {
        {verifyBody(coins, stranger.sign(coins)), 1},
        {verifyBody(coins, key.sign(coins) + "x"), 1},
        {verifyBody(R"({"orderId":"GPA.3","productId":"free_money"})",
                    key.sign(R"({"orderId":"GPA.3","productId":"free_money"})")),
         1},
        {verifyBody(
             R"({"orderId":"GPA.4","productId":"amberTrail_iap_coins_1","purchaseState":1})",
             key.sign(R"({"orderId":"GPA.4","productId":"amberTrail_iap_coins_1","purchaseState":1})")),
         1},
        {"JsonData=%%%&Signature=", 1},
        // A state that is not a whole number is a refusal, not a storage failure.
        {verifyBody(R"({"orderId":"GPA.5","productId":"amberTrail_iap_coins_1","purchaseState":"x"})",
                    key.sign(R"({"orderId":"GPA.5","productId":"amberTrail_iap_coins_1","purchaseState":"x"})")),
         1},
        {verifyBody(R"({"orderId":"GPA.6","productId":"amberTrail_iap_coins_1","purchaseState":1e300})",
                    key.sign(R"({"orderId":"GPA.6","productId":"amberTrail_iap_coins_1","purchaseState":1e300})")),
         1},
        {verifyBody(coins, key.sign(coins)), 0},
        {verifyBody(coins, key.sign(coins)), 2},  // the same order again
        {verifyBody(boosters, key.sign(boosters)), 0},
        // The signature as a device store hands it, Base64 text, encoded again by the client.
        {verifyBody(chips, base64(key.sign(chips))), 0},
        {verifyBody(chips, base64(key.sign(chips))), 2},
        {verifyBody(chips2, base64(stranger.sign(chips2))), 1},
    };
    for (const Case& c : cases) {
        auto r = h.post("iapverify_android.php", c.body, token);
        // A refusal is still HTTP 200; the outcome is in the JSON status, which has to be a
        // number.
        EXPECT_EQ(r.status, 200) << c.body;
        ASSERT_TRUE(r.json["status"].isInt()) << c.body;
        EXPECT_EQ(r.json["status"].asInt(), c.status) << c.body;
    }
    Json::Value info = h.record(token);
    // 10000 to start with plus 60500 for the one coin order makes 70500. Had the repeated order
    // paid again, it would be 131000.
    EXPECT_EQ(info["user_totalMoney"].asString(), std::to_string(10000 + 60500));
    EXPECT_EQ(info["user_tentimes"].asString(), "5");
    EXPECT_EQ(info["user_cherry"].asString(), "20");

    // This server was given no key. It must refuse the very purchase the first server accepted,
    // since without a key it cannot check who signed it.
    ServerTestHarness keyless;
    std::string other = keyless.registerAccount("bob", "secret_1");
    EXPECT_EQ(keyless.post("iapverify_android.php", verifyBody(coins, key.sign(coins)), other)
                  .json["status"]
                  .asInt(),
              1);
}

TEST(Store, KeyOptionsTakeBase64OrPemAndRefuseAnythingElse) {
    StoreKey key;
    // mkdtemp writes the chosen name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/store-key-XXXXXX";
    std::string dir = mkdtemp(pattern);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key.key);
    char* pem = nullptr;
    // The pointer leads into memory owned by the BIO, so the text is written to its file before
    // BIO_free.
    long pemLength = BIO_get_mem_data(bio, &pem);
    const std::string pemPath = dir + "/store.pem", b64Path = dir + "/store.b64", junkPath = dir + "/junk";
    std::ofstream(pemPath) << std::string(pem, static_cast<size_t>(pemLength));
    BIO_free(bio);
    // The line break at the end is deliberate: a key file written by an editor or a shell usually
    // has one, and it must not spoil the key. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    std::ofstream(b64Path) << key.publicBase64() << "\n";
    std::ofstream(junkPath) << "secret-looking-text";

    struct Case {
        std::vector<std::string> args;
        bool accepted;
    } cases[] = {
        {{"--store-key", key.publicBase64()}, true},
        {{"--store-key-file", b64Path}, true},
        {{"--store-key-file", pemPath}, true},
        {{"--store-key", "secret-looking-text"}, false},
        {{"--store-key-file", junkPath}, false},
        {{"--store-key-file", dir + "/missing"}, false},
    };
    for (const Case& c : cases) {
        // The first entry stands for the program name, as in main. The others point into the
        // strings of the case, which outlive the call to parse.
        std::vector<char*> argv{const_cast<char*>("slot-server")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        slotserver::ServerConfig config;
        std::string error;
        EXPECT_EQ(config.parse(static_cast<int>(argv.size()), argv.data(), error), c.accepted) << c.args[1];
        // The error must not repeat a rejected value, because what was given by mistake may be a
        // secret.
        EXPECT_EQ(error.find("secret-looking-text"), std::string::npos) << error;
        if (!c.accepted) continue;
        // Whatever form the key came in, the store verifies with it.
        ServerTestHarness h([&](slotserver::ServerConfig& s) { s.storePublicKey = config.storePublicKey; });
        // Each accepted form gets a server with a fresh database, so the same order id is new
        // every time and the expected status is 0, not 2.
        std::string token = h.registerAccount("alice", "secret_1");
        const std::string data = R"({"orderId":"GPA.9","productId":"amberTrail_iap_chips_1"})";
        EXPECT_EQ(h.post("iapverify_android.php", verifyBody(data, key.sign(data)), token).json["status"].asInt(), 0);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The page issues an order, and a later request pays or cancels it. Each order can be decided
// once, and whatever comes after that finds it no longer open.
TEST(Store, PayPalSandboxCreditsAPaidOrderOnceAndACancelledOneNever) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.isPayPal = "1"; });
    std::string token = h.registerAccount("alice", "secret_1");
    // Builds the address of the payment page. The player and the product are named inside the
    // Base64 parameter, not by a session, and the price of 0.01 is wrong on purpose.
    auto pageFor = [&](const std::string& product) {
        const std::string param = base64(R"({"userName":"alice","proId":")" + product +
                                         R"(","appId":"com.marigold.Game","appVersion":"1.0.0","Country":"DE"})");
        return h.get("/kestrel/SlotMachine/paypal/index.php?price=0.01&param=" + formEncode(param));
    };
    // Cuts the 32-character order id out of the page's form. An empty string means the page
    // offered no order, which is how the refusals below are recognised.
    auto orderOf = [](const std::string& page) {
        const std::string marker = "name=\"order\" value=\"";
        size_t at = page.find(marker);
        return at == std::string::npos ? std::string() : page.substr(at + marker.size(), 32);
    };
    auto pay = [&](const std::string& order, const char* decision) {
        return h.post("paypal/pay.php", "order=" + order + "&decision=" + decision).body;
    };

    // The page prices from the catalogue, not from the address.
    auto page = pageFor("amberTrail_iap_coins_2");
    EXPECT_NE(page.body.find("60500 coins for $ 4.99"), std::string::npos) << page.body;
    const std::string paid = orderOf(page.body);
    // The steps below need a real order, so the test stops here if the page gave none.
    ASSERT_EQ(paid.size(), 32u);
    EXPECT_NE(pay(paid, "pay").find("Payment complete"), std::string::npos);
    EXPECT_NE(pay(paid, "pay").find("no longer open"), std::string::npos);
    const std::string cancelled = orderOf(pageFor("amberTrail_iap_chips_4").body);
    EXPECT_NE(pay(cancelled, "cancel").find("cancelled"), std::string::npos);
    EXPECT_NE(pay(cancelled, "pay").find("no longer open"), std::string::npos);
    EXPECT_NE(pay("00000000000000000000000000000000", "pay").find("no longer open"), std::string::npos);
    // An unknown product and an unreadable parameter both give a page without an order.
    EXPECT_EQ(orderOf(pageFor("free_money").body), "");
    EXPECT_EQ(orderOf(h.get("/kestrel/SlotMachine/paypal/index.php?param=%%%").body), "");

    Json::Value info = h.record(token);
    // One credit of 60500 on top of 10000: neither the second payment nor the attempt to pay the
    // cancelled order added anything.
    EXPECT_EQ(info["user_totalMoney"].asString(), std::to_string(10000 + 60500));
    EXPECT_EQ(info["user_cherry"].asString(), "10");

    // Without --paypal 1 the page takes nothing.
    ServerTestHarness off;
    // The account exists on this server too, so an unknown player cannot be the reason for the
    // missing order.
    off.registerAccount("alice", "secret_1");
    const std::string param = base64(R"({"userName":"alice","proId":"amberTrail_iap_coins_2"})");
    EXPECT_EQ(orderOf(off.get("/kestrel/SlotMachine/paypal/index.php?param=" + formEncode(param)).body), "");
}
