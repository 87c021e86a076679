/*
 * Drives a text field through focus, typing, deleting and return, and compares the callbacks it
 * makes, in order, with an expected log. A recorder supplies the handlers and turns each call into
 * a line of text. Its allow flag decides whether an edit goes through, so a test can switch from
 * accepting to refusing halfway.
 */
#include <plat/TextField.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

// Logs the field's callbacks by name, edits with their range and text.
struct FieldRecorder {
    std::vector<std::string> calls;
    bool allow = true;

    // The handlers keep a pointer to this recorder, so it must stay where it is while the field
    // can call them. They read allow at the time of the call, and changing it later needs no new
    // setHandlers.
    TextFieldHandlers handlers() {
        TextFieldHandlers h;
        h.shouldChange = [this](size_t location, size_t length, const std::u16string& replacement) {
            // Each UTF-16 unit becomes one char, which is enough for the ASCII texts typed here.
            calls.push_back("change " + std::to_string(location) + "+" + std::to_string(length) + " '" +
                            std::string(replacement.begin(), replacement.end()) + "'");
            return allow;
        };
        h.didChange = [this] { calls.push_back("didChange"); };
        h.shouldReturn = [this] {
            calls.push_back("return");
            return true;
        };
        h.didBeginEditing = [this] { calls.push_back("begin"); };
        h.keyboardWillShow = [this] { calls.push_back("willShow"); };
        h.keyboardDidShow = [this] { calls.push_back("didShow"); };
        h.keyboardWillHide = [this] { calls.push_back("willHide"); };
        h.keyboardDidHide = [this] { calls.push_back("didHide"); };
        return h;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(TextField, FirstResponderBringsTheKeyboardUpAndResigningTakesItDown) {
    TextField field;
    FieldRecorder r;
    field.setHandlers(r.handlers());

    EXPECT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(field.becomeFirstResponder()); // already: nothing more
    EXPECT_TRUE(field.isKeyboardVisible());
    EXPECT_TRUE(field.resignFirstResponder());
    EXPECT_FALSE(field.resignFirstResponder());
    // The repeated calls leave no trace: becoming first responder again succeeds silently, while
    // resigning again returns false.
    EXPECT_EQ(r.calls, (Calls{"begin", "willShow", "didShow", "willHide", "didHide"}));
    EXPECT_EQ(field.showCount(), 1u);

    field.setEnabled(false);
    EXPECT_FALSE(field.becomeFirstResponder());
}

TEST(TextField, EditsHappenAtTheEndAndOnlyWhileEditing) {
    TextField field;
    FieldRecorder r;
    field.setHandlers(r.handlers());
    field.setText(u"_");

    EXPECT_FALSE(field.type(u"a")) << "not the first responder";
    field.becomeFirstResponder();
    // Drops the focus and keyboard entries, so that the log below holds the edits alone.
    r.calls.clear();

    EXPECT_TRUE(field.type(u"ab"));
    EXPECT_EQ(field.text(), u"_ab");
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.text(), u"_a");
    EXPECT_TRUE(field.pressReturn());
    r.allow = false;
    EXPECT_FALSE(field.type(u"c"));
    EXPECT_EQ(field.text(), u"_a");
    // Ranges refer to the text before the edit. Typing at the end of "_" is 1+0, deleting the last
    // character of "_ab" is 2+1 with an empty replacement, and typing after "_a" is 2+0. The
    // refused edit has no didChange after it.
    EXPECT_EQ(r.calls, (Calls{"change 1+0 'ab'", "didChange", "change 2+1 ''", "didChange", "return", "change 2+0 'c'"}));

    field.setText(u"");
    EXPECT_FALSE(field.deleteBackward()) << "nothing to delete";
}
