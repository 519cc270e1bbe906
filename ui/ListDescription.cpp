/*
 * Builds the texts that describe an open list: its file, kind, CRC, day number, comment flags and
 * keyword counts. It also gathers them into the sections the Entry pane shows. sections takes the
 * file text already made and calls kindText, dayText, countTexts and the count of points
 * elsewhere. Each helper returns plain text built only from what it is given, except the points
 * count, which walks the whole store.
 */
#include "ui/ListDescription.h"

#include "common/FileNameBytes.h"
#include "nodelist/tree/NodeStore.h"
#include "ui/ListOrigin.h"

#include <utility>

namespace ListDescription {

namespace {

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

} // namespace

QString fileText(const QString &path, const ListOrigin &origin)
{
    // A list of the history store is described by its source, ahead of any other case.
    if (origin.isFromHistory())
        return origin.historySource();
    if (origin.isInMemory())
        return QStringLiteral("%1, made by a NODEDIFF from %2 (not saved)").arg(origin.displayName(path), path);
    return FileNameBytes::shown(path);
}

QString kindText(const NodelistInfo &info)
{
    // A reason for refusing a kind replaces the kind altogether.
    if (!info.kindRefusal.isEmpty())
        return info.kindRefusal;
    switch (info.kind) {
    case PointlistKind::Nodelist:
        // A nodelist breaks out of the switch to the plain "Nodelist" below.
        break;
    case PointlistKind::Boss:
    case PointlistKind::Poss:
    case PointlistKind::Point: {
        QString format = pointlistKindName(info.kind);
        // The first letter is upper-cased so the name can start the text.
        format[0] = format[0].toUpper();
        return QStringLiteral("%1 pointlist: %2 points under %3 bosses").arg(format).arg(info.points).arg(info.bosses);
    }
    }
    return QStringLiteral("Nodelist");
}

QString crcText(const NodelistInfo &info)
{
    if (info.crcCheck() == NodelistInfo::CrcCheck::Verified)
        return QStringLiteral("verified: %1").arg(info.computedCrc);
    return info.crcText();
}

QString dayText(const NodelistHeader &header)
{
    // Day 9 gives "009"; the width only pads, so a longer number shows in full. A negative day
    // means none.
    return header.day >= 0 ? QStringLiteral("%1").arg(header.day, 3, 10, QLatin1Char('0')) : QStringLiteral("(none)");
}

QString commentKind(const QString &flag)
{
    static const std::pair<QStringView, QStringView> Kinds[] = {
        {u";S", u"For sysops"},
        {u";U", u"For BBS users"},
        {u";F", u"For the formatted Fido list"},
        {u";A", u"For everyone"},
        {u";E", u"Error notes from the list generator"},
        {u";", u"No flag, may be skipped"},
    };
    // The flag must equal one of these exactly, case included; ";" alone matches only a bare
    // semicolon.
    for (const auto &[kind, name] : Kinds) {
        if (flag == kind)
            return QStringLiteral("%1 (%2)").arg(name, flag);
    }
    return flag;
}

QStringList countTexts(const std::vector<NodelistInfo::Count> &counts, QString (*nameOf)(const QString &))
{
    QStringList texts;
    for (const NodelistInfo::Count &count : counts)
        texts.append((nameOf ? nameOf(count.name) : count.name) + QStringLiteral(": ") + QString::number(count.count));
    return texts;
}

PointsElsewhere pointsElsewhere(const NodeStore &store, qsizetype list)
{
    PointsElsewhere elsewhere;
    for (qsizetype item = 0; item < store.count(); ++item) {
        // Only points that belong to this list count.
        if (!store.isPoint(item) || store.listOf(item) != list)
            continue;
        const qsizetype boss = store.parent(item);
        // A point with no boss, or whose boss is in the same list, is not elsewhere.
        if (boss == NodeStore::NoItem || store.listOf(boss) == list)
            continue;
        // The first point counted names the list. Later points are only counted, even if their
        // bosses belong to yet another list.
        if (elsewhere.points++ == 0)
            elsewhere.list = store.listName(store.listOf(boss));
    }
    return elsewhere;
}

QString pointsElsewhereText(const PointsElsewhere &elsewhere)
{
    if (elsewhere.points == 0)
        return {};
    if (elsewhere.points == 1)
        return QStringLiteral("1 point stands under its boss in %1.").arg(elsewhere.list);
    return QStringLiteral("%1 points stand under their bosses in %2.").arg(elsewhere.points).arg(elsewhere.list);
}

std::vector<EntrySection> sections(const NodeStore &store, qsizetype list, const QString &file,
                                   const QString &memberName, const NodelistInfo &info)
{
    const NodelistHeader &header = info.header;
    // The first section is titled with the list's name and starts with its file.
    EntrySection about{store.listName(list), {QStringLiteral("File: ") + file}};
    if (!memberName.isEmpty())
        about.lines.append(QStringLiteral("Member: ") + memberName);
    about.lines.append({QStringLiteral("Network: ") + orNone(header.network),
                        QStringLiteral("Date: ") + orNone(header.date),
                        QStringLiteral("Day number: ") + dayText(header), QStringLiteral("Kind: ") + kindText(info),
                        QStringLiteral("Records: ") + QString::number(info.records)});
    std::vector<EntrySection> sections{std::move(about)};

    // A pointlist beside the nodelist of its network has its points there, and its own item may
    // hold nothing at all: it says where they are.
    if (const QString where = pointsElsewhereText(pointsElsewhere(store, list)); !where.isEmpty())
        sections.push_back({QStringLiteral("Points"), {where}});
    const QStringList keywords = countTexts(info.keywords);
    sections.push_back(
        {QStringLiteral("Keywords"), keywords.isEmpty() ? QStringList{QStringLiteral("none")} : keywords});
    return sections;
}

} // namespace ListDescription
