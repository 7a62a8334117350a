#include "app/Features.h"
#include "platform/kit/Resources.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/WindowDriver.h"
#include "widgets/VProcRegistry.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

namespace quillet {
namespace {

using kit::ResourceKind;
using testing::IsEmpty;

/// Goes on after a bad resource, so that one run names them all.
void forEach(ResourceKind kind, const std::function<void(const std::string&)>& check) {
    for (const std::string& name : kit::resourceNames(kind)) {
        SCOPED_TRACE(name);
        try {
            check(name);
        } catch (const Failure& failure) {
            ADD_FAILURE() << failure.what();
        }
    }
}

TEST(EveryResourceTest, WindowsLoadWithTheirIconsAndHandlersAndNothingIsClipped) {
    const test::WindowDriver ui;
    registerFeatures();
    ASSERT_THAT(kit::resourceNames(ResourceKind::Window), testing::Not(IsEmpty()));
    forEach(ResourceKind::Window, [](const std::string& name) {
        const auto window = kit::loadWindow(name);
        EXPECT_THAT(VProcRegistry::unboundNames(*window), IsEmpty());
        EXPECT_THAT(kit::findClippedLabels(*window), IsEmpty());
    });
}

TEST(EveryResourceTest, EveryWindowFitsASmallLaptopScreenWithItsFrame) {
    // 1280 x 800 pixels at scale 1, less the desktop's panel and the window's title bar and borders.
    static constexpr gfx::Size kRoom{1280 - 16, 800 - 80};
    const test::WindowDriver ui;
    registerFeatures();
    forEach(ResourceKind::Window, [](const std::string& name) {
        const auto window = kit::loadWindow(name);
        const gfx::Size least = kit::leastPixelSize(*window, kRoom);
        EXPECT_TRUE(least.width <= kRoom.width && least.height <= kRoom.height)
            << least.width << " x " << least.height << " pixels";
    });
}

TEST(EveryResourceTest, MenusStringListsAndIconsLoad) {
    forEach(ResourceKind::Menu, [](const std::string& name) { const kit::Menu menu{name}; });
    forEach(ResourceKind::Strings, [](const std::string& name) { (void)kit::loadStrings(name); });
    forEach(ResourceKind::Icon, [](const std::string& name) { EXPECT_GT(kit::Icon{name}.size().width, 0); });
}

TEST(EveryResourceTest, NoTwoFilesOfAKindShareAName) {
    using enum ResourceKind;
    for (const ResourceKind kind : {Window, Part, Menu, Strings, Icon}) {
        const std::vector<std::string> names = kit::resourceNames(kind);
        const auto twice = std::ranges::adjacent_find(
            names, {}, [kind](const std::string& name) { return kit::findResource(kind, name); });
        EXPECT_TRUE(twice == names.end()) << *twice;
    }
}

TEST(EveryResourceTest, EveryLinkAndPictureOfTheHelpPagesIsThere) {
    const std::string help = os::joinPath(os::resourceFolder(), "help");
    const std::regex reference{R"link((?:href|src)="([^":#]+)")link"};
    int pictures = 0;
    for (const os::FolderEntry& entry : os::listFolder(help)) {
        if (!entry.name.ends_with(".html")) continue;
        SCOPED_TRACE(entry.name);
        const Bytes bytes = os::readFile(os::joinPath(help, entry.name));
        const std::string page{bytes.begin(), bytes.end()};
        for (std::sregex_iterator found{page.begin(), page.end(), reference}, end; found != end; ++found) {
            const std::string target = (*found)[1];
            EXPECT_TRUE(os::isFile(os::joinPath(help, target))) << target;
            pictures += target.ends_with(".png");
        }
    }
    EXPECT_GT(pictures, 0);
}

} // namespace
} // namespace quillet
