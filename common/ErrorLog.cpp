#include "common/ErrorLog.h"

#include "common/modCommonFunctions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace modCommonFunctions {

namespace {

ErrorLogClock &errorLogClock()
{
    static ErrorLogClock clock;
    return clock;
}

QDateTime now()
{
    return errorLogClock() ? errorLogClock()() : QDateTime::currentDateTime();
}

// English weekday names and ":" between the time parts, whatever the user's locale: the lines
// of every run read alike.
QString formatLogDate(const QDateTime &moment)
{
    return QLocale::c().toString(moment, QStringLiteral("ddd yyyy-MM-dd HH:mm:ss"));
}

QString programName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    return trimBlanks(program.completeBaseName());
#else
    // Executables carry no extension here; a dot in the name ("tool2.1") is part of it.
    return trimBlanks(program.fileName());
#endif
}

} // namespace

bool LogError(const QString &procedureName, const QString &version, const QString &objectName,
              const QString &description, const QString &logFileName)
{
    QString logFile = trimBlanks(logFileName);
    if (logFile.isEmpty())
        logFile = DefaultErrorLogName;

    const QString line = formatLogDate(now()) + Blank + programName() + QStringLiteral(" v") + version
        + QStringLiteral("  ") + trimBlanks(objectName) + Blank + trimBlanks(procedureName) + QStringLiteral(" - ")
        + trimBlanks(description);
    return WriteText(logFile, line, false, true, true);
}

void setErrorLogClock(ErrorLogClock clock)
{
    errorLogClock() = std::move(clock);
}

} // namespace modCommonFunctions
