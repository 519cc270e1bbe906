#include "Platform.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>

namespace Platform {

namespace {

OpenFileDialog &openFileDialog()
{
    static OpenFileDialog dialog;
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

QMessageBox::StandardButton runMessageBox(QWidget *owner, const MessageBoxRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, owner);
    box.setObjectName(request.objectName);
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
