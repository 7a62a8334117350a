#pragma once

#include "platform/kit/Widget.h"

#include <vector>

namespace quillet::kit {

/// Holds other widgets: arranged by its resource, placed by the program with `setRect`, or one docked window.
class Panel : public Widget {
public:
    enum class Look {
        Plain,
        Group, ///< a frame with a title
        Card,  ///< white, with a frame
        Bar,   ///< a strip with a line below it
    };

    explicit Panel(Look look = Look::Plain);

    /// A group's title.
    void setTitle(const Text& title);

    /// Shows `window` inside this panel, filling it, in place of any window docked before. It is not owned.
    void dock(Window& window);
    /// Hides the docked window, if any, and lets it go.
    void undock();
    [[nodiscard]] Window* dockedWindow() const { return docked_; }

private:
    Window* docked_ = nullptr;
};

/// Pages of which one shows, with tabs or (for a wizard) without. Pages count from 0 and are its children.
class Notebook : public Widget {
public:
    explicit Notebook(bool showsTabs = true);

    Panel& addPage(std::string name, const Text& title);
    [[nodiscard]] int page() const;
    void selectPage(int index);
    void setPageEnabled(int index, bool enabled);
    [[nodiscard]] bool isPageEnabled(int index) const;
    void setPageShown(int index, bool shown);
    void setPageTitle(int index, const Text& title);

private:
    bool selecting_ = false;
};

/// Children side by side, or one above the other, with a bar between them that the user drags.
class Splitter : public Widget {
public:
    explicit Splitter(bool vertical = false);

    [[nodiscard]] std::vector<int> sizes() const;
    void setSizes(const std::vector<int>& sizes);
};

} // namespace quillet::kit
