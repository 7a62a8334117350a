/*
 * Keeps a start-up password as a scrambled preference and runs the dialogs that ask for it and
 * change it. setPassword stores a key followed by the scrambled text, and isPassword scrambles an
 * attempt with that same key and compares the results, so the stored text is not unscrambled here.
 * Both dialogs check the current password as they close, and a new one is stored only once the
 * dialog has accepted it.
 */
#include "commands/settings/Password.h"

#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "platform/os/Failure.h"
#include "util/Random.h"
#include "util/Scrambler.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr int kHighestKey = 255;

/// The key, then a unit for each scrambled byte. A byte that comes out as 0 cuts it short.
std::u16string storedForm(const MString& password, char16_t key) {
    const std::string text = password.toUtf8();
    Bytes bytes(text.begin(), text.end());
    scrambleBytes(bytes, key);
    return key + std::u16string(bytes.begin(), bytes.end());
}

class PasswordDialog : public DModalDialog {
public:
    using DModalDialog::DModalDialog;

protected:
    void showHint() {
        const MString hint = hasPassword() ? getPreferenceString(Pref::PasswordHint) : MString{};
        label("CTAreaHint").setText("Hint: " + hint);
        showWidgets({"CTAreaHint"}, !hint.isEmpty());
    }

    // Without a password the hidden field is empty, which isPassword accepts, so a first password
    // can be set.
    bool canClose() override {
        if (isPassword(field("CSTEdPassword").text())) return true;
        field("CSTEdPassword").setText("");
        return refuse("CSTEdPassword", "That password is not correct. Please try again.");
    }
};

class DAskPasswordDialog final : public PasswordDialog {
public:
    DAskPasswordDialog() : PasswordDialog("CAskPassword") {
        setTitle(getProductTitle());
        showHint();
    }
};

class DChangePasswordDialog final : public PasswordDialog {
public:
    DChangePasswordDialog(MString& password, MString& hint) : PasswordDialog("CChangePassword") {
        map("CSTEdNew", password);
        map("CSTEdHint", hint);
        showWidgets({"CSTEdPassword"}, hasPassword());
        showHint();
    }

private:
    bool canClose() override {
        if (!PasswordDialog::canClose()) return false;
        return field("CSTEdNew").text() == field("CSTEdAgain").text() ||
               refuse("CSTEdAgain", "The new password was not typed the same way twice. Please try again.");
    }
};

} // namespace

bool hasPassword() {
    const MString stored = getPreferenceString(Pref::Password);
    return !stored.isEmpty() && stored != kNoPassword;
}

bool isPassword(const MString& attempt) {
    if (!hasPassword()) return attempt.isEmpty();
    const MString stored = getPreferenceString(Pref::Password);
    // The first unit of the stored text is its key; hasPassword has made sure that there is one.
    return stored.str() == storedForm(attempt, stored[0]);
}

void setPassword(const MString& password) {
    if (password.isEmpty()) return setPreferenceString(Pref::Password, kNoPassword);

    const int firstKey = randomInt(kHighestKey);
    for (int attempt = 0; attempt < kHighestKey; ++attempt) {
        // From a first key of 254 the loop tries 255, 1, 2 and so on: each key from 1 to 255 once,
        // and never 0.
        const auto stored = storedForm(password, static_cast<char16_t>((firstKey + attempt) % kHighestKey + 1));
        // A form equal to kNoPassword would read as no password at all.
        if (stored.find(u'\0') == std::u16string::npos && stored != kNoPassword)
            return setPreferenceString(Pref::Password, stored);
    }
    throw Failure{os::InputOutput, "The password is too long to be stored."};
}

bool CChangePassword::prepare() {
    return DChangePasswordDialog{password_, hint_}.run();
}

bool CChangePassword::doIt() {
    // setPassword throws when no key fits, which leaves the old hint beside the old password.
    setPassword(password_);
    setPreferenceString(Pref::PasswordHint, password_.isEmpty() ? MString{} : hint_);
    return true;
}

bool CAskPassword::prepare() {
    return !hasPassword() || DAskPasswordDialog{}.run();
}

} // namespace quillet
