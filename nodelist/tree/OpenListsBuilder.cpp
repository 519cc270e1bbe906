#include "nodelist/tree/OpenListsBuilder.h"

#include "common/Ascii.h"
#include "nodelist/lines/Address.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/NodelistAddresses.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A 2-D to 4-D address as one number: each part of an FTN address fits 16 bits.
QString notFromANodelist(const QString &what)
{
    return what + u" (not from a nodelist)"_s;
}

} // namespace

struct OpenListsBuilder::Part
{
    QString name;
    QString network;
    std::shared_ptr<const LineTable> lines;
    std::optional<NodeStore> tree; // a nodelist's
    Pointlist points;              // a pointlist's
};

// The work of finish(): the store, and what each list added to it leaves for those after it.
class OpenListsBuilder::Build
{
public:
    Build(const StationOptions &options, std::vector<Part> &parts)
        : m_parts(parts)
        , m_store(parts.front().lines, options)
    {
        // Every record at most once, and a boss with a zone and a net made for it.
        qsizetype items = qsizetype(parts.size());
        for (const Part &part : parts)
            items += part.tree ? part.tree->count()
                               : qsizetype(part.points.points.size() + 3 * part.points.bosses.size());
        m_store.reserve(items);
        claimPoints();
    }

    NodeStore finish()
    {
        // The items of the lists first, in order; then the nodelists, so that a pointlist finds
        // the bosses of its network's nodelist wherever that list stands.
        const bool several = m_parts.size() > 1;
        std::vector<qsizetype> listItems;
        for (size_t k = 0; k < m_parts.size(); ++k) {
            const qsizetype list = k == 0 ? 0 : m_store.addList(m_parts[k].lines);
            m_store.nameList(list, m_parts[k].name, m_parts[k].network);
            listItems.push_back(several ? m_store.addListItem(list, m_parts[k].name) : NodeStore::NoItem);
        }
        for (size_t k = 0; k < m_parts.size(); ++k) {
            if (m_parts[k].tree)
                addNodelist(k, qsizetype(k), listItems[k]);
        }
        for (size_t k = 0; k < m_parts.size(); ++k) {
            if (!m_parts[k].tree)
                addPointlist(k, qsizetype(k), listItems[k]);
        }
        return std::move(m_store);
    }

private:
    // Of the points several pointlists of one network give, each is kept by the list that gives
    // the fewest points.
    void claimPoints()
    {
        // A network with one pointlist has nothing to share: every point of it is kept.
        QHash<QString, int> pointlistsOfNetwork;
        for (const Part &part : m_parts) {
            if (!part.tree)
                ++pointlistsOfNetwork[NetworkName::key(part.network)];
        }
        std::vector<size_t> order(m_parts.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return m_parts[a].points.points.size() < m_parts[b].points.points.size();
        });
        m_kept.resize(m_parts.size());
        QHash<QString, QSet<NodeAddress>> claimed; // by network
        for (const size_t k : order) {
            const Pointlist &points = m_parts[k].points;
            std::vector<bool> &kept = m_kept[k];
            // Left empty: every point kept.
            if (pointlistsOfNetwork.value(NetworkName::key(m_parts[k].network)) < 2)
                continue;
            QSet<NodeAddress> &taken = claimed[NetworkName::key(m_parts[k].network)];
            kept.reserve(points.points.size());
            for (const Pointlist::Point &point : points.points) {
                const Pointlist::Boss &boss = points.bosses[point.boss];
                const NodeAddress address{boss.zone, boss.net, boss.node, point.number};
                kept.push_back(!taken.contains(address));
                taken.insert(address);
            }
        }
    }

    // Appends the items of a nodelist's own tree; the first nodelist of a network with a pointlist
    // gives that network's bosses.
    void addNodelist(size_t k, qsizetype list, qsizetype listItem)
    {
        const NodeStore &tree = *m_parts[k].tree;
        const qsizetype first = m_store.appendTree(listItem, list, tree);
        if (first == NodeStore::NoItem)
            return;
        const QString network = NetworkName::key(m_parts[k].network);
        const bool hasPointlist = std::any_of(m_parts.cbegin(), m_parts.cend(), [&network](const Part &part) {
            return !part.tree && NetworkName::key(part.network) == network;
        });
        if (hasPointlist && !m_bossesOfNetworks.contains(network))
            m_bossesOfNetworks.emplace(network, Bosses{std::make_unique<NodelistAddresses>(tree), first});
    }

    void addPointlist(size_t k, qsizetype list, qsizetype listItem)
    {
        const Part &part = m_parts[k];
        const auto bosses = m_bossesOfNetworks.find(NetworkName::key(part.network));
        NodelistAddresses *nodes = bosses != m_bossesOfNetworks.end() ? bosses->second.addresses.get() : nullptr;
        const std::vector<bool> &kept = m_kept[k];
        const auto isKept = [&kept](size_t point) { return kept.empty() || kept[point]; };
        const std::vector<Pointlist::Point> &points = part.points.points;
        // The points go to the store together, but for those before a boss made for them: the
        // items of a list are added in line order.
        std::vector<NodeStore::PointItem> pending;
        pending.reserve(points.size());
        size_t point = 0;
        for (quint32 b = 0; b < part.points.bosses.size(); ++b) {
            const Pointlist::Boss &boss = part.points.bosses[b];
            const size_t firstPoint = point;
            bool anyKept = false;
            for (; point < points.size() && points[point].boss == b; ++point)
                anyKept = anyKept || isKept(point);
            if (!anyKept)
                continue;
            qsizetype bossItem = nodes ? nodes->find(boss.zone, boss.net, boss.node) : NodeStore::NoItem;
            if (bossItem != NodeStore::NoItem) {
                bossItem += bosses->second.firstItem;
            } else {
                m_store.addPoints(list, pending);
                pending.clear();
                bossItem = madeBoss(k, list, listItem, boss);
                if (bossItem == NodeStore::NoItem)
                    continue; // no place for its points; those of the bosses after it still go in
            }
            for (size_t each = firstPoint; each < point; ++each) {
                if (isKept(each))
                    pending.push_back({qint32(bossItem), points[each].line});
            }
        }
        m_store.addPoints(list, pending);
    }

    // The item of a boss no nodelist gives, under the zone and net made for it. A Point-format
    // list's zone, region or host record that points follow is itself the zone or net item.
    qsizetype madeBoss(size_t k, qsizetype list, qsizetype listItem, const Pointlist::Boss &boss)
    {
        const LineTable &lines = *m_parts[k].lines;
        const QByteArrayView bossRecord = lines.bytes(boss.line);
        const std::optional<RecordClass> recordClass = classifyRecord(bossRecord, lines);
        const bool isRecord = !isBossRecord(bossRecord);
        const bool isCoordinator = isRecord && recordClass && *recordClass != RecordClass::Node;

        const QString zone = boss.zone == Pointlist::UnknownZone ? u"?"_s : QString::number(boss.zone);
        const QString zoneKey = NodeStore::placeKey(list, zone);
        if (isCoordinator && *recordClass == RecordClass::Zone)
            return placeItem(zoneKey, [&] { return m_store.addToList(listItem, list, boss.line, RecordClass::Zone); });
        const qsizetype zoneItem = placeItem(zoneKey, [&] {
            return m_store.addMade(listItem, list, 0, RecordClass::Zone, notFromANodelist(u"Zone "_s + zone), zoneKey);
        });
        const QString netKey = zoneKey + u':' + QString::number(boss.net);
        if (isCoordinator && !m_places.contains(netKey))
            return placeItem(netKey, [&] { return m_store.addToList(zoneItem, list, boss.line, *recordClass); });
        const qsizetype netItem = placeItem(netKey, [&] {
            return m_store.addMade(zoneItem, list, 0, RecordClass::Host,
                                   notFromANodelist(u"Host "_s + QString::number(boss.net)), netKey);
        });
        if (isRecord)
            return m_store.addToList(netItem, list, boss.line, RecordClass::Node);
        return m_store.addMade(netItem, list, boss.line, RecordClass::Node,
                               notFromANodelist(QString::number(boss.node)), NodeStore::recordKey(list, boss.line));
    }

    // The zone or net item of a list keyed `key`, made by `make` the first time it is asked for.
    template <typename Make>
    qsizetype placeItem(const QString &key, Make make)
    {
        auto found = m_places.find(key);
        if (found == m_places.end())
            found = m_places.insert(key, make());
        return *found;
    }

    std::vector<Part> &m_parts;
    NodeStore m_store;
    // The nodes of the nodelist that gives a network's bosses, and where its items start.
    struct Bosses
    {
        std::unique_ptr<NodelistAddresses> addresses;
        qsizetype firstItem = 0;
    };

    std::vector<std::vector<bool>> m_kept;        // of each list, whether each point is shown; empty: all
    std::map<QString, Bosses> m_bossesOfNetworks; // by NetworkName::key
    QHash<QString, qsizetype> m_places;           // the zone and net items made, by key
};

OpenListsBuilder::OpenListsBuilder(const StationOptions &options)
    : m_options(options)
{
}

OpenListsBuilder::~OpenListsBuilder() = default;

void OpenListsBuilder::addNodelist(NodeStore tree, const QString &name, const QString &network)
{
    std::shared_ptr<const LineTable> lines = tree.sharedLines();
    m_parts.push_back({name, network, std::move(lines), std::move(tree), {}});
}

void OpenListsBuilder::addPointlist(std::shared_ptr<const LineTable> lines, Pointlist points, const QString &name,
                                    const QString &network)
{
    m_parts.push_back({name, network, std::move(lines), std::nullopt, std::move(points)});
}

NodeStore OpenListsBuilder::finish()
{
    std::vector<Part> parts = std::exchange(m_parts, {});
    if (parts.empty())
        return NodeStore();
    if (parts.size() == 1 && parts.front().tree)
        return std::move(*parts.front().tree);
    return Build(m_options, parts).finish();
}
