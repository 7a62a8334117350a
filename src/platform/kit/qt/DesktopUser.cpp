#include "platform/gfx/qt/Application.h"
#include "platform/kit/Resources.h"
#include "platform/kit/User.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"
#include "platform/os/Folders.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>

namespace quillet::kit {

namespace {

constexpr int kAlertIconSize = 40;

QWidget* frontWidget() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    const Window* front = frontWindow();
    return front && front->kind() != WindowKind::Splash ? front->native().outer.data() : nullptr;
}

const char* iconNameOf(AlertKind kind) {
    switch (kind) {
    case AlertKind::Information: break;
    case AlertKind::Question: return "AlertQuestion";
    case AlertKind::Warning: return "AlertWarning";
    case AlertKind::Error: return "AlertError";
    }
    return "AlertInformation";
}

/// A message taller than half the screen, such as a long list of files, scrolls in a part of that height, so that
/// the alert's buttons stay on the screen.
void fitToScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = box.screen();
    if (!label || !screen) return;
    const int room = screen->availableGeometry().height() / 2;
    if (label->sizeHint().height() <= room) return;
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    delete box.layout()->replaceWidget(label, scroll);
    scroll->setWidget(label);
    scroll->setMinimumWidth(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(room);
}

/// Qt's own chooser ignores case, but a desktop's may not.
QString nameFilterOf(const FileFilter& filter) {
    const QString patterns = QString::fromStdString(filter.patterns).simplified();
    QStringList spellings = (patterns.toLower() + u' ' + patterns.toUpper()).split(u' ');
    spellings.removeDuplicates();
    return toQt(filter.description).section(u'(', 0, 0).trimmed() + " (" + spellings.join(u' ') + u')';
}

/// ".bok" for "*.BOK *.bos"; nothing for "*" and "*.*".
std::string extensionOf(const FileFilter& filter) {
    const QString first = QString::fromStdString(filter.patterns).simplified().section(u' ', 0, 0);
    return first.startsWith(u"*.") && !first.endsWith(u'*') ? first.mid(1).toLower().toStdString() : std::string{};
}

/// A chooser that is given no place opens among the user's documents, not at the list of disks.
std::string startFolder(const FileRequest& request) {
    if (!request.start.empty()) return request.start;
    const std::string documents = os::documentsFolder();
    return os::isFolder(documents) ? documents : os::homeFolder();
}

/// Qt gives the size, kind and date of a file widths of its own, which cut a desktop's dates and kinds short; each
/// takes what its texts need, and the name the rest.
void fitColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>();
    if (!list) return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

void configure(QFileDialog& dialog, ChooserKind kind, const FileRequest& request) {
    dialog.setAcceptMode(kind == ChooserKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind == ChooserKind::Open          ? QFileDialog::ExistingFile
                       : kind == ChooserKind::OpenSeveral ? QFileDialog::ExistingFiles
                       : kind == ChooserKind::Folder      ? QFileDialog::Directory
                                                          : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, kind == ChooserKind::Folder);

    const bool startsAtFile = !request.start.empty() && !os::isFolder(request.start);
    dialog.setDirectory(QString::fromStdString(startsAtFile ? os::parentFolder(request.start) : startFolder(request)));
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << nameFilterOf(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // The type shown first is the one the proposed name has, so that the file is what the type says. It is chosen
    // before the name is proposed: choosing a type gives the name shown the type's extension, and that of "*.*" would
    // turn "Export.txt" into "Export.*".
    const auto fits = [&request](const FileFilter& filter) { return filter.matches(request.name); };
    if (const auto fitting = std::ranges::find_if(request.filters, fits); fitting != request.filters.end())
        dialog.selectNameFilter(filters.at(fitting - request.filters.begin()));
    if (!request.name.empty() || startsAtFile)
        dialog.selectFile(QString::fromStdString(request.name.empty() ? request.start : request.name));
    fitColumns(dialog);
}

/// A file that fits one of the chooser's types is of that type, as the list of types names it: a test is a zip archive
/// inside, which is what the system would call it. Other files and folders keep the system's names for them. The
/// chooser asks from a thread of its own, so this reads only what it was given.
class ChooserFileTypes final : public QFileIconProvider {
public:
    explicit ChooserFileTypes(const std::vector<FileFilter>& filters) {
        for (const FileFilter& filter : filters)
            if (!extensionOf(filter).empty())
                types_.push_back({filter, toQt(filter.description).section(u'(', 0, 0).trimmed()});
    }

    [[nodiscard]] QString type(const QFileInfo& file) const override {
        if (file.isFile()) {
            const std::string path = file.fileName().toStdString();
            for (const auto& [filter, name] : types_)
                if (filter.matches(path)) return name;
        }
        return QFileIconProvider::type(file);
    }

private:
    std::vector<std::pair<FileFilter, QString>> types_;
};

/// Qt's own chooser reads a typed name that holds a double quote as a list of quoted names, and would take the first
/// of them: a file of another name, in the folder shown. A chooser of one file takes what was typed as one name.
class OneFileChooser final : public QFileDialog {
public:
    OneFileChooser(QWidget* owner, const QString& prompt) : QFileDialog{owner, prompt} {}

    /// What was typed, when Qt's own reading of it would not do.
    [[nodiscard]] const std::optional<std::string>& typedPath() const { return typed_; }

    /// Qt opens a folder whose name is typed, and calls its button Open; a chooser of a folder to be made takes it.
    void takeTypedFolders() {
        takesFolders_ = true;
        const auto relabel = [this] {
            if (QPushButton* save = saveButton(); save && typedFolder()) save->setText(tr("&Save"));
        };
        if (auto* edit = nameField()) connect(edit, &QLineEdit::textChanged, this, relabel);
        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("treeView")))
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, relabel);
        if (auto* model = findChild<QFileSystemModel*>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, relabel);
            connect(model, &QFileSystemModel::rowsInserted, this, relabel);
        }
        connect(this, &QFileDialog::directoryEntered, this, relabel);
        relabel();
    }

    void accept() override {
        typed_.reset();
        if (takesFolders_ && typedFolder()) return acceptFolder(*typedFolder());
        const auto* edit = nameField();
        const bool oneFile = fileMode() == AnyFile || fileMode() == ExistingFile;
        if (!edit || !oneFile || !edit->text().contains(u'"')) return QFileDialog::accept();

        const QFileInfo file{directory(), edit->text()};
        if (file.isDir()) return setDirectory(file.absoluteFilePath());
        if (fileMode() == ExistingFile && !file.exists()) return QFileDialog::accept();
        if (fileMode() == AnyFile && file.exists() &&
            !askYesNo(file.fileName().toStdString() + " already exists. Do you want to replace it?"))
            return;
        typed_ = file.absoluteFilePath().toStdString();
        QDialog::accept();
    }

