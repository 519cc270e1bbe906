/*
 * Carries out one Save As in order: the platform's Save dialog, a question when the path exists,
 * then one atomic replacement through AtomicFile. Each way of stopping answers an empty path, so a
 * caller only tests the result for emptiness.
 */
#include "ui/SaveAs.h"

#include "common/AtomicFile.h"
#include "common/modCommonFunctions.h"
#include "ui/Platform.h"

#include <QFileInfo>

QString SaveAs::askAndWrite(QWidget *owner, const Request &request, const std::function<QByteArray()> &content)
{
    const QString path = Platform::getSaveFileName(owner, {request.dialogTitle, request.initialPath});
    if (path.isEmpty())
        return {};
    // The message boxes name the file alone, not its folder.
    const QString name = modCommonFunctions::FileNameOf(path);
    if (QFileInfo::exists(path)) {
        const QMessageBox::StandardButton answer
            = Platform::showMessageBox(owner,
                                       {QStringLiteral("confirmReplaceBox"), request.title,
                                        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name),
                                        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return {};
    }
    // content() runs only here, after both questions, so a cancelled save never builds the bytes.
    if (!AtomicFile::replaceContent(path, content())) {
        Platform::showMessageBox(owner,
                                 {QStringLiteral("saveFailedBox"), request.title,
                                  QStringLiteral("%1 could not be written. The file is left as it was.").arg(name),
                                  QMessageBox::Warning, QMessageBox::Ok});
        return {};
    }
    return path;
}
