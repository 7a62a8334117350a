#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/kit/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Windows, menus, string lists, texts and icons, found by name (without case) anywhere below the resource folder.
/// docs/windows.md describes their form.
namespace quillet::kit {

class Window;

enum class ResourceKind {
    Window,  ///< NAME.window.json
    Part,    ///< NAME.part.json, a piece that windows include
    Menu,    ///< NAME.menu.json
    Strings, ///< NAME.strings.json
    Text,    ///< NAME.txt
    Icon,    ///< NAME.svg
};

/// A resource that is missing or ill-formed. The message names the file and the fault.
class ResourceError : public Error {
public:
    ResourceError(std::string_view file, std::string_view fault,
                  std::source_location where = std::source_location::current());
};

[[nodiscard]] std::optional<std::string> findResource(ResourceKind kind, std::string_view name);
/// Sorted. A name that two files share is listed twice.
[[nodiscard]] std::vector<std::string> resourceNames(ResourceKind kind);
/// Also looks below `folder` from now on; its resources take the place of others of the same name.
void addResourceFolder(const std::string& folder);

/// Each throws `ResourceError`.
[[nodiscard]] std::unique_ptr<Window> loadWindow(std::string_view name);
[[nodiscard]] std::vector<std::u16string> loadStrings(std::string_view name);
/// The file's bytes.
[[nodiscard]] std::string loadResource(ResourceKind kind, std::string_view name);

/// Shows the window, and then each of its other notebook pages, calling `look` every time.
void showEachPage(Window& window, const std::function<void()>& look);
/// The texts of the labels and buttons, on any page, that do not fit.
[[nodiscard]] std::vector<std::string> findClippedLabels(Window& window);
/// The least size in pixels, at the present scale, in which the window shows every page without clipping anything:
/// at most as wide as `screen`, and as tall as it then needs. A window that fits has room for the desktop's frame too.
[[nodiscard]] gfx::Size leastPixelSize(Window& window, gfx::Size screen);
/// The size in pixels, at the present scale, at which the window opens on a screen large enough for it.
[[nodiscard]] gfx::Size openingPixelSize(const Window& window);
/// Writes a PNG picture of the window as it looks now.
void saveScreenshot(Window& window, const std::string& path);

} // namespace quillet::kit
