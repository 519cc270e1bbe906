#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The program's doors to the platform that tests must be able to replace: the Open dialog and the
// browser. Each has a default that does the real thing.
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

// Hands an address to the user's browser; false when it could not be handed over.
using UrlOpener = std::function<bool(const QUrl &url)>;
bool openUrl(const QUrl &url);
void setUrlOpener(UrlOpener opener); // an empty function restores the real opener

} // namespace Platform
