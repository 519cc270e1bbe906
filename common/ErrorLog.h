#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace modCommonFunctions {

inline const QString DefaultErrorLogName = QStringLiteral("QX7ERROR.LOG");

// Appends one line that describes a run-time failure to a plain text log, creating the file when
// it is missing:
//   "Mon 2010-01-04 13:05:09 Velmora v1.4.100101  frmMain mnuHelpDonate_Click - description"
// followed by CR LF. The program name is the running executable's name (without ".exe" on
// Windows). Blanks around the object name, procedure name and description are removed; the
// version is written as passed. A blank logFileName means "QX7ERROR.LOG" in the current
// directory. Returns false, and adds nothing, when the log cannot be written or is no regular
// file (a pipe there is never waited on).
bool LogError(const QString &procedureName, const QString &version, const QString &objectName,
              const QString &description, const QString &logFileName = DefaultErrorLogName);

// The clock LogError dates its lines with. An empty function restores the local time of day.
using ErrorLogClock = std::function<QDateTime()>;
void setErrorLogClock(ErrorLogClock clock);

} // namespace modCommonFunctions
