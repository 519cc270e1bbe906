/*
 * Returns the path of a seeded generated nodelist in the temporary directory, writing the file
 * only when none exists there.
 */
#include "BenchFiles.h"

#include "NodelistGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString syntheticNodelistPath(int records)
{
    const QString path = QDir::temp().filePath(QStringLiteral("velmora-bench-%1.txt").arg(records));
    // A file already there is reused as it stands; if the open fails, nothing is written and the
    // path is still returned.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(generateNodelist(records, 1));
    }
    return path;
}
