/*
 * Makes benchmark inputs and keeps them between calls and runs. Nodelists, next-week lists and
 * pointlists are written once into the temporary folder, under names built from their parameters.
 * Any later call, or a later run that finds the file there, reuses it as it is. The next-week and
 * pointlist files are made from the base nodelist file, so asking for one of them first also
 * writes that base list. syntheticTree parses the base list once per record count and keeps the
 * tree for the whole process. limitProxy only counts record lines in a raw buffer, as a floor for
 * load timings.
 */
#include "testdata/BenchFiles.h"

#include "nodelist/tree/NodelistLoader.h"
#include "testdata/NodelistGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <map>

QString syntheticNodelistPath(int records)
{
    const QString path = QDir::temp().filePath(QStringLiteral("velmora-bench-%1.txt").arg(records));
    // An existing file is taken as it is, whatever an earlier run left there. When the open fails,
    // nothing is written and the path is still returned.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(generateNodelist(records, 1));
    }
    return path;
}

QString syntheticNextWeekPath(int records, double percentChanged)
{
    const QString path = syntheticNodelistPath(records) + QStringLiteral(".next-%1").arg(percentChanged);
    if (!QFileInfo::exists(path)) {
        QFile before(syntheticNodelistPath(records));
        QFile after(path);
        if (before.open(QIODevice::ReadOnly) && after.open(QIODevice::WriteOnly | QIODevice::Truncate))
            after.write(generateNextWeek(before.readAll(), percentChanged, 1).list);
    }
    return path;
}

QString syntheticPointlistPath(int records, int points)
{
    const QString path = syntheticNodelistPath(records) + QStringLiteral(".points-%1").arg(points);
    if (!QFileInfo::exists(path)) {
        QFile nodelist(syntheticNodelistPath(records));
        QFile pointlist(path);
        if (nodelist.open(QIODevice::ReadOnly) && pointlist.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pointlist.write(generatePointlist(nodelist.readAll(), points, PointlistKind::Boss));
    }
    return path;
}

const NodeStore &syntheticTree(int records)
{
    // Keyed by record count. std::map keeps references to its elements valid across later inserts,
    // so the references handed out stay usable for the whole process.
    static std::map<int, NodeStore> trees;
    auto found = trees.find(records);
    if (found == trees.end())
        found = trees.emplace(records, buildNodeStore(readNodelistLines(syntheticNodelistPath(records)), {})).first;
    return found->second;
}

qsizetype limitProxy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    // The file goes into one uninitialised buffer of its size in a single read. Unbuffered keeps
    // QIODevice from holding a copy of its own.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    file.read(bytes.data(), bytes.size());
    const char *at = bytes.constData();
    const char *end = at + bytes.size();
    qsizetype records = 0;
    while (at < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!lineEnd)
            lineEnd = end;
        const char *comma = static_cast<const char *>(std::memchr(at, ',', size_t(lineEnd - at)));
        const qsizetype keyword = (comma ? comma : lineEnd) - at;
        // A line counts when its first field is empty (an ordinary node) or is Zone, Host, Region
        // or Hub. Pvt, Hold and Down lines are not counted, and an empty line has a keyword length
        // of 0, so it counts.
        if (keyword == 0 || (keyword == 4 && std::memcmp(at, "Zone", 4) == 0)
            || (keyword == 4 && std::memcmp(at, "Host", 4) == 0) || (keyword == 6 && std::memcmp(at, "Region", 6) == 0)
            || (keyword == 3 && std::memcmp(at, "Hub", 3) == 0))
            ++records;
        at = lineEnd + 1;
    }
    return records;
}