private:
    [[nodiscard]] QLineEdit* nameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    [[nodiscard]] QPushButton* saveButton() const {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        return buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    }

    /// The folder that the name field names, when the answer comes from it: another folder chosen in the list is
    /// opened, as its button says, and so are the names that move about, such as "..". Qt selects the entry of the
    /// name that it is given, which is then the same answer.
    [[nodiscard]] std::optional<QFileInfo> typedFolder() const {
        const QLineEdit* edit = nameField();
        const QString text = edit ? edit->text() : QString{};
        if (text.isEmpty() || text == u"." || text == u".." || text.endsWith(u'/')) return std::nullopt;
        const QFileInfo typed{directory(), text};
        if (const auto* list = findChild<QAbstractItemView*>(QStringLiteral("treeView")))
            for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
                const QFileInfo chosen{row.data(QFileSystemModel::FilePathRole).toString()};
                if (chosen.isDir() && chosen.absoluteFilePath() != typed.absoluteFilePath()) return std::nullopt;
            }
        return typed;
    }

    void acceptFolder(const QFileInfo& folder) {
        const std::string name = folder.fileName().toStdString();
        if (!QFileInfo{folder.absolutePath()}.isDir())
            return warn("The folder " + folder.absolutePath().toStdString() + " does not exist.");
        if (folder.exists() && !folder.isDir())
            return warn(name + " is a file. Choose a name for a folder of its own.");
        if (folder.exists() && !askYesNo(name + " already exists. Do you want to replace it?")) return;
        typed_ = folder.absoluteFilePath().toStdString();
        QDialog::accept();
    }

    std::optional<std::string> typed_;
    bool takesFolders_ = false;
};

