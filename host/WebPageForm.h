#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// What a browser does with a page's form, for a desktop without a browser
// window: fetch the page, take its first form, and submit it the way pressing
// one of its buttons would (the form's named fields and that button's own
// name and value, to the form's action, by its method).
//
// Only http and https addresses are fetched, redirects are not followed, a
// page is read up to kMaxPageBytes and every transfer gives up after
// kTimeoutSeconds: the page comes from outside and is treated as such.
class WebPageForm {
  public:
    struct Field {
        std::string name, value;
    };
    struct Button {
        std::string name, value, text;
    };
    struct Form {
        std::string action;
        std::string method = "get";
        std::vector<Field> fields;
        std::vector<Button> buttons;
    };

    // Submits the form of the page at `pageUrl` as pressing `button` (its
    // value or its text, letter case ignored) would; `resultPage` is what the
    // server answered. False with `error` when any step fails.
    static bool press(const std::string& pageUrl, const std::string& button, std::string& resultPage,
                      std::string& error);

    // The first form of `html`; false when there is none.
    static bool parseForm(const std::string& html, Form& out);
    // `action` read against the page's own address.
    static std::string resolve(const std::string& pageUrl, const std::string& action);
    static bool isWebAddress(const std::string& url);

    static constexpr size_t kMaxPageBytes = 1 << 20;
    static constexpr long kTimeoutSeconds = 15;
};

}  // namespace host
