/*
 * Presses a button on a web page without a browser. press() fetches the page through transfer(),
 * parseForm() walks its tags with readTag() and collects the first form, and the matching button's
 * name and value join the form's fields in an encoded body. resolve() turns the form's action into
 * a full address, and a second transfer() sends the body as a POST or as a query string. Failures
 * of press() come back as false with a text in `error`.
 */
#include "host/WebPageForm.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>

namespace host {

namespace {

std::string lower(std::string text) {
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Works in one pass and does not rescan what it wrote, so "&amp;lt;" becomes "&lt;" and not "<".
// Entities outside the table stay as they are.
std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& e : entities) {
            std::string name = e.first;
            if (text.compare(i, name.size(), name) == 0) {
                out += e.second;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string trim(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

// One tag: its lower-case name (with a leading "/" for a closing tag) and attributes.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    size_t end = 0;  // just past the ">"
};

// Reads the tag whose "<" is at `at`; false means the text ended before the tag did.
bool readTag(const std::string& html, size_t at, Tag& tag) {
    size_t close = html.find('>', at);
    if (close == std::string::npos) return false;
    tag = Tag{};
    tag.end = close + 1;
    size_t i = at + 1;
    while (i < close && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '/') ++i;
    // The name loop stops at a slash, so for "</form>" it stops at once. Stepping over that slash
    // keeps it in the name, giving "/form", while "<br/>" still gives "br".
    if (i < close && html[i] == '/' && i == at + 1) {
        ++i;
        while (i < close && std::isalnum(static_cast<unsigned char>(html[i]))) ++i;
    }
    tag.name = lower(html.substr(at + 1, i - at - 1));
    while (i < close) {
        while (i < close && (std::isspace(static_cast<unsigned char>(html[i])) || html[i] == '/')) ++i;
        size_t nameStart = i;
        while (i < close && html[i] != '=' && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '/')
            ++i;
        std::string name = lower(html.substr(nameStart, i - nameStart));
        // An empty name means a stray "=" or the end of the tag; the step forward keeps the loop
        // from standing still.
        if (name.empty()) {
            ++i;
            continue;
        }
        // An attribute with no "=", such as checked, is stored with an empty value, so its
        // presence is tested with count().
        std::string value;
        if (i < close && html[i] == '=') {
            ++i;
            if (i < close && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                size_t end = html.find(quote, i);
                if (end == std::string::npos || end > close) {
                    // A quoted value may hold a ">": the tag ends after the quote.
                    if (end == std::string::npos) return false;
                    // In <a title="x>y"> the first ">" found is at 11 but the quote closes at 13,
                    // so the tag's end moves to the ">" at 14.
                    close = html.find('>', end);
                    if (close == std::string::npos) return false;
                    tag.end = close + 1;
                }
                value = html.substr(i, end - i);
                i = end + 1;
            } else {
                // An unquoted value runs to the next space or the tag's end, slashes included, so
                // action=/pay/go is kept whole.
                size_t start = i;
                while (i < close && !std::isspace(static_cast<unsigned char>(html[i]))) ++i;
                value = html.substr(start, i - start);
            }
        }
        tag.attributes[name] = decodeEntities(value);
    }
    return true;
}

// Percent-encodes every byte outside the unreserved set, so a space becomes %20 and "a b&c"
// becomes "a%20b%26c"; the "&" and "=" that press() adds thus remain the only separators.
std::string formEncode(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* page = static_cast<std::string*>(user);
    size_t n = size * count;
    // Returning less than was offered makes curl abort, so an oversized page fails the transfer
    // instead of being parsed cut short.
    if (page->size() + n > WebPageForm::kMaxPageBytes) return 0;
    page->append(data, n);
    return n;
}

// A null `postBody` means GET. Both the page and the form's target pass through here, so the
// address check also covers an action the page supplied.
bool transfer(const std::string& url, const std::string* postBody, std::string& page, std::string& error) {
    if (!WebPageForm::isWebAddress(url)) {
        error = "not an http or https address: " + url;
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no HTTP client";
        return false;
    }
    page.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, WebPageForm::kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
    if (postBody) {
        // curl keeps only the pointer, so the body must live until curl_easy_perform returns.
        // Setting it also turns the request into a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Only status 200 counts as success; a redirect therefore ends here as an error such as "HTTP
    // 302".
    if (code != CURLE_OK || status != 200) {
        error = url + ": " + (code != CURLE_OK ? curl_easy_strerror(code) : "HTTP " + std::to_string(status));
        return false;
    }
    return true;
}

}  // namespace

bool WebPageForm::isWebAddress(const std::string& url) {
    std::string l = lower(url.substr(0, 8));
    return (l.rfind("http://", 0) == 0 && url.size() > 7) || (l.rfind("https://", 0) == 0 && url.size() > 8);
}

// `out` is written only on success. Tags before the first form are ignored, and so is a form
// opened inside it.
bool WebPageForm::parseForm(const std::string& html, Form& out) {
    size_t at = 0;
    bool inForm = false;
    Form form;
    size_t openButton = 0;  // the open <button>'s index + 1
    size_t buttonTextStart = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        Tag tag;
        // A tag that never closes ends the scan, but a form already begun is still returned.
        if (!readTag(html, at, tag)) break;
        if (tag.name == "form" && !inForm) {
            inForm = true;
            form.action = tag.attributes["action"];
            form.method = lower(tag.attributes.count("method") ? tag.attributes["method"] : "get");
        } else if (tag.name == "/form" && inForm) {
            out = form;
            return true;
        } else if (inForm && tag.name == "input") {
            // A missing type reads as empty and counts as a plain text field. Checkboxes and radio
            // buttons are taken only when checked.
            std::string type = lower(tag.attributes["type"]);
            if (type == "submit")
                form.buttons.push_back({tag.attributes["name"], tag.attributes["value"], tag.attributes["value"]});
            else if (!tag.attributes["name"].empty() && type != "button" && type != "reset" && type != "image" &&
                     type != "file" && ((type != "checkbox" && type != "radio") || tag.attributes.count("checked")))
                form.fields.push_back({tag.attributes["name"], tag.attributes["value"]});
        } else if (inForm && tag.name == "button") {
            std::string type = lower(tag.attributes.count("type") ? tag.attributes["type"] : "submit");
            if (type == "submit") {
                form.buttons.push_back({tag.attributes["name"], tag.attributes["value"], ""});
                openButton = form.buttons.size();
                buttonTextStart = tag.end;
            }
        } else if (tag.name == "/button" && openButton) {
            // The text lies between the opening tag's end and this "<": in <button>Buy</button>
            // that is positions 8 to 11, "Buy".
            form.buttons[openButton - 1].text =
                trim(decodeEntities(html.substr(buttonTextStart, at - buttonTextStart)));
            openButton = 0;
        }
        at = tag.end;
    }
    if (!inForm) return false;
    out = form;  // a form the page never closed ends with the page
    return true;
}

// For a page at path "/shop/buy?id=1", the action "pay" gives "/shop/pay" and "/pay" gives "/pay",
// both on the page's origin.
std::string WebPageForm::resolve(const std::string& pageUrl, const std::string& action) {
    if (action.empty()) return pageUrl;
    if (isWebAddress(action)) return action;
    size_t schemeEnd = pageUrl.find("://");
    size_t pathStart = schemeEnd == std::string::npos ? std::string::npos : pageUrl.find('/', schemeEnd + 3);
    std::string origin = pathStart == std::string::npos ? pageUrl : pageUrl.substr(0, pathStart);
    if (action[0] == '/') return origin + action;
    std::string path = pathStart == std::string::npos ? "/" : pageUrl.substr(pathStart);
    // The query goes first, because a slash inside it, as in "/shop/buy?next=/home", would be
    // taken for the last folder.
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + action;
}

bool WebPageForm::press(const std::string& pageUrl, const std::string& button, std::string& resultPage,
                        std::string& error) {
    std::string page;
    if (!transfer(pageUrl, nullptr, page, error)) return false;
    Form form;
    if (!parseForm(page, form)) {
        error = "the page has no form";
        return false;
    }
    const Button* pressed = nullptr;
    // The loop does not stop at a match, so the last matching button is the one pressed.
    for (const Button& b : form.buttons)
        if (lower(b.value) == lower(button) || lower(b.text) == lower(button)) pressed = &b;
    if (!pressed) {
        error = "the page's form has no button \"" + button + "\"";
        return false;
    }
    std::string body;
    auto add = [&](const std::string& name, const std::string& value) {
        if (!body.empty()) body += "&";
        body += formEncode(name) + "=" + formEncode(value);
    };
    for (const Field& f : form.fields) add(f.name, f.value);
    // Only the pressed button is sent, which is how the server learns the choice; a button without
    // a name adds nothing.
    if (!pressed->name.empty()) add(pressed->name, pressed->value);
    std::string target = resolve(pageUrl, form.action);
    if (form.method == "post") return transfer(target, &body, resultPage, error);
    // The fragment must go before the query is added, or the fields would end up behind the "#"
    // and never be sent. A target such as "/pay?id=1" already has a query, so the fields follow an
    // "&".
    target = target.substr(0, target.find('#'));
    target += (target.find('?') == std::string::npos ? "?" : "&") + body;
    return transfer(target, nullptr, resultPage, error);
}

}  // namespace host
