#include "ui/Platform.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>

namespace Platform {

namespace {

OpenFileDialog &openFileDialog()
{
    static OpenFileDialog dialog;
    return dialog;
}

OpenFilesDialog &openFilesDialog()
{
    static OpenFilesDialog dialog;
    return dialog;
}

SaveFileDialog &saveFileDialog()
{
    static SaveFileDialog dialog;
    return dialog;
}

MessageBox &messageBox()
{
    static MessageBox box;
    return box;
}

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

QString runFileDialog(QWidget *owner, const OpenFileRequest &request)
{
    QFileDialog dialog(owner, request.title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // One filter that shows every file, those without an extension too. Elsewhere than on
    // Windows "*.*" would need a dot in the name, so the shown text and the pattern differ there.
#ifdef Q_OS_WIN
    dialog.setNameFilter(QStringLiteral("All Files (*.*)"));
#else
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("All Files (*.*) (*)"));
#endif
    const QFileInfo initial(request.initialDirectory);
    dialog.setDirectory(initial.isDir() ? initial.absoluteFilePath() : initial.absolutePath());
    // Like a dialog that lives as long as the program, the name field starts with the file chosen
    // the previous time.
    static QString previousName;
    if (!previousName.isEmpty())
        dialog.selectFile(previousName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    previousName = QFileInfo(chosen).fileName();
    return chosen;
}

QStringList runFilesDialog(QWidget *owner, const OpenFilesRequest &request)
{
    if (request.folder) {
        const QString folder = QFileDialog::getExistingDirectory(owner, request.title, request.initialDirectory);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    return QFileDialog::getOpenFileNames(owner, request.title, request.initialDirectory);
}

QString runSaveDialog(QWidget *owner, const SaveFileRequest &request)
{
    QFileDialog dialog(owner, request.title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
#ifdef Q_OS_WIN
    dialog.setNameFilter(QStringLiteral("All Files (*.*)"));
#else
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("All Files (*.*) (*)"));
#endif
    const QFileInfo initial(request.initialPath);
    dialog.setDirectory(initial.absolutePath());
    dialog.selectFile(initial.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The width a window needs for its title to show whole on a title bar. The window manager draws
// the title in a font of its own, most often bold and larger than the window's, centred between
// the title bar's buttons (as many as three on a side); the desktop's title font stands in for it.
int titleBarWidth(const QWidget *window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(font, window).horizontalAdvance(window->windowTitle()) + 2 * 3 * button;
}

// A box is made as narrow as its text and buttons allow, which can be too narrow for its title
// ("1.4.100101" under "Velmora"): a strut across the box's grid keeps it wide enough, within the
// screen.
void makeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    int width = titleBarWidth(&box);
    if (const QScreen *screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::StandardButton runMessageBox(QWidget *owner, const MessageBoxRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, owner);
    box.setObjectName(request.objectName);
    // A box's text often names a file or quotes a line of one; left to guess, the box would read
    // a name such as "<h1>BIG<i>.zip" as markup.
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

} // namespace

QString getOpenFileName(QWidget *owner, const OpenFileRequest &request)
{
    if (openFileDialog())
        return openFileDialog()(owner, request);
    return runFileDialog(owner, request);
}

void setOpenFileDialog(OpenFileDialog dialog)
{
    openFileDialog() = std::move(dialog);
}

QStringList getOpenFileNames(QWidget *owner, const OpenFilesRequest &request)
{
    return openFilesDialog() ? openFilesDialog()(owner, request) : runFilesDialog(owner, request);
}

void setOpenFilesDialog(OpenFilesDialog dialog)
{
    openFilesDialog() = std::move(dialog);
}

QString getSaveFileName(QWidget *owner, const SaveFileRequest &request)
{
    if (saveFileDialog())
        return saveFileDialog()(owner, request);
    return runSaveDialog(owner, request);
}

void setSaveFileDialog(SaveFileDialog dialog)
{
    saveFileDialog() = std::move(dialog);
}

QMessageBox::StandardButton showMessageBox(QWidget *owner, const MessageBoxRequest &request)
{
    if (messageBox())
        return messageBox()(owner, request);
    return runMessageBox(owner, request);
}

void setMessageBox(MessageBox box)
{
    messageBox() = std::move(box);
}

bool hasUrlHandler(const QString &scheme)
{
    const QByteArray association = "x-scheme-handler/" + scheme.toLatin1() + '=';
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        files.append(folder + QStringLiteral("/applications/mimeapps.list"));
        files.append(folder + QStringLiteral("/applications/mimeinfo.cache"));
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Small files of "type=app.desktop;..." lines under a few group headings.
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(64 * 1024).trimmed();
            if (line.startsWith(association) && line.size() > association.size())
                return true;
        }
    }
    return false;
}

bool openUrl(const QUrl &url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

} // namespace Platform
