// Reads any bytes as a pointlist, in the load's pass over the content and from the finished line
// table, and holds what it reads to the rules: the kind follows from the records' keywords alone,
// every point stands under the last boss before it, every line named is a line of the file, and
// zones resolve as asked. List Information's counts are the reader's.
//
// Input: one byte, the default zone to resolve with; then the file.

#include "fuzz/FuzzInput.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/points/NetZones.h"
#include "nodelist/points/Pointlist.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/published/NodelistInfo.h"
#include "nodelist/search/FindAll.h"
#include "nodelist/search/SearchSession.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodelistAddresses.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/BossAddressTheLongWay.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The keyword of a record in upper case, ASCII letters only; nothing for a line that is no record.
std::optional<QByteArray> keywordOfRecord(QByteArrayView line)
{
    const RecordFields fields(line);
    if (!fields.isRecord())
        return std::nullopt;
    QByteArray keyword = RecordFields::trimBlanks(fields.field(1)).toByteArray();
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return keyword;
}

bool isMember(const QByteArray &keyword)
{
    return keyword.isEmpty() || keyword == "PVT" || keyword == "HOLD" || keyword == "DOWN";
}

bool isContext(const QByteArray &keyword)
{
    return keyword == "ZONE" || keyword == "REGION" || keyword == "HOST" || keyword == "HUB";
}

// The kind the counts of the keywords give, and whether the file must be refused: a format's
// records (the Boss family's: Boss records and the records of their blocks) at least half of all.
void checkKind(const LineTable &lines, const Pointlist &list)
{
    qsizetype records = 0;
    qsizetype bossLines = 0;
    qsizetype bossFamilyRecords = 0;
    qsizetype pointLines = 0;
    qsizetype contextLines = 0;
    bool inBlock = false;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const std::optional<QByteArray> keyword = keywordOfRecord(lines.bytes(index));
        if (!keyword)
            continue;
        ++records;
        if (*keyword == "BOSS") {
            ++bossLines;
            ++bossFamilyRecords;
            inBlock = isReadableBoss(lines.bytes(index));
        } else if (inBlock && (isMember(*keyword) || *keyword == "POINT")) {
            ++bossFamilyRecords;
        }
        pointLines += *keyword == "POINT" ? 1 : 0;
        contextLines += isContext(*keyword) ? 1 : 0;
    }
    const bool bossFamily = bossLines > 0 && 2 * bossFamilyRecords >= records;
    const bool pointFormat = !bossFamily && pointLines > 0 && 2 * pointLines >= records;
    const bool refused = (bossFamily && contextLines > 0) || (pointFormat && bossLines > 0);
    FUZZ_CHECK(list.isRefused() == refused);
    if (refused) {
        FUZZ_CHECK(list.kind == PointlistKind::Nodelist && list.bosses.empty() && list.points.empty());
        FUZZ_CHECK(list.refusal.startsWith(u"Line "));
        const qsizetype line = list.refusal.sliced(5, list.refusal.indexOf(u':') - 5).toLongLong();
        FUZZ_CHECK(line >= 1 && line <= lines.upperBound());
        return;
    }
    if (bossFamily)
        FUZZ_CHECK(list.kind == PointlistKind::Boss || list.kind == PointlistKind::Poss);
    else if (pointFormat)
        FUZZ_CHECK(list.kind == PointlistKind::Point);
    else
        FUZZ_CHECK(list.kind == PointlistKind::Nodelist && list.bosses.empty() && list.points.empty());
}

