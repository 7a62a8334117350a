/*
 * Gives each test fresh folders, services and a fixed random sequence. The constructor empties the
 * folders before creating them again, and the destructor undoes the title file's path.
 */
#include "support/ModelFixture.h"

#include "model/prefs/Preferences.h"
#include "model/prefs/TitleFile.h"
#include "platform/os/FileSystem.h"
#include "translate/Translate.h"
#include "util/Random.h"
#include "util/files/AppFolders.h"

namespace quillet::test {

ModelEnvironment::ModelEnvironment() : services_(richTextTranslators()) {
    // Clears what an earlier test of this process left; never anything in a real home.
    const std::string testHome = os::joinPath(os::sharedTemporaryFolder(), "quillet-test-");
    // The prefix check keeps removeTree away from folders outside the test home.
    for (const MString& own : {getPrefsFolderPath(), getAppFolderPath(), getDocumentsFolderPath()})
        if (own.toUtf8().starts_with(testHome)) os::removeTree(own.toUtf8());
    createAppFolders();
    seedRandom(1);
}

ModelEnvironment::~ModelEnvironment() {
    // The path is static, so it would otherwise carry over into the next test.
    TitleFile::setPath({});
}

void ModelEnvironment::useTitleFile(std::string_view text) {
    const std::string path = installation_ / "title1.cfg";
    os::writeFile(path, asBytes(text));
    TitleFile::setPath(MString::fromUtf8(path));
    closePreferences();
}

} // namespace quillet::test
