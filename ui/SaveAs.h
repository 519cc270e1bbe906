#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

// Writing a file the user chooses, as File > Save As does: the Save dialog asks where, a message
// box asks before a file that is there is replaced, and the file is written in one atomic
// replacement.
namespace SaveAs {

struct Request
{
    QString title;       // of the message boxes: the command's name, "Export Results"
    QString dialogTitle; // of the Save dialog
    QString initialPath; // the folder and the name the dialog starts with
};

// Asks where to write, asks before replacing a file that is there ("confirmReplaceBox", No by
// default) and writes what `content` gives, which is asked for only once the path is settled.
// Answers the path written; empty when the user cancelled, or when the file could not be written:
// a message box ("saveFailedBox") then says so, and the file is left as it was.
QString askAndWrite(QWidget *owner, const Request &request, const std::function<QByteArray()> &content);

} // namespace SaveAs
