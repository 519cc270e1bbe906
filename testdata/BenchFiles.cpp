#include "BenchFiles.h"

#include "NodelistGenerator.h"
#include "NodelistLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

QString syntheticNodelistPath(int records)
{
    const QString path = QDir::temp().filePath(QStringLiteral("velmora-bench-%1.txt").arg(records));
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

const NodeStore &syntheticTree(int records)
{
    static std::map<int, NodeStore> trees;
    auto found = trees.find(records);
    if (found == trees.end())
        found = trees.emplace(records, buildNodeStore(readNodelistLines(syntheticNodelistPath(records)), {})).first;
    return found->second;
}