// Bosses and points in line order, on lines of the keywords of their kind; each point under the
// last boss before it.
void checkBossesAndPoints(const LineTable &lines, const Pointlist &list)
{
    const bool bossFamily = list.kind == PointlistKind::Boss || list.kind == PointlistKind::Poss;
    for (size_t at = 0; at < list.bosses.size(); ++at) {
        const Pointlist::Boss &boss = list.bosses[at];
        FUZZ_CHECK(boss.line >= 1 && qsizetype(boss.line) <= lines.upperBound());
        FUZZ_CHECK(at == 0 || list.bosses[at - 1].line < boss.line);
        FUZZ_CHECK(boss.net >= 0 && boss.node >= 0);
        FUZZ_CHECK(boss.zoneWritten == (boss.zone != Pointlist::UnknownZone));
        const QByteArray keyword = keywordOfRecord(lines.bytes(boss.line)).value_or("?");
        FUZZ_CHECK(bossFamily ? keyword == "BOSS" : isMember(keyword) || isContext(keyword));
        if (bossFamily)
            FUZZ_CHECK(boss.zoneWritten == RecordFields(lines.bytes(boss.line)).field(2).contains(':'));
    }
    qsizetype pointKeywords = 0;
    for (size_t at = 0; at < list.points.size(); ++at) {
        const Pointlist::Point &point = list.points[at];
        FUZZ_CHECK(point.boss < list.bosses.size());
        FUZZ_CHECK(point.line >= 1 && qsizetype(point.line) <= lines.upperBound());
        FUZZ_CHECK(point.number >= 0);
        FUZZ_CHECK(list.bosses[point.boss].line < point.line);
        FUZZ_CHECK(point.boss + 1 == list.bosses.size() || list.bosses[point.boss + 1].line > point.line);
        FUZZ_CHECK(at == 0 || (list.points[at - 1].line < point.line && list.points[at - 1].boss <= point.boss));
        const QByteArray keyword = keywordOfRecord(lines.bytes(point.line)).value_or("?");
        FUZZ_CHECK(bossFamily ? isMember(keyword) || keyword == "POINT" : keyword == "POINT");
        pointKeywords += keyword == "POINT" ? 1 : 0;
    }
    if (bossFamily)
        FUZZ_CHECK((list.kind == PointlistKind::Poss)
                   == (pointKeywords > 0 && 2 * pointKeywords >= qsizetype(list.points.size())));
}

// The address of a Boss record read the long way: the field without blanks around it, split at
// ":", "/" and "." (which must be followed by 0), each part a plain number.
std::optional<Pointlist::Boss> bossWritten(QByteArrayView field, qsizetype line)
{
    QByteArray address = RecordFields::trimBlanks(field).toByteArray();
    if (address.contains(' '))
        return std::nullopt;
    Pointlist::Boss boss;
    boss.line = quint32(line);
    if (const qsizetype colon = address.indexOf(':'); colon >= 0) {
        const std::optional<qint32> zone = plainNumber(address.first(colon));
        if (!zone)
            return std::nullopt;
        boss.zone = *zone;
        boss.zoneWritten = true;
        address = address.sliced(colon + 1);
    }
    const qsizetype slash = address.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    QByteArray node = address.sliced(slash + 1);
    if (const qsizetype dot = node.indexOf('.'); dot >= 0) {
        if (plainNumber(node.sliced(dot + 1)) != 0)
            return std::nullopt;
        node = node.first(dot);
    }
    const std::optional<qint32> net = plainNumber(address.first(slash));
    const std::optional<qint32> number = plainNumber(node);
    if (!net || !number)
        return std::nullopt;
    boss.net = *net;
    boss.node = *number;
    return boss;
}

// A list of the Boss family holds exactly the bosses and points its records give, each number
// read as any record's field is.
void checkBossFamily(const LineTable &lines, const Pointlist &list)
{
    if (list.kind != PointlistKind::Boss && list.kind != PointlistKind::Poss)
        return;
    size_t bosses = 0;
    size_t points = 0;
    bool inBlock = false;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const QByteArrayView line = lines.bytes(index);
        const std::optional<QByteArray> keyword = keywordOfRecord(line);
        if (!keyword)
            continue;
        const QByteArrayView field = RecordFields(line).field(2);
        if (*keyword == "BOSS") {
            const std::optional<Pointlist::Boss> boss = bossWritten(field, index);
            inBlock = boss.has_value();
            if (!boss)
                continue;
            FUZZ_CHECK(bosses < list.bosses.size());
            const Pointlist::Boss &read = list.bosses[bosses++];
            FUZZ_CHECK(read.line == boss->line && read.zone == boss->zone && read.net == boss->net
                       && read.node == boss->node && read.zoneWritten == boss->zoneWritten);
            continue;
        }
        const std::optional<qint32> number = plainNumber(field);
        if (!inBlock || !(isMember(*keyword) || *keyword == "POINT") || !number)
            continue;
        FUZZ_CHECK(points < list.points.size());
        const Pointlist::Point &read = list.points[points++];
        FUZZ_CHECK(read.line == quint32(index) && read.number == *number && read.boss == bosses - 1);
    }
    FUZZ_CHECK(bosses == list.bosses.size() && points == list.points.size());
}

