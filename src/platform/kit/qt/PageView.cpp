#include "platform/kit/PageView.h"

#include "platform/kit/qt/Native.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>

namespace quillet::kit {
namespace {

class PageBrowser final : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !loaded.isValid()) return loaded;
        // Qt's reader takes a <link> that is not closed in place for an element holding the rest of the page.
        static const QRegularExpression link{R"(<link\b([^>]*?)\s*/?>)", QRegularExpression::CaseInsensitiveOption};
        QString html = QString::fromUtf8(loaded.toByteArray());
        html.replace(link, R"(<link\1 />)");
        return html;
    }
};

} // namespace

PageView::PageView() {
    auto* browser = new PageBrowser;
    browser->setOpenExternalLinks(true);
    browser->setMinimumSize(300, 200);
    native().attach(browser);
    // Each page shown, by a link too, is told to the window, which may show its title; and again once it is in the
    // history, which Qt changes only after it has told of the new page.
    QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [this] { send(Msg::PageChanged); });
    QObject::connect(browser, &QTextBrowser::historyChanged, browser, [this] { send(Msg::PageChanged); });
}

bool PageView::showPage(const std::string& path) {
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(path.substr(0, path.find('#'))));
    if (!QFileInfo{page.toLocalFile()}.isFile()) return false;
    QUrl shown = page;
    if (const std::size_t anchor = path.find('#'); anchor != std::string::npos)
        shown.setFragment(QString::fromStdString(path.substr(anchor + 1)));
    native().as<QTextBrowser>().setSource(shown);
    return true;
}

std::string PageView::pagePath() const {
    return native().as<QTextBrowser>().source().toLocalFile().toStdString();
}

std::u16string PageView::pageTitle() const {
    return native().as<QTextBrowser>().documentTitle().toStdU16String();
}

std::u16string PageView::text() const {
    return native().as<QTextBrowser>().toPlainText().toStdU16String();
}

void PageView::followLink(const std::string& target) {
    auto& browser = native().as<QTextBrowser>();
    browser.setSource(browser.source().resolved(QUrl{QString::fromStdString(target)}));
}

bool PageView::canGoBack() const {
    return native().as<QTextBrowser>().isBackwardAvailable();
}

bool PageView::goBack() {
    auto& browser = native().as<QTextBrowser>();
    if (!browser.isBackwardAvailable()) return false;
    browser.backward();
    return true;
}

} // namespace quillet::kit
