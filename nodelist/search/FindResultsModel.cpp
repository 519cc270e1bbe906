/*
 * Presents a list of found tree items as a table. setResults replaces the item numbers and empties
 * the cache of row texts within a model reset. When a view asks for a cell, rowTexts derives all
 * of that row's texts from the item's details and record and caches them by row. The Network
 * column and its header are offered only when the store holds several lists.
 */
#include "nodelist/search/FindResultsModel.h"

#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/entry/EntryText.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/tree/NodeDetails.h"

FindResultsModel::FindResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FindResultsModel::setResults(const NodeStore *tree, std::vector<qint32> items)
{
    beginResetModel();
    m_store = tree;
    // Without a tree, the items are dropped, so rowCount gives 0.
    m_items = tree ? std::move(items) : std::vector<qint32>();
    // Texts cached for the former results would otherwise appear at the same rows.
    m_rows.clear();
    endResetModel();
}

qsizetype FindResultsModel::itemOfRow(int row) const
{
    if (row < 0 || size_t(row) >= m_items.size())
        return NodeStore::NoItem;
    return m_items[size_t(row)];
}

int FindResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

// Network is the last column, so returning it as the count leaves that column out. With a single
// list this gives 7 columns.
int FindResultsModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The network tells lists apart only when there are several.
    return m_store && m_store->listCount() > 1 ? ColumnCount : Network;
}

QString FindResultsModel::binkpHostOf(qsizetype item) const
{
    // Only the record's services count: neither the list around it nor the reader's clock.
    const LineTable &lines = m_store->linesOf(item);
    const QByteArrayView record = m_store->record(item);
    // The host is taken from the record decoded against a local clock, and it is empty when no
    // binkp service names one.
    return firstBinkpEndpoint(decodeRecord(record, lines.encodingFor(record), LocalClock())).value_or(QString());
}

const FindResultsModel::RowTexts *FindResultsModel::rowTexts(int row) const
{
    // QCache owns the texts and may drop rows beyond its 256 entries. A returned pointer is
    // therefore used at once and not kept.
    if (RowTexts *cached = m_rows.object(row))
        return cached;
    const std::optional<NodeDetails> details = m_store ? deriveNodeDetails(*m_store, itemOfRow(row)) : std::nullopt;
    if (!details)
        return nullptr;
    auto *texts = new RowTexts;
    // The address label ends in the keyword of a zone, region, host or special node: "2:250/0  (Host)".
    const qsizetype suffix = details->address.indexOf(QStringLiteral("  ("));
    texts->texts[Address] = suffix < 0 ? details->address : details->address.first(suffix);
    if (suffix >= 0 && details->address.endsWith(u')'))
        texts->texts[Status] = details->address.sliced(suffix + 3).chopped(1);
    texts->texts[Station] = shownText(details->station);
    texts->texts[Sysop] = shownText(details->sysop);
    texts->texts[Location] = shownText(details->location);
    texts->texts[Flags] = shownText(details->flags);
    texts->texts[BinkpHost] = binkpHostOf(itemOfRow(row));
    texts->texts[Network] = m_store->networkName(m_store->listOf(itemOfRow(row)));
    m_rows.insert(row, texts);
    return texts;
}

QVariant FindResultsModel::data(const QModelIndex &index, int role) const
{
    // Guards against indexes left from before a reset, and against the hidden Network column.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // ItemRole gives the tree item for any column of the row.
    if (role == ItemRole)
        return QVariant::fromValue(itemOfRow(index.row()));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RowTexts *texts = rowTexts(index.row());
    return texts ? texts->texts[index.column()] : QString();
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles follow the order of the Column enum.
    static const char *const Titles[ColumnCount] = {
        "Address", "Station", "Sysop", "Location", "Status", "binkp Host", "Flags", "Network",
    };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QLatin1StringView(Titles[section]);
}
