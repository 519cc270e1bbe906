#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The program's doors to the platform that tests must be able to replace: the Open and Save dialogs, message
// boxes and the browser. Each has a default that does the real thing.
namespace Platform {

struct OpenFileRequest
{
    QString title;
    QString initialDirectory; // may name a file: the dialog then opens in its directory
};

// Answers the chosen file's full path, or an empty text when the user cancelled.
using OpenFileDialog = std::function<QString(QWidget *owner, const OpenFileRequest &request)>;
QString getOpenFileName(QWidget *owner, const OpenFileRequest &request);
void setOpenFileDialog(OpenFileDialog dialog); // an empty function restores the real dialog

// Several files, or one folder, to read.
struct OpenFilesRequest
{
    QString title;
    QString initialDirectory;
    bool folder = false; // a folder is chosen rather than files
};

// Answers the chosen files' full paths (the folder's alone for a folder), or none when the user
// cancelled.
using OpenFilesDialog = std::function<QStringList(QWidget *owner, const OpenFilesRequest &request)>;
QStringList getOpenFileNames(QWidget *owner, const OpenFilesRequest &request);
void setOpenFilesDialog(OpenFilesDialog dialog); // an empty function restores the real dialog

struct SaveFileRequest
{
    QString title;
    QString initialPath; // the folder and the name the dialog starts with
};

// Answers the full path to write to, or an empty text when the user cancelled. The dialog asks
// nothing about a file that is there already: the caller does.
using SaveFileDialog = std::function<QString(QWidget *owner, const SaveFileRequest &request)>;
QString getSaveFileName(QWidget *owner, const SaveFileRequest &request);
void setSaveFileDialog(SaveFileDialog dialog); // an empty function restores the real dialog

struct MessageBoxRequest
{
    QString objectName;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton; // none: the box chooses
};

// Shows a modal message box and answers the button that closed it (Cancel when none did). Its
// text is shown as plain text, as it is written, never read as markup.
using MessageBox = std::function<QMessageBox::StandardButton(QWidget *owner, const MessageBoxRequest &request)>;
QMessageBox::StandardButton showMessageBox(QWidget *owner, const MessageBoxRequest &request);
void setMessageBox(MessageBox box); // an empty function restores the real message box

// Whether the desktop names a program for addresses of `scheme` ("man", read by Yelp or
// KHelpCenter): an association of "x-scheme-handler/SCHEME" in the freedesktop.org lists of
// default and added applications (mimeapps.list in the user's and the system's configuration and
// data folders) or in the desktop's cache of the applications installed (mimeinfo.cache).
bool hasUrlHandler(const QString &scheme);

// Hands an address to the user's browser; false when it could not be handed over.
using UrlOpener = std::function<bool(const QUrl &url)>;
bool openUrl(const QUrl &url);
void setUrlOpener(UrlOpener opener); // an empty function restores the real opener

} // namespace Platform
