/*
 * Checks the preferences and the small files kept beside them: the default exam, the title file,
 * recent files, window positions, the records configuration and separate settings files.
 * Preferences open on first use, so a test sets values, calls restart() to drop them from memory,
 * and reads again to see what the disk kept. Other tests put foreign, damaged or unwritable files
 * in the way and check both what the user is told and what becomes of the old bytes.
 */
#include "model/prefs/Preferences.h"

#include "model/prefs/RecentFiles.h"
#include "model/prefs/RecordsConfig.h"
#include "model/prefs/SettingsFile.h"
#include "model/prefs/WindowPositions.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gmock/gmock.h>

#include <map>
#include <span>

namespace quillet::test {
namespace {

using testing::ElementsAre;

class PreferencesTest : public ModelFixture {
protected:
    // Only shuts down. The next access to a preference opens the file again.
    static void restart() { shutDownPreferences(); }
    static std::string contentOf(const MString& path) { return std::string{asText(os::readFile(path.toUtf8()))}; }

    static MString textOf(Pref preference) {
        const auto text = dbNew<MFormattedText>();
        getPreferenceText(preference, *text);
        return text->getPlainText();
    }

    ScriptedUser user;
};

TEST_F(PreferencesTest, AFirstStartHasTheShippedSettings) {
    // The first pass creates the files and the second reads them back. The restart in the loop
    // header also runs after the last pass, so the folder is listed with the preferences shut
    // down.
    for (int start = 0; start < 2; ++start, restart()) {
        EXPECT_EQ(getPreference(Pref::ThousandsSeparator), ',');
        EXPECT_EQ(getPreferenceString(Pref::ProductTitle), "Quillet");
        EXPECT_TRUE(isPreferenceOn(Pref::ShuffleAnswers) && isPreferenceOn(Pref::LastPageFooters));
        EXPECT_FALSE(isPreferenceOn(Pref::TestbankAutoSave));
        EXPECT_EQ(getPreferenceString(Pref::UpdateCheckUrl), "");
        EXPECT_TRUE(getPreferenceString(Pref::TrueFalseHeading).startsWith("TRUE/FALSE."));
        EXPECT_TRUE(textOf(Pref::FirstPageHeader).startsWith("Exam"));
    }
    // The match is exact, so a leftover temporary or backup file would fail it.
    EXPECT_THAT(os::listFolder(getPrefsFolderPath().toUtf8()),
                ElementsAre(testing::Field(&os::FolderEntry::name, "exam.tpr"),
                            testing::Field(&os::FolderEntry::name, "userpref.tpr")));
}

TEST_F(PreferencesTest, EveryKindOfValueSurvivesARestart) {
    const MFont style{"Times", 14, TextStyle::Italic, ColorCode::Blue};
    // The values are chosen to strain the encoding: several scripts, text that resembles a marker,
    // and units such as 0x80 and 1 that are no ordinary letters.
    const std::pair<Pref, MString> strings[] = {
        {Pref::TestsFolder, u"/home/Ольга/試験"},     {Pref::PasswordHint, u"café"},
        {Pref::TestbanksFolder, u"ˇ˛ like a marker"}, {Pref::Password, u"\x80\xFF\x01"},
        {Pref::DownloadPassword, u"open sesame ß"},   {Pref::EssayHeading, "Write."}};
    for (const auto& [preference, value] : strings) setPreferenceString(preference, value);
    setPreference(Pref::DecimalPoint, ',');
    setPreference(Pref::QuestionSpacing, 25);
    // This value and the next do not come back as set: after the restart both the form count and
    // answer shuffling read 1.
    setPreference(Pref::PrintFormCount, 0);
    setPreference(Pref::ShuffleAnswers, 0);
    setPreferenceText(Pref::OtherPageHeader, *dbNew<MFormattedText>("Period 3"));
    // Set under one preference and read back below under AnswerStyle, since both lead to the same
    // style.
    setPreferenceStyle(Pref::AnswerStyleAlt, style);
    restart();

    for (const auto& [preference, value] : strings) EXPECT_EQ(getPreferenceString(preference), value);
    EXPECT_EQ(getPreference(Pref::DecimalPoint), ',');
    EXPECT_EQ(getPreference(Pref::QuestionSpacing), 25);
    EXPECT_EQ(getPreference(Pref::PrintFormCount), 1);
    EXPECT_EQ(getPreference(Pref::ShuffleAnswers), 1);
    EXPECT_EQ(textOf(Pref::OtherPageHeader), "Period 3");
    EXPECT_EQ(getPreferenceStyle(Pref::AnswerStyle), style);

    std::string file = contentOf(getPrefsFolderPath("userpref.tpr"));
    // Text stored in two-byte units has a zero beside each ASCII letter. Dropping the zeros lets
    // the search find the password in that form too.
    std::erase(file, '\0');
    EXPECT_THAT(file, testing::Not(testing::HasSubstr("sesame")));
}

TEST_F(PreferencesTest, OnlyTheUserMayReadTheSettingsFolderAndThePreferenceFile) {
    const std::string settings = toSystemPath(getPrefsFolderPath());
    const std::string preferences = toSystemPath(getPrefsFolderPath("userpref.tpr"));
    setPreferenceString(Pref::Password, "scrambled");
    EXPECT_EQ(os::permissionsOf(settings), 0700U);
    EXPECT_EQ(os::permissionsOf(preferences), 0600U);

    // As an earlier version left them.
    restart();
    os::setPermissions(settings, 0755);
    os::setPermissions(preferences, 0644);
    // Nothing is written after the modes were widened, so making the folders and opening the
    // preferences must be enough to narrow both again.
    createAppFolders();
    EXPECT_EQ(getPreferenceString(Pref::Password), "scrambled");
    EXPECT_EQ(os::permissionsOf(settings), 0700U);
    EXPECT_EQ(os::permissionsOf(preferences), 0600U);
}

TEST_F(PreferencesTest, AResetKeepsOnlyThePassword) {
    setPreferenceString(Pref::Password, "scrambled");
    setPreferenceString(Pref::PasswordHint, "hint");
    setPreferenceString(Pref::OptionLetters, "X");
    setPreference(Pref::DecimalPoint, ',');
    resetPreferences();
    EXPECT_EQ(getPreference(Pref::DecimalPoint), '.');
    EXPECT_EQ(getPreference(Pref::ShowEquationToolbar), 1);
    // The values checked before the restart come from memory and those after it from the file, so
    // the reset itself must have been saved.
    restart();
    EXPECT_EQ(getPreferenceString(Pref::Password), "scrambled");
    EXPECT_EQ(getPreferenceString(Pref::PasswordHint), "");
    EXPECT_EQ(getPreferenceString(Pref::OptionLetters), "BH");
}

TEST_F(PreferencesTest, ForeignFilesAreSetAsideAndOldOnesMovedIn) {
    // Each file holds its own name as content, which later shows which file ended up where.
    for (const char* name : {"userpref.tpr", "exam.tpr", "exam.tpr.old"})
        os::writeFile(getPrefsFolderPath(name).toUtf8(), asBytes(name));
    setPreference(Pref::ShowRuler, 1);
    EXPECT_TRUE(openDefaultExam());
    EXPECT_EQ(contentOf(getPrefsFolderPath("userpref.tpr.old")), "userpref.tpr");
    // exam.tpr.old is already taken, so the next free name is used and the earlier backup
    // survives.
    EXPECT_EQ(contentOf(getPrefsFolderPath("exam.tpr.old2")), "exam.tpr");

    restart();
    // Puts the file where the application folder would have held it. The next read must find it
    // there and move it into the settings folder.
    os::fileSystem().rename(getPrefsFolderPath("userpref.tpr").toUtf8(), getAppFolderPath("userpref.tpr").toUtf8());
    EXPECT_EQ(getPreference(Pref::ShowRuler), 1);
    EXPECT_FALSE(fileExists(getAppFolderPath("userpref.tpr")));
}

TEST_F(PreferencesTest, DamagedFilesAreSetAsideAndBegunAgain) {
    setPreference(Pref::ShowRuler, 1);
    ASSERT_TRUE(openDefaultExam());
    restart();
    std::map<std::string, std::string> damaged;
    for (const char* name : {"userpref.tpr", "exam.tpr"}) {
        const std::string path = getPrefsFolderPath(name).toUtf8();
        const auto bytes = os::readFile(path);
        // Half a file begins like a proper one but breaks off, unlike the foreign files above.
        os::writeFile(path, std::span{bytes}.first(bytes.size() / 2));
        damaged[name] = contentOf(getPrefsFolderPath(name));
    }

    // The damaged file had the ruler on, so 0 shows that the settings were begun afresh.
    EXPECT_EQ(getPreference(Pref::ShowRuler), 0);
    EXPECT_TRUE(openDefaultExam());
    setPreference(Pref::ShowRuler, 1);
    // A second restart proves that the new files can be written and read, while the damaged bytes
    // remain in the backups.
    restart();
    EXPECT_EQ(getPreference(Pref::ShowRuler), 1);
    for (const auto& [name, content] : damaged)
        EXPECT_EQ(contentOf(getPrefsFolderPath(MString{name.c_str()} + ".old")), content) << name;
}

TEST_F(PreferencesTest, AFailedSaveIsReportedOnceAndCaughtUpLater) {
    FailingDisk disk;
    // Opened before the disk is armed, so that the write that fails belongs to a save and not to
    // creating the file.
    ASSERT_TRUE(openPreferences());
    disk.arm(fillDiskAtWrite(1));
    user.expectAlert("Unable to save changes.");
    // Both changes fail to save, but one alert is expected for the two.
    setPreference(Pref::ShowRuler, 1);
    setPreference(Pref::CheckForUpdates, 0);
    // Arming with nothing lets writes succeed again, and the shutdown in restart() then saves what
    // is still pending.
    disk.arm();
    restart();
    EXPECT_EQ(getPreference(Pref::ShowRuler), 1);
}

TEST_F(PreferencesTest, TheTitleFileIsReadByKeywordsUpToItsFirstEmptyLine) {
    // The lines end in CR LF, CR or LF, and the first one is the product title. Keywords match
    // regardless of case and word order, and spaces within a number are skipped, so "8 0" is 80.
    useTitleFile(
        "Exam Maker\r\nShuffle Answers = True\rSmartScale\nquestion split percent = 60\npercent of question split = 8 "
        "0\n"
        "max short answer = long\nuser-mode developer\nsupport url\nSupport URL \"HTTP://A\"\nsupport url \"b\"\n"
        "\nlast page footers = true\n");
    // The later split percentage wins, a word where a number belongs gives 0, and a bare keyword
    // switches on. The footers line stands after the empty line and is not read. Auto-save is on
    // without being mentioned, so a title file brings defaults other than those of a first start.
    for (const auto& [preference, value] : {std::pair{Pref::ShuffleAnswers, 1},
                                            {Pref::SmartScale, 1},
                                            {Pref::QuestionSplitPercent, 80},
                                            {Pref::MaxShortAnswerLength, 0},
                                            {Pref::UserMode, 2},
                                            {Pref::LastPageFooters, 0},
                                            {Pref::TestbankAutoSave, 1},
                                            {Pref::HasSettingsFile, 1}})
        EXPECT_EQ(getPreference(preference), value) << static_cast<int>(preference);
    EXPECT_EQ(getPreferenceString(Pref::ProductTitle), "Exam Maker");
    // The bare keyword sets nothing, the first quoted address is taken in lower case, and the
    // later one does not replace it.
    EXPECT_EQ(getPreferenceString(Pref::SupportUrl), "http://a");
}

TEST_F(PreferencesTest, TheRecentListKeepsTheLastFiveNewestFirst) {
    const auto names = [] {
        MString all;
        for (const RecentFile& file : getRecentFiles(RecentList::Tests)) all += file.name;
        return all;
    };
    // The sixth name, F, pushes out "a", and the second "d" moves to the front instead of
    // appearing twice. "x>y" is not listed, and the tag-like text in the paths must not be taken
    // for a name.
    for (const char* name : {"a", "b", "c", "d", "e", "F", "d", "x>y"})
        addRecentTest(MString{"/<name=trap/"} + name, name, 2);
    EXPECT_EQ(names(), "dFecb");
    // Passing the entry of F replaces it, so "f" moves to the front and the list stays at five.
    addRecentTest("/f", "f", 1, getRecentFiles(RecentList::Tests)[1].entry);
    EXPECT_EQ(names(), "fdecb");
    EXPECT_TRUE(setTagAttribute(Pref::FirstRecentTest, "path", "/moved"));
    EXPECT_EQ(getPreferenceString(Pref::FirstRecentTest), "<name=f><mode=1><path=/moved>");
    removeRecentTest(Pref::FirstRecentTest);
    EXPECT_EQ(names(), "decb");
    EXPECT_TRUE(getRecentFiles(RecentList::Testbanks).empty());
}

TEST_F(PreferencesTest, EachWindowClassKeepsItsOwnPosition) {
    // Only one of the four numbers is stored for A, so no position can be made from it yet.
    setTaggedValue(R"(window[classname="A"].rect.xori)", 1000);
    setWindowPosition("B", {1, 2, 3, 4});
    EXPECT_EQ(getWindowPosition("A"), std::nullopt);
    setWindowPosition("A", {-5, 6, 7, 8});
    EXPECT_EQ(getWindowPosition("B"), (WindowPosition{1, 2, 3, 4}));
    EXPECT_EQ(getTaggedValue(R"(window[classname="C"].rect.xori)"), "");
    // A was stored first but now stands last: setting a whole position replaces its element with a
    // new one at the end.
    EXPECT_TRUE(getPreferenceString(Pref::WindowPositions)
                    .endsWith(R"(</window><window classname="A"><rect><xori>-5</xori><yori>6</yori>)"
                              "<xext>7</xext><yext>8</yext></rect></window>"));
}

TEST_F(PreferencesTest, TheRecordsFolderIsAskedForUntilOneIsConfigured) {
    const MString records = pathOf("Журнал");
    os::createFolders(records.toUtf8());
    // The callback stands in for asking the user. Returning false is a refusal, and with nothing
    // configured the setup fails.
    EXPECT_FALSE(setupRecordsFolder([](const MString&) { return false; }));
    EXPECT_TRUE(setupRecordsFolder([&](const MString& path) { return writeRecordsConfig(path, {records, {}}); }));
    {
        // The failure strikes during the second write, and the disk works again once the block
        // ends.
        const FailingDisk disk{failWrite(2)};
        EXPECT_FALSE(writeRecordsConfig(getPrefsFolderPath("KVEQ.CFG"), {"/elsewhere", {}}));
    }
    // The callback would refuse, so success shows that the earlier configuration outlived the
    // failed write, still naming the old folder.
    EXPECT_TRUE(setupRecordsFolder([](const MString&) { return false; }));
    EXPECT_EQ(getRecordsFolderPath("a"), records + "/a");
    EXPECT_EQ(resolveConfigPath("/base", "*DOS:one\\two"), "/base/one/two");
}

TEST_F(PreferencesTest, ASettingsFileKeepsValuesAndLeavesAForeignFileAloneUnlessTold) {
    const MString path = pathOf("profile.exp");
    os::writeFile(path.toUtf8(), asBytes("a letter"));
    SettingsFile loaded{path};
    // Announced after the object is made, because the file is not opened until the first value is
    // asked for.
    user.expectAlert("profile.exp");
    EXPECT_EQ(loaded.getInt(1), std::nullopt);
    // Refused, since writing would overwrite a file that is not a settings file.
    EXPECT_FALSE(loaded.setInt(1, 1));
    EXPECT_EQ(contentOf(path), "a letter");

    SettingsFile file{path, IfUnreadable::SetAside};
    // Setting the same number twice keeps the later value, -1.
    EXPECT_TRUE(file.setInt(1, 5) && file.setInt(1, -1) && file.setText(2, u"Ω") &&
                file.setFormattedText(3, *dbNew<MFormattedText>("macro")));
    // The reads below open the file again, so they show what was stored.
    file.close();
    const auto text = dbNew<MFormattedText>("stale");
    EXPECT_EQ(file.getInt(1), -1);
    EXPECT_EQ(file.getText(2), u"Ω");
    EXPECT_TRUE(file.getFormattedText(3, *text));
    EXPECT_EQ(text->getPlainText(), "macro");
    // A missing entry empties the text handed in, so the caller is not left with "macro" from the
    // read before.
    EXPECT_FALSE(file.getFormattedText(4, *text));
    EXPECT_EQ(text->getTextLength(), 0);
}

TEST_F(PreferencesTest, ADamagedSettingsFileIsSaidToBeUnreadableAndLeftAlone) {
    const MString path = pathOf("profile.exp");
    {
        // The inner block ends the object's life, so the file is complete before its bytes are
        // read and cut.
        SettingsFile file{path};
        EXPECT_TRUE(file.setText(1, MString{std::string(4000, 'x').c_str()}));
    }
    auto bytes = os::readFile(path.toUtf8());
    bytes.resize(bytes.size() / 2);
    os::writeFile(path.toUtf8(), bytes);

    SettingsFile damaged{path};
    user.expectAlert("\"profile.exp\" is not a settings file that this version can read");
    EXPECT_EQ(damaged.getText(1), "");
    EXPECT_EQ(os::readFile(path.toUtf8()), bytes);
}

} // namespace
} // namespace quillet::test
