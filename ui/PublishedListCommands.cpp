#include "PublishedListCommands.h"

#include "AtomicFile.h"
#include "LineTable.h"
#include "ListOrigin.h"
#include "NodelistHeader.h"
#include "Platform.h"
#include "modCommonFunctions.h"

#include <QFileInfo>

namespace PublishedListCommands {

namespace {

const QString ApplyTitle = QStringLiteral("Apply Nodediff");
const QString SaveTitle = QStringLiteral("Save As");

} // namespace

std::optional<NodediffResult> applyNodediff(QWidget *owner, const LineTable &list, const QString &startPath)
{
    const QString diffPath = Platform::getOpenFileName(owner, {QStringLiteral("Select Nodediff"), startPath});
    if (diffPath.isEmpty())
        return std::nullopt;
    const std::optional<OpenedList> diff = ListOrigin::openFile(owner, diffPath, {}, ApplyTitle);
    if (!diff)
        return std::nullopt;
    QString message;
    if (diff->content.error() != FileContent::Error::None)
        message = FileContent::errorText(diff->content.error()) + u'.';
    NodediffResult result;
    if (message.isEmpty()) {
        result = ::applyNodediff(list, diff->content.bytes());
        message = result.errorMessage;
    }
    if (!result.ok) {
        Platform::showMessageBox(owner,
                                 {QStringLiteral("nodediffRefusedBox"), ApplyTitle,
                                  message + QStringLiteral("\n\nThe open list stays as it was."), QMessageBox::Warning,
                                  QMessageBox::Ok});
        return std::nullopt;
    }
    return result;
}

QString defaultSaveName(const LineTable &list, const QString &fallbackName)
{
    const NodelistHeader header = NodelistHeader::parse(list.text(1));
    const QString standard = NodelistHeader::standardFileName(header.day);
    return standard.isEmpty() ? fallbackName : standard;
}

QString saveAs(QWidget *owner, const LineTable &list, const QString &initialPath)
{
    const QString path = Platform::getSaveFileName(owner, {QStringLiteral("Save Nodelist As"), initialPath});
    if (path.isEmpty())
        return {};
    const QString name = modCommonFunctions::FileNameOf(path);
    if (QFileInfo::exists(path)) {
        const QMessageBox::StandardButton answer
            = Platform::showMessageBox(owner,
                                       {QStringLiteral("confirmReplaceBox"), SaveTitle,
                                        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name),
                                        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return {};
    }
    const QByteArrayView content = list.content();
    if (!AtomicFile::replaceContent(path, QByteArray::fromRawData(content.data(), content.size()))) {
        Platform::showMessageBox(owner,
                                 {QStringLiteral("saveFailedBox"), SaveTitle,
                                  QStringLiteral("%1 could not be written. The file is left as it was.").arg(name),
                                  QMessageBox::Warning, QMessageBox::Ok});
        return {};
    }
    return path;
}

} // namespace PublishedListCommands
