#pragma once

#include "nodelist/lines/Address.h"
#include "nodelist/lines/LineTable.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <map>
#include <utility>

// Counting a list: how many records of each kind a nodelist holds, how many in each zone, region
// and net, and how many carry the flags that tell how the network is reached (a crash-mail node,
// one on the internet, a binkp or telnet one, one that takes no IPv4 calls, one with a phone to
// dial). The history counts every list it imports, so the counter rides the pass that splits the
// list into lines (ListCounter::addLine as LineTable::fromContent's onLine), where the lines are
// still in the cache, rather than a pass of its own: about 100 ns a record for everything, a sixth
// of that for the structure alone, which the history takes there; how a week's records are reached
// it takes from the week before and the records that changed (reachOf, addReach; bench/README.md).
//
// The counts agree with what the program says of the list elsewhere:
// - records and the kinds (zones to down) are those of List Information and `vmr info`: a record
//   is a line that, without blanks at both ends, is not empty and does not begin with ";"; its
//   kind is its keyword, whatever its case ("nodes" are the records without one). A record of any
//   other keyword (Point, Boss, a damaged line) is counted in `records` and in no kind.
// - every other count is over the records that make items of the tree (the keywords Zone, Region,
//   Host, Hub, Pvt, Hold, Down and none), as Find All sees them: a flag counts as `flag:NAME`
//   finds it, in any case, alone or with a value ("IBN" and "IBN:24555").
// - a zone's count is its Zone line and every record after it up to the next Zone line; a
//   region's, its Region line and every record up to the next Region or Zone line (its hosts and
//   their nodes included), as `vmr find --all FILE in:ZONE:REGION` finds them. A net's count is
//   its coordinator's line and the nodes listed straight after it: a Host's nodes, and the
//   region's or zone's own nodes for the net a Region or Zone line stands for; that is, the records
//   whose address has that zone and net. Records before the first Zone line stand in no zone (the
//   tree gives them zone 0 in their addresses) and in the nets of their coordinators in zone 0.
//   Zones, regions and nets are keyed by the number of their coordinator's line, read as the
//   tree's addresses read it.

// The counts of a list, in the order they are written out.
enum class ListCount : quint8 {
    Records,
    Zones,
    Regions,
    Hosts,
    Hubs,
    Nodes,
    Pvt,
    Hold,
    Down,
    Cm,       // the flag CM
    Internet, // any of IBN, IFC, ITN, IVM, IFT, IEM, ITX, IUC, IMI, ISE, EVY and EMA
    Binkp,    // IBN
    Telnet,   // ITN
    Ino4,     // INO4
    Pstn,     // a phone to dial: see isDialablePhone
};
inline constexpr size_t ListCountKinds = size_t(ListCount::Pstn) + 1;

// The name a count is written under: "records", "zones", ... "ino4", "pstn".
const char *listCountName(ListCount count);

// The coordinators' addresses (node 0) in the order of their numbers.
struct AddressOrder
{
    bool operator()(const NodeAddress &a, const NodeAddress &b) const;
};

struct ListCounts
{
    std::array<qsizetype, ListCountKinds> totals{};
    std::map<qint32, qsizetype> zones;                      // by zone number
    std::map<NodeAddress, qsizetype, AddressOrder> regions; // by the Region line's address, Z:R/0
    std::map<NodeAddress, qsizetype, AddressOrder> nets;    // by the coordinator's address, Z:N/0

    qsizetype operator[](ListCount count) const { return totals[size_t(count)]; }

    friend bool operator==(const ListCounts &, const ListCounts &) = default;
};

// How a record is reached, as bits of the counts from Cm to Pstn (bit k for ListCount(Cm + k)): what
// the record adds to those counts.
using ReachBits = quint8;

// Counts a list's lines one at a time, in order from line 1.
class ListCounter
{
public:
    enum class Scope {
        Everything,
        // Everything but how records are reached (Cm to Pstn, left at 0): what the history counts
        // of every list in the pass that splits it, at a few nanoseconds a line, since it reads the
        // fields of no node. How the records are reached it takes from the week before and the
        // records that changed (addReach).
        Structure,
    };

    explicit ListCounter(Scope scope = Scope::Everything)
        : m_scope(scope)
    {
    }

    // Counts line `index` of `lines` (its bytes `line`). Fits LineTable::fromContent's onLine.
    void addLine(const LineTable &lines, qsizetype index, QByteArrayView line);
    void operator()(const LineTable &lines, qsizetype index, QByteArrayView line) { addLine(lines, index, line); }

    const ListCounts &counts() const { return m_counts; }
    // The counts, taken out: the counter is done with.
    ListCounts takeCounts() { return std::move(m_counts); }

private:
    void enterZone(qint32 zone);
    void enterRegion(qint32 region);
    void enterNet(qint32 net);
    ListCounts m_counts;
    Scope m_scope;
    qint32 m_zone = 0;
    qsizetype *m_zoneCount = nullptr;   // nothing before the first Zone line
    qsizetype *m_regionCount = nullptr; // nothing outside a region
    qsizetype *m_netCount = nullptr;    // nothing before the first coordinator
};

// The counts of every line of a list read before.
ListCounts countList(const LineTable &lines);

// What the record on `line` of `lines` adds to the counts of how records are reached: 0 for a line
// that makes no item of the tree (a comment, a Point line, another keyword).
ReachBits reachOf(QByteArrayView line, const LineTable &lines);
// The kind a record is counted as (Zones to Down); Records for a record of no kind, such as a Point.
ListCount kindOf(QByteArrayView record);
// The number a zone or net whose coordinator's number field reads as `part` is counted under, as
// the counter reads the coordinator's line.
qint32 countedNumber(const ListAddress::Part &part);

// Adds `reach`, a record's, to `counts` (`sign` 1), or takes it away (-1).
void addReach(ListCounts &counts, ReachBits reach, int sign);
// Sets the counts of how records are reached to those of every line of `lines`.
void countReach(ListCounts &counts, const LineTable &lines);

// How many records of the tree's keywords have a flag named `name`, as SoughtFlag (Find All's
// `flag:NAME`) finds it. 0 for an empty name.
qsizetype countFlag(const LineTable &lines, QStringView name);

// Whether a phone field (field 6, without its blanks) is a phone to dial: a dial-up number as the
// Entry pane reads it (PhoneKind::Number): digits and hyphens, a digit first, not zeros alone
// ("000-0-0-0": no dial-up line) and not "000-" followed by an IPv4 address written with hyphens
// ("000-192-0-2-7", a node reached over the internet alone). "-Unpublished-" and other texts, such
// as "1-555-CALL", are none.
bool isDialablePhone(QByteArrayView phone);
