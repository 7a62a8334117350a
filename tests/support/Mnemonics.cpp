/*
 * Finds labels that compete for the same Alt letter. Both searches start from the window's
 * outermost Qt widget, gather the visible labels and let addShared append each one whose letter
 * came earlier. Menu titles and buttons are compared as one group, the items of each menu as a
 * group of their own.
 */
#include "support/Mnemonics.h"

#include "platform/kit/qt/Native.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace quillet::test {
namespace {

const QWidget& outerOf(const kit::Window& window) {
    return *window.native().outer->window();
}

/// The labels among `labels` whose letter after "&" another one has taken already.
void addShared(const QStringList& labels, std::vector<std::string>& shared) {
    QString taken;
    for (const QString& label : labels) {
        // "&&" shows a plain ampersand, so it goes first: "R&&D &x" becomes "RD &x", whose letter
        // is x.
        const QString plain = QString{label}.replace("&&", "");
        const qsizetype at = plain.indexOf(u'&');
        if (at < 0 || at + 1 >= plain.size()) continue;
        // Lower case makes "&File" and "&find" clash.
        const QChar letter = plain.at(at + 1).toLower();
        if (taken.contains(letter)) shared.push_back(label.toStdString());
        taken += letter;
    }
}

QStringList visibleTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        if (action->isVisible()) texts << action->text();
    return texts;
}

} // namespace

std::vector<std::string> sharedWindowMnemonics(const kit::Window& window) {
    const QWidget& outer = outerOf(window);
    QStringList labels;
    if (const auto* bar = outer.findChild<QMenuBar*>()) labels << visibleTexts(bar->actions());
    // isVisibleTo also counts buttons in a window not yet shown, leaving out those hidden
    // themselves.
    for (const QPushButton* button : outer.findChildren<QPushButton*>())
        if (button->isVisibleTo(&outer)) labels << button->text();
    std::vector<std::string> shared;
    addShared(labels, shared);
    return shared;
}

std::vector<std::string> sharedMenuMnemonics(const kit::Window& window) {
    std::vector<std::string> shared;
    if (const auto* bar = outerOf(window).findChild<QMenuBar*>())
        for (const QMenu* menu : bar->findChildren<QMenu*>()) addShared(visibleTexts(menu->actions()), shared);
    return shared;
}

} // namespace quillet::test