class DesktopUser final : public User {
public:
    int answer(const Alert& alert) override {
        const HandlerScope asking;
        hideBusyCursor();
        const gfx::qt::DialogOwner owner{frontWidget()};
        QMessageBox box{owner.window()};
        box.setWindowTitle(QApplication::applicationName());
        box.setTextFormat(Qt::PlainText);
        box.setText(toQtLines(alert.message));
        if (findResource(ResourceKind::Icon, iconNameOf(alert.kind)))
            box.setIconPixmap(toQt(Icon{iconNameOf(alert.kind)}).pixmap(kAlertIconSize));
        fitToScreen(box);

        // All of one role, so that they keep their order.
        QList<QAbstractButton*> buttons;
        for (const Text& text : alert.buttons) buttons << box.addButton(toQt(text), QMessageBox::YesRole);
        box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
        box.setEscapeButton(buttons.last());
        box.exec();
        const qsizetype pressed = buttons.indexOf(box.clickedButton());
        return static_cast<int>(pressed < 0 ? buttons.size() : pressed + 1);
    }

    std::vector<std::string> choose(ChooserKind kind, const FileRequest& request) override {
        const HandlerScope asking;
        hideBusyCursor();
        const gfx::qt::DialogOwner owner{frontWidget()};
        ChooserFileTypes types{request.filters}; // outlives the dialog, whose threads ask it
        OneFileChooser dialog{owner.window(), toQt(request.prompt)};
        dialog.setIconProvider(&types);
        configure(dialog, kind, request);
        if (kind == ChooserKind::Save && request.makesFolder) dialog.takeTypedFolders();
        while (dialog.exec() == QDialog::Accepted) {
            std::vector<std::string> paths;
            if (const auto& typed = dialog.typedPath())
                paths.push_back(*typed);
            else
                for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
            if (kind != ChooserKind::Save || paths.empty() || request.makesFolder ||
                completeName(paths.front(), dialog, request))
                return paths;
        }
        return {};
    }

    void hearBeep() override { QApplication::beep(); }
    void seeBusyCursor() override { showBusyCursor(); }

private:
    /// False when the completed name is that of a file which the user wants to keep, or of a folder: as with a
    /// folder's name typed whole, the chooser then shows what the folder holds.
    static bool completeName(std::string& path, QFileDialog& dialog, const FileRequest& request) {
        const auto fits = [&path](const FileFilter& filter) { return filter.matches(path); };
        if (request.filters.empty() || std::ranges::any_of(request.filters, fits)) return true;
        const qsizetype chosen = std::max<qsizetype>(0, dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
        const std::string extension = extensionOf(request.filters[static_cast<std::size_t>(chosen)]);
        path += extension;
        if (extension.empty() || !os::exists(path)) return true;
        if (os::isFolder(path)) {
            dialog.setDirectory(QString::fromStdString(path));
            dialog.selectFile({});
            return false;
        }
        return askYesNo(path.substr(path.rfind('/') + 1) + " already exists. Do you want to replace it?");
    }
};

} // namespace

User& desktopUser() {
    static DesktopUser user;
    return user;
}

} // namespace quillet::kit
