/*
 * Serves a list of probe results to a table view, one row per result and one column per Column
 * value. setResults replaces the whole list inside a model reset, so views read every row again.
 * cellText makes each cell's display and tooltip text, and data adds, under SortRole, a key that
 * orders addresses and times by value rather than as text.
 */
#include "ui/ProbeResultsModel.h"

#include "nodelist/lines/Address.h"

using namespace Qt::StringLiterals;

namespace {

// Column headings, indexed by Column; the Addressed column's heading is M_ADR.
const char *const Titles[ProbeResultsModel::ColumnCount] = {"Address",   "Family",    "Endpoint", "Result",
                                                            "Connect",   "M_ADR",     "System",   "Sysop",
                                                            "Addresses", "Agreement", "Tested"};

// An absent time gives an empty cell, not 0 ms.
QString msText(std::optional<qint64> ms)
{
    return ms ? u"%1 ms"_s.arg(*ms) : QString();
}

// An address sorts by its numbers: 2:5020/9 before 2:5020/10.
QString addressSortKey(const QString &address)
{
    const std::optional<NodeAddress> read = NodeAddress::fromText(address);
    if (!read)
        return address;
    // Each number is offset by 0x40000000 and zero-padded to eleven digits, so comparing keys as
    // text compares the numbers: for 2:5020/9 and 2:5020/10 the node parts become 01073741833 and
    // 01073741834. An address that cannot be read sorts by its own text.
    return QString::asprintf("%011d:%011d/%011d.%011d", read->zone + 0x40000000, read->net + 0x40000000,
                             read->node + 0x40000000, read->point + 0x40000000);
}

} // namespace

ProbeResultsModel::ProbeResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ProbeResultsModel::setResults(std::vector<ProbeResult> results)
{
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

int ProbeResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

int ProbeResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ProbeResultsModel::cellText(const ProbeResult &result, int column)
{
    switch (Column(column)) {
    case Address:
        return result.address;
    case Family:
        return familyName(result.family);
    case Endpoint:
        return result.endpoint();
    case Result:
        return result.resultText();
    case Connect:
        return msText(result.connectMs);
    case Addressed:
        return msText(result.addressesMs);
    case System:
        return result.remote.system.value_or(QString());
    case Sysop:
        return result.remote.sysop.value_or(QString());
    case Addresses:
        return result.remote.addresses.value_or(QStringList()).join(u' ');
    case Agreement:
        return result.agreementText();
    case Tested:
        // Shown in the user's local time, to the second.
        return result.testedAt.toLocalTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    return {};
}

QVariant ProbeResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProbeResult &result = m_results[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(result, index.column());
    if (role != SortRole)
        return {};
    switch (Column(index.column())) {
    case Address:
        return addressSortKey(result.address);
    case Connect:
        // A time that was not measured sorts as -1, before every measured time in ascending order.
        return result.connectMs.value_or(-1);
    case Addressed:
        return result.addressesMs.value_or(-1);
    case Tested:
        return result.testedAt;
    default:
        // Other columns sort by their shown text, case-folded so that letter case does not change
        // the order.
        return cellText(result, index.column()).toCaseFolded();
    }
}

QVariant ProbeResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(Titles[section]);
}