// The bytes read as a nodelist's tree: every address its records give is found, the first item of
// it, whatever the order of asking; others are not.
void checkNodelistAddresses(const QByteArray &file)
{
    const NodeStore tree = buildNodeStore(std::make_shared<const LineTable>(LineTable::fromFileBytes(file)), {});
    std::map<std::tuple<qint32, qint32, qint32>, qsizetype> expected;
    qint32 zone = 0;
    qint32 net = 0;
    bool inNet = false;
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const std::optional<qint32> number = plainNumber(RecordFields(tree.record(item)).field(2));
        if (tree.recordClass(item) == RecordClass::Node) {
            if (inNet && number)
                expected.emplace(std::tuple(zone, net, *number), item);
            continue;
        }
        if (tree.recordClass(item) == RecordClass::Zone)
            zone = number.value_or(-1);
        net = number.value_or(-1);
        inNet = zone >= 0 && net >= 0;
        if (inNet)
            expected.emplace(std::tuple(zone, net, 0), item);
    }
    NodelistAddresses inOrder(tree);
    NodelistAddresses backwards(tree);
    for (auto at = expected.cbegin(); at != expected.cend(); ++at) {
        const auto &[inZone, ofNet, node] = at->first;
        FUZZ_CHECK(inOrder.find(inZone, ofNet, node) == at->second);
        if (node < 999'999'999 && !expected.count(std::tuple(inZone, ofNet, node + 1)))
            FUZZ_CHECK(inOrder.find(inZone, ofNet, node + 1) == NodeStore::NoItem);
    }
    for (auto at = expected.crbegin(); at != expected.crend(); ++at) {
        const auto &[inZone, ofNet, node] = at->first;
        FUZZ_CHECK(backwards.find(inZone, ofNet, node) == at->second);
    }
}

// Zones written stay; the file's own nets, then the default zone, give the others.
void checkZones(const LineTable &lines, const Pointlist &read, qint32 defaultZone)
{
    const NetZones nets = NetZones::fromNodelist(lines);
    Pointlist fromNets = read;
    const qsizetype left = fromNets.resolveZones(nets, std::nullopt);
    qsizetype expectedLeft = 0;
    for (size_t at = 0; at < read.bosses.size(); ++at) {
        const Pointlist::Boss &before = read.bosses[at];
        const Pointlist::Boss &after = fromNets.bosses[at];
        FUZZ_CHECK(after.zoneWritten == before.zoneWritten);
        if (before.zoneWritten)
            FUZZ_CHECK(after.zone == before.zone);
        else
            FUZZ_CHECK(after.zone == nets.zoneOf(before.net).value_or(Pointlist::UnknownZone));
        expectedLeft += after.zone == Pointlist::UnknownZone ? 1 : 0;
    }
    FUZZ_CHECK(left == expectedLeft);
    FUZZ_CHECK(fromNets.missingZoneText().isEmpty() == (left == 0));
    FUZZ_CHECK(fromNets.firstBossWithoutZone().has_value() == (left > 0));

    Pointlist withDefault = fromNets;
    FUZZ_CHECK(withDefault.resolveZones(nets, defaultZone) == 0);
    for (size_t at = 0; at < read.bosses.size(); ++at) {
        const qint32 zone = fromNets.bosses[at].zone;
        FUZZ_CHECK(withDefault.bosses[at].zone == (zone == Pointlist::UnknownZone ? defaultZone : zone));
    }
}

// The tree the load makes of the bytes, a nodelist's or a pointlist's: every item once in tree
// order, found again by its key, its details and address read.
void checkTree(const QByteArray &file, qint32 defaultZone)
{
    const LoadedTree loaded = loadTree(FileContent::fromBytes(file), StationOptions(), TextCodec::Choice::Automatic,
                                       defaultZone == 0 ? std::nullopt : std::optional<qint32>(defaultZone));
    if (!loaded.tree)
        return;
    const NodeStore &tree = *loaded.tree;
    const std::vector<qsizetype> order = tree.itemsInTreeOrder();
    FUZZ_CHECK(order.size() == size_t(tree.count()));
    NodeDetailBytes details(tree);
    for (const qsizetype item : order) {
        FUZZ_CHECK(tree.itemOfKey(tree.key(item)) == item);
        FUZZ_CHECK(tree.parent(item) == NodeStore::NoItem || tree.parent(item) < item || !tree.isInTreeOrder());
        details.of(item);
    }
}

