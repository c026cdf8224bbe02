/*
 * Exercises the form helper in two stages. The first test feeds HTML to parseForm and page and
 * action pairs to resolve, with no network. The second runs press against a scripted local server,
 * which covers the whole path: load the page, find the button by its value, post the form, and
 * hand back the reply's body in result.
 */
#include <gtest/gtest.h>

#include "host/WebPageForm.h"
#include "support/ScriptedServer.h"

using host::WebPageForm;

TEST(WebPageForm, ReadsTheFirstFormsFieldsAndButtons) {
    WebPageForm::Form form;
    // Markup is deliberately uneven: upper-case tags, quoted and bare attributes, and entities. An
    // unticked checkbox is no field and a button of type "button" is no submit button, so three
    // fields and two buttons remain.
    ASSERT_TRUE(WebPageForm::parseForm(
        R"(<p>Pay?</p><FORM Method="POST" action='pay.php?a=1&amp;b=2'>
           <input type="hidden" name="order" value="a&quot;b">
           <input name=plain value=1>
           <input type="checkbox" name="unticked" value="x"><input type="checkbox" name="ticked" value="y" checked>
           <button type="submit" name="decision" value="pay"> Pay now </button>
           <button type="button" name="help">Help</button>
           <input type="submit" name="decision" value="cancel">
         </form><form action="second"></form>)",
        form));
    EXPECT_EQ(form.method, "post");
    EXPECT_EQ(form.action, "pay.php?a=1&b=2");
    ASSERT_EQ(form.fields.size(), 3u);
    EXPECT_EQ(form.fields[0].value, "a\"b");
    EXPECT_EQ(form.fields[1].name, "plain");
    EXPECT_EQ(form.fields[2].name, "ticked");
    ASSERT_EQ(form.buttons.size(), 2u);
    EXPECT_EQ(form.buttons[0].text, "Pay now");
    EXPECT_EQ(form.buttons[1].value, "cancel");
    EXPECT_FALSE(WebPageForm::parseForm("<p>no form</p>", form));
    // A tag cut off before its closing bracket counts as no form.
    EXPECT_FALSE(WebPageForm::parseForm("<form", form));

    struct Case {
        const char *page, *action, *resolved;
    } cases[] = {
        {"http://h:1/a/b/index.php?x=1", "pay.php", "http://h:1/a/b/pay.php"},
        {"http://h:1/a/b/index.php", "/root.php", "http://h:1/root.php"},
        {"http://h:1/a/", "", "http://h:1/a/"},
        {"http://h:1", "p", "http://h:1/p"},
        {"http://h:1/a/index.php", "https://elsewhere/x", "https://elsewhere/x"},
    };
    // An action replaces whatever follows the last slash of the page's path, query included; an
    // empty action gives the page itself.
    for (const Case& c : cases) EXPECT_EQ(WebPageForm::resolve(c.page, c.action), c.resolved) << c.action;
}

TEST(WebPageForm, PressingAButtonSendsTheFormAsABrowserWould) {
    testsupport::ScriptedServer server;
    server.on("/shop/index.php?param=x",
              testsupport::ScriptedServer::reply(
                  200,
                  R"(<form method="post" action="pay.php"><input type="hidden" name="order" value="A B&amp;C">)"
                  R"(<button name="decision" value="pay">Pay</button><button name="decision" value="cancel">Cancel</button></form>)",
                  "text/html"));
    server.on("/shop/pay.php", testsupport::ScriptedServer::reply(200, "done", "text/html"));
    std::string result, error;
    ASSERT_TRUE(WebPageForm::press(server.url() + "/shop/index.php?param=x", "cancel", result, error)) << error;
    EXPECT_EQ(result, "done");
    EXPECT_EQ(server.seen().back().path, "/shop/pay.php");
    // The entity is decoded before the value is percent-encoded, so "A B&amp;C" becomes "A B&C"
    // and then "A%20B%26C". The pressed button's own pair comes last.
    EXPECT_EQ(server.seen().back().body, "order=A%20B%26C&decision=cancel");

    EXPECT_FALSE(WebPageForm::press(server.url() + "/shop/index.php?param=x", "refund", result, error));
    EXPECT_NE(error.find("no button"), std::string::npos);
    EXPECT_FALSE(WebPageForm::press(server.url() + "/missing", "pay", result, error));
    EXPECT_FALSE(WebPageForm::press("file:///etc/passwd", "pay", result, error));
    EXPECT_NE(error.find("not an http"), std::string::npos);
}