// The bytes opened beside a small FidoNet list, after it and before it: every item once in tree
// order and found by its key, and the searches across the lists go through every item.
void checkBesideANodelist(const QByteArray &file, qint32 defaultZone)
{
    static const QByteArray nodelist = ";A FidoNet Nodelist for Friday, January 5, 2024 -- Day number 005 : 00000\r\n"
                                       "Zone,2,Europe,Paris,Zone_Two,-Unpublished-,300\r\n"
                                       "Host,240,Berlin_Net,Berlin,Host_Berlin,-Unpublished-,300\r\n"
                                       ",2188,Berlin_BBS,Berlin,Anna_Alpha,49-30-1,9600,CM\r\n";
    const std::optional<qint32> zone = defaultZone == 0 ? std::nullopt : std::optional<qint32>(defaultZone);
    for (const bool pointsFirst : {false, true}) {
        std::vector<ListToLoad> lists;
        lists.push_back(
            {FileContent::fromBytes(nodelist), TextCodec::Choice::Automatic, QStringLiteral("NODELIST"), zone});
        lists.push_back({FileContent::fromBytes(file), TextCodec::Choice::Automatic, QStringLiteral("POINTS"), zone});
        if (pointsFirst)
            std::swap(lists.front(), lists.back());
        const LoadedTree loaded = loadLists(std::move(lists), StationOptions());
        if (!loaded.tree)
            continue;
        const NodeStore &tree = *loaded.tree;
        FUZZ_CHECK(tree.listCount() == 2);
        const std::vector<qsizetype> order = tree.itemsInTreeOrder();
        FUZZ_CHECK(order.size() == size_t(tree.count()));
        std::vector<size_t> position(order.size());
        for (size_t at = 0; at < order.size(); ++at) {
            FUZZ_CHECK(tree.itemOfKey(tree.key(order[at])) == order[at]);
            position[size_t(order[at])] = at;
        }
        for (const char *query : {"2:240/2188.1@fidonet", "in:2:240/2188", "berlin", "flag:CM"}) {
            const FindAllResult found = findAll(tree, QString::fromLatin1(query));
            FUZZ_CHECK(std::is_sorted(found.items.begin(), found.items.end(),
                                      [&](qint32 a, qint32 b) { return position[size_t(a)] < position[size_t(b)]; }));
        }
        SearchSession session(&tree);
        for (int press = 0; press < 4; ++press)
            session.press(QStringLiteral("2:240/2188"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const qint32 defaultZone = input.takeByte();
    const QByteArray file = input.rest().toByteArray();

    PointlistReader reader;
    const LineTable lines = LineTable::fromContent(FileContent::fromBytes(file), TextCodec::Choice::Automatic,
                                                   [&reader](const LineTable &, qsizetype index, QByteArrayView line) {
                                                       reader.addLine(index, line);
                                                   });
    const Pointlist inThePass = reader.finish();
    const Pointlist read = readPointlist(lines);
    FUZZ_CHECK(inThePass.kind == read.kind && inThePass.refusal == read.refusal);
    FUZZ_CHECK(inThePass.bosses.size() == read.bosses.size() && inThePass.points.size() == read.points.size());

    checkKind(lines, read);
    checkBossesAndPoints(lines, read);
    checkBossFamily(lines, read);
    checkNodelistAddresses(file);
    checkZones(lines, read, defaultZone);
    checkTree(file, defaultZone);
    checkBesideANodelist(file, defaultZone);

    const NodelistInfo info = describeNodelist(lines);
    FUZZ_CHECK(info.kind == read.kind && info.kindRefusal == read.refusal);
    FUZZ_CHECK(info.bosses == qsizetype(read.bosses.size()) && info.points == qsizetype(read.points.size()));
    return 0;
}
