/*
 * Builds repeatable synthetic nodelists, pointlists and week-after lists with their NODEDIFFs. A
 * seeded Random feeds Writer, which appends CRLF-ended records with invented names, places,
 * phones, speeds and flags, so the same seed and sizes give the same bytes. Each list is written
 * with a header holding a zero CRC, then its records and a final 0x1A, and stateCrc then patches
 * the real CRC into the header. nextWeek walks an old list, gives each node record a fate chosen
 * by its caller, and writes the new list and the DiffWriter commands side by side. generateSeries
 * chains such weeks from one base list.
 */
#include "testdata/NodelistGenerator.h"

#include <QDate>
#include <QList>
#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next()
    {
        // The state moves by a fixed step on each call and the result is mixed from it, so each
        // seed yields one fixed sequence.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // bound must be above zero, since taking % by zero is undefined.
    int below(int bound) { return int(next() % quint64(bound)); }
    // below(100) gives 0..99, so chance(30) is true for draws 0..29, that is 30 in 100 on average.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T &pick(const std::array<T, N> &items)
    {
        // An index from 0 to N-1; N must fit in an int.
        return items[size_t(below(int(N)))];
    }

private:
    quint64 m_state;
};

constexpr std::array<const char *, 24> Adjectives = {"Amber",   "Azure",  "Basalt", "Brass",  "Cedar",  "Cinder",
                                                     "Cobalt",  "Copper", "Dusty",  "Ember",  "Falcon", "Frost",
                                                     "Granite", "Hidden", "Iron",   "Jade",   "Lunar",  "Maple",
                                                     "Misty",   "Opal",   "Quiet",  "Silent", "Storm",  "Windy"};
constexpr std::array<const char *, 24> Nouns = {"Anchor", "Attic",   "Badger", "Beacon", "Bridge",  "Cabin",
                                                "Canyon", "Castle",  "Cove",   "Dragon", "Falls",   "Forge",
                                                "Garden", "Haven",   "Heron",  "Lagoon", "Lantern", "Meadow",
                                                "Modem",  "Outpost", "Raven",  "Ridge",  "Tower",   "Vault"};
constexpr std::array<const char *, 4> Suffixes = {"BBS", "Online", "Board", "Link"};
constexpr std::array<const char *, 16> FirstNames = {"Alder", "Brisa", "Calla", "Dario", "Edric", "Fenna",
                                                     "Hale",  "Ilsa",  "Jarek", "Leora", "Maren", "Nerys",
                                                     "Orrin", "Quill", "Soren", "Tamsin"};
constexpr std::array<const char *, 16> LastNames = {"Ashby",  "Bellow", "Carrow", "Dunmore", "Fairn",  "Glenn",
                                                    "Hartig", "Kestow", "Larkin", "Marchet", "Nettle", "Oaken",
                                                    "Pembro", "Ravens", "Saltem", "Wrenby"};
constexpr std::array<const char *, 12> Towns = {"Ashbridge", "Bellbrook", "Coldford", "Deepdale",
                                                "Elmfield",  "Glenham",   "Highport", "Lakeside",
                                                "Millvale",  "Oakwood",   "Redstead", "Stoneton"};
constexpr std::array<const char *, 8> States = {"ON", "QC", "TX", "WA", "DE", "NL", "SE", "NSW"};
constexpr std::array<const char *, 6> Speeds = {"300", "2400", "9600", "14400", "33600", "300"};
constexpr std::array<const char *, 6> FlagSets = {"CM,XA,V34,V42b", "CM,IBN,INA:node.example.org",
                                                  "XW,V34",         "CM,XX,V34,V42b,IBN,INA:bbs.example.net,U,ENC",
                                                  "MO,V32b",        "CM,IBN,IFC,INA:fido.example"};

class Writer
{
public:
    Writer(QByteArray &out, Random &random)
        : m_out(out)
        , m_random(random)
    {
    }

    void comment(const char *text)
    {
        m_out += text;
        m_out += "\r\n";
    }

    // Writes one line with keyword, number, system name, town_state, sysop, phone, speed and
    // flags. Every field draws from the shared Random, so adding, dropping or reordering a draw
    // changes every later byte of the output.
    void record(const char *keyword, int number, bool isolated = false)
    {
        m_out += keyword;
        m_out += ',';
        m_out += QByteArray::number(number);
        m_out += ',';
        m_out += m_random.pick(Adjectives);
        m_out += '_';
        m_out += m_random.pick(Nouns);
        if (m_random.chance(60)) {
            m_out += '_';
            m_out += m_random.pick(Suffixes);
        }
        m_out += ',';
        m_out += m_random.pick(Towns);
        m_out += '_';
        m_out += m_random.pick(States);
        m_out += ',';
        m_out += m_random.pick(FirstNames);
        m_out += '_';
        m_out += m_random.pick(LastNames);
        m_out += ',';
        // isolated is tested first, so an isolated record consumes no chance() draw.
        if (isolated || m_random.chance(30)) {
            m_out += "-Unpublished-,300,";
        } else {
            m_out += "1-";
            // The area code is 200..999 and the last two digits are 10..99.
            m_out += QByteArray::number(200 + m_random.below(800));
            m_out += "-555-01";
            m_out += QByteArray::number(10 + m_random.below(90));
            m_out += ',';
            m_out += m_random.pick(Speeds);
            m_out += ',';
        }
        m_out += m_random.pick(FlagSets);
        m_out += "\r\n";
    }

private:
    QByteArray &m_out;
    Random &m_random;
};

const char *nodeKeyword(Random &random)
{
    // One roll decides the keyword: 0..7 gives Pvt, 8..10 gives Down, 11 gives Hold, and 12..99
    // gives an ordinary node with an empty keyword. That is 8, 3, 1 and 88 in 100.
    const int roll = random.below(100);
    if (roll < 8)
        return "Pvt";
    if (roll < 11)
        return "Down";
    if (roll < 12)
        return "Hold";
    return "";
}

// The nodelist CRC: CRC-16 with polynomial 0x1021, start value 0, most significant bit first.
quint16 nodelistCrc(QByteArrayView bytes)
{
    // The table holds each byte's CRC after eight shift steps and is built once, on first use. The
    // loop below then folds in one byte per step.
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> crcs{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
            crcs[i] = quint16(crc);
        }
        return crcs;
    }();
    quint16 crc = 0;
    for (const char byte : bytes)
        crc = quint16((crc << 8) ^ table[(crc >> 8) ^ static_cast<unsigned char>(byte)]);
    return crc;
}

// This format is used both to write and to parse header dates, always with the C locale, so day
// and month names are English whatever the system locale.
const QString HeaderDateFormat = QStringLiteral("dddd, MMMM d, yyyy");

QByteArray headerLine(QDate date, quint16 crc)
{
    // For example, 12 January 1990 with CRC 345 ends in "Friday, January 12, 1990 -- Day number
    // 012 : 00345". The padding to five digits keeps the header the same length whatever the CRC
    // is.
    return ";A Synthetic Nodelist for " + QLocale::c().toString(date, HeaderDateFormat).toLatin1() + " -- Day number "
        + QByteArray::number(date.dayOfYear()).rightJustified(3, '0') + " : "
        + QByteArray::number(crc).rightJustified(5, '0');
}

// Puts the CRC of everything after the header's line end, less the final 0x1A, into the header's
// last five characters.
void stateCrc(QByteArray &list)
{
    const qsizetype headerEnd = list.indexOf("\r\n");
    // A list with no final 0x1A is covered to its very end.
    const qsizetype end = list.endsWith('\x1A') ? list.size() - 1 : list.size();
    const QByteArray crc = QByteArray::number(
        nodelistCrc(QByteArrayView(list).sliced(headerEnd + 2, end - headerEnd - 2)));
    // The header's last five characters are overwritten in place, so the header must already end
    // in a five-character field such as "00000".
    list.replace(headerEnd - 5, 5, crc.rightJustified(5, '0'));
}

// Writes a NODEDIFF's commands, each count at most 32767, with the lines an add command adds.
class DiffWriter
{
public:
    explicit DiffWriter(QByteArray &out)
        : m_out(out)
    {
    }

    void copy(qsizetype lines) { command('C', lines); }
    void remove(qsizetype lines) { command('D', lines); }
    // Lines added one after another share a single A command until it holds 32767 lines. Any other
    // command in between, or a full A, makes the next add start a fresh A.
    void add(const QByteArray &line)
    {
        if (m_letter != 'A' || m_count == MaxCount)
            command('A', 0);
        ++m_count;
        m_added += line;
        m_added += "\r\n";
    }
    void finish() { flush(); }

private:
    static constexpr qsizetype MaxCount = 32767;

    // Changing letter, or starting an A, first flushes the pending command. Runs of C or D merge
    // with the one before, so copy(1) three times writes one "C3". Counts above 32767 are written
    // out in full 32767 chunks, and the remainder stays pending.
    void command(char letter, qsizetype lines)
    {
        if (letter != m_letter || letter == 'A')
            flush();
        m_letter = letter;
        m_count += lines;
        while (m_count > MaxCount) {
            m_out += m_letter + QByteArray::number(MaxCount) + "\r\n";
            m_count -= MaxCount;
        }
    }
    void flush()
    {
        // A zero count writes nothing, so flushing when no command is pending, as at the start,
        // leaves the output as it was.
        if (m_count > 0)
            m_out += m_letter + QByteArray::number(m_count) + "\r\n" + m_added;
        m_letter = 0;
        m_count = 0;
        m_added.clear();
    }

    QByteArray &m_out;
    char m_letter = 0;
    qsizetype m_count = 0;
    QByteArray m_added;
};

bool isNodeRecord(const QByteArray &line)
{
    // The test is case-sensitive. Zone, Region and Host lines, comments and the header do not
    // count as node records.
    return line.startsWith(',') || line.startsWith("Pvt,") || line.startsWith("Hold,") || line.startsWith("Down,")
        || line.startsWith("Hub,");
}

} // namespace

QByteArray generateNodelist(int records, quint64 seed)
{
    Random random(seed);
    QByteArray out;
    out.reserve(qsizetype(records) * 90 + 1024);
    Writer writer(out, random);
    // The header date is fixed, and nextWeek parses it back. Its "00000" is the field that
    // stateCrc overwrites.
    writer.comment(";A Synthetic Nodelist for Friday, January 12, 1990 -- Day number 012 : 00000");
    writer.comment(";A");
    writer.comment(";A Every name, place and number in this file is invented.");
    writer.comment(";S Test data only.");

    int written = 0;
    int zone = 0;
    // Lists under 1000 records get one zone and larger lists six. perZone is each zone's share
    // plus one, so zones times perZone always covers records. For example, 6000 records gives 1001
    // per zone, and the sixth zone takes the 995 that are left.
    const int zones = records < 1000 ? 1 : 6;
    const int perZone = records / zones + 1;
    while (written < records) {
        ++zone;
        writer.comment(";S");
        writer.record("Zone", zone, true);
        ++written;
        const int zoneEnd = std::min(records, written + perZone);
        // Up to three nodes go directly under the zone, stopping early if the zone's share runs
        // out.
        for (int n = 1; n <= 3 && written < zoneEnd; ++n, ++written)
            writer.record("", n);
        // Region numbers start at zone*10 and net numbers at zone*100+1, and both keep counting
        // through the zone. Zone 1 has regions 10, 11, ... and nets 101, 102, ...
        int region = zone * 10 - 1;
        int net = zone * 100;
        while (written < zoneEnd) {
            writer.record("Region", ++region);
            ++written;
            for (int n = 1; n <= 2 && written < zoneEnd; ++n, ++written)
                writer.record("", n);
            // Each region gets 5..24 hosts and each host 5..124 nodes, all cut short at zoneEnd.
            const int hosts = 5 + random.below(20);
            for (int h = 0; h < hosts && written < zoneEnd; ++h) {
                writer.comment(";");
                writer.record("Host", ++net);
                ++written;
                const int nodes = 5 + random.below(120);
                for (int n = 1; n <= nodes && written < zoneEnd; ++n, ++written) {
                    // Nodes 1, 26, 51 and so on are Hubs numbered n*10. The other nodes are
                    // numbered n*10 plus 0..8, so node numbers never repeat within a net.
                    if (n % 25 == 1)
                        writer.record("Hub", n * 10);
                    else
                        writer.record(nodeKeyword(random), n * 10 + random.below(9));
                }
            }
        }
    }
    // The 0x1A goes in before stateCrc, which leaves it out of the CRC.
    out += '\x1A';
    stateCrc(out);
    return out;
}

namespace {

// A node of a nodelist that points may stand under.
struct BossNode
{
    int zone;
    int net;
    int node;
};

std::vector<BossNode> nodesOf(const QByteArray &nodelist)
{
    std::vector<BossNode> nodes;
    int zone = 0;
    int net = 0;
    for (const QByteArray &line : nodelist.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (line.startsWith(';') || fields.size() < 2)
            continue;
        const QByteArray keyword = fields[0].trimmed().toLower();
        const int number = fields[1].trimmed().toInt();
        // A zone line also sets net to the zone number, so nodes listed straight under zone 2
        // become 2:2/n.
        if (keyword == "zone")
            zone = net = number;
        else if (keyword == "region" || keyword == "host")
            net = number;
        else if (keyword.isEmpty() || keyword == "hub" || keyword == "pvt" || keyword == "hold" || keyword == "down")
            nodes.push_back({zone, net, number});
    }
    return nodes;
}

QByteArray addressOf(const BossNode &boss)
{
    return QByteArray::number(boss.zone) + ':' + QByteArray::number(boss.net) + '/' + QByteArray::number(boss.node);
}

} // namespace

QByteArray generatePointlist(const QByteArray &nodelist, int points, PointlistKind format, quint64 seed)
{
    Random random(seed);
    QByteArray out;
    out.reserve(qsizetype(points) * 95 + 1024);
    Writer writer(out, random);
    writer.comment(";A Synthetic Pointlist for Friday, January 12, 1990 -- Day number 012 : 00000");
    writer.comment(";A Every name, place and number in this file is invented.");
    const std::vector<BossNode> nodes = nodesOf(nodelist);
    // mean is the points per node, at least 1. Each node draws 1..2*mean points, which averages
    // mean + 0.5, so the points usually run out before the nodes do. For example, 1000 points over
    // 300 nodes gives mean 3 and draws of 1..6. A list with no nodes gets only its header and end
    // mark.
    const int mean = std::max(1, int(points / qsizetype(std::max<size_t>(1, nodes.size()))));
    int written = 0;
    // -1 matches no generated zone or net, so in the Point format the first boss always brings a
    // Zone and a Host line.
    BossNode last{-1, -1, -1};
    for (const BossNode &boss : nodes) {
        if (written >= points)
            break;
        // count is capped at the points still to write, so the total never exceeds points.
        const int count = std::min(points - written, 1 + random.below(2 * mean));
        // The Point format repeats Zone and Host lines only when the boss's zone or net differs
        // from the last boss. The other formats write a "Boss,z:n/f" line before each boss's
        // points instead.
        if (format == PointlistKind::Point) {
            if (boss.zone != last.zone)
                writer.record("Zone", boss.zone);
            if (boss.net != last.net || boss.zone != last.zone)
                writer.record("Host", boss.net);
            writer.record("", boss.node);
        } else {
            writer.comment(("Boss," + addressOf(boss)).constData());
        }
        for (int point = 1; point <= count; ++point)
            writer.record(format == PointlistKind::Boss || format == PointlistKind::Nodelist ? "" : "Point", point);
        written += count;
        last = boss;
    }
    out += '\x1A';
    stateCrc(out);
    return out;
}

namespace {

// What becomes of a record line in the week after.
enum class Fate { Kept, Edited, Removed, FollowedByNew };

// The list a week after `list` and its NODEDIFF, each node record's fate decided by `fateOf`
// (called once for each node record, in list order); `random` also makes the new nodes.
template <typename FateOf>
GeneratedWeek nextWeek(const QByteArray &list, Random &random, FateOf &&fateOf)
{
    // Lines are split on LF and a trailing CR is dropped, so CRLF and LF input give the same
    // lines. Then one final 0x1A line, or the empty piece after the last LF, is removed.
    QList<QByteArray> lines = list.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && (lines.constLast() == "\x1A" || lines.constLast().isEmpty()))
        lines.removeLast();
    const QByteArray oldHeader = lines.value(0);
    const qsizetype forAt = oldHeader.indexOf(" for ");
    const qsizetype dashes = oldHeader.indexOf(" -- ");
    // The date between " for " and " -- " in the old header is read. A header that does not parse
    // falls back to 12 January 1990, and either way the new list is dated seven days later.
    QDate date = QLocale::c().toDate(QString::fromLatin1(oldHeader.mid(forAt + 5, dashes - forAt - 5)),
                                     HeaderDateFormat);
    if (!date.isValid())
        date = QDate(1990, 1, 12);
    date = date.addDays(7);

    GeneratedWeek week;
    QByteArray &out = week.list;
    out.reserve(list.size() + list.size() / 50 + 1024);
    // The new header starts with CRC 0, and stateCrc fixes it once the list is complete.
    out += headerLine(date, 0) + "\r\n";
    week.diff = oldHeader + "\r\n";
    DiffWriter diff(week.diff);
    // The diff opens with the old header line, then D1 to drop that line, then an A1 whose one
    // line becomes the new header.
    diff.remove(1);
    diff.add(QByteArray()); // the header, filled in below

    QByteArray scratch;
    Writer writer(scratch, random);
    qsizetype nodeRecord = 0;
    // Index 0, the header, is skipped. nodeRecord counts only node records, so fateOf is called
    // with 0, 1, 2, ... in list order.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray &line = lines.at(index);
        const Fate fate = isNodeRecord(line) ? fateOf(nodeRecord++) : Fate::Kept;
        switch (fate) {
        case Fate::Kept:
            out += line + "\r\n";
            diff.copy(1);
            break;
        case Fate::Edited: {
            // The flags, after the seventh comma, change.
            qsizetype flags = -1;
            // Seven indexOf steps land on the comma after the speed field, so everything from the
            // flags onward is replaced.
            for (int comma = 0; comma < 7; ++comma)
                flags = line.indexOf(',', flags + 1);
            QByteArray edited = line.left(flags) + ",CM,IBN,INA:changed.example.org";
            // A record that already ends in exactly these flags gets ",MO" as well, so every
            // Edited record really changes.
            if (edited == line)
                edited += ",MO";
            out += edited + "\r\n";
            // An edit is a delete of the old line followed by an add of the new one.
            diff.remove(1);
            diff.add(edited);
            break;
        }
        // A removed record is left out of the new list and only deleted in the diff.
        case Fate::Removed:
            diff.remove(1);
            break;
        case Fate::FollowedByNew:
            scratch.clear();
            // New nodes are numbered 9000..9999. Writer appends to scratch, and its CRLF is
            // chopped so the same bytes go to both the list and the diff.
            writer.record("", 9000 + random.below(1000));
            scratch.chop(2);
            // The old line stays and the new node follows it, so the diff copies one line and then
            // adds one.
            out += line + "\r\n" + scratch + "\r\n";
            diff.copy(1);
            diff.add(scratch);
            break;
        }
    }
    // finish() writes the last pending command. stateCrc runs after the 0x1A goes in, so the
    // header CRC is final before the header is copied into the diff.
    diff.finish();
    out += '\x1A';
    stateCrc(out);
    // The header in the diff is the new list's.
    const QByteArray newHeader = out.left(out.indexOf("\r\n"));
    // The first match is the D1, the A1 and the empty added line written right after the old
    // header. at + 8 falls just past "D1\r\nA1\r\n", so the new header becomes that added line.
    const QByteArray placeholder = "D1\r\nA1\r\n\r\n";
    const qsizetype at = week.diff.indexOf(placeholder);
    week.diff.insert(at + 8, newHeader);
    return week;
}

qsizetype countNodeRecords(const QByteArray &list)
{
    qsizetype count = 0;
    // This uses the same isNodeRecord test as nextWeek, so the count equals the number of fateOf
    // calls and sizes the fates vector to match.
    for (qsizetype start = 0; start < list.size();) {
        qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            end = list.size();
        if (isNodeRecord(list.mid(start, end - start)))
            ++count;
        start = end + 1;
    }
    return count;
}

// The file name of a week's list in a form: "NODELIST.012", "NODEDIFF.012", "NODELIST.Z12".
QString weekFileName(const char *base, int day, bool packed)
{
    const QString digits = QString::number(day).rightJustified(3, u'0');
    // A packed name keeps the last two digits after Z: day 12 gives "NODELIST.Z12" and day 345
    // gives "NODELIST.Z45".
    return QLatin1StringView(base) + u'.' + (packed ? u'Z' + digits.right(2) : digits);
}

} // namespace

GeneratedWeek generateNextWeek(const QByteArray &list, double percentChanged, quint64 seed)
{
    Random random(seed);
    // A change in `percentChanged` of the node records: 60 in 100 edited, 20 removed, 20 followed
    // by a new node.
    // 2^64 itself is out of a quint64's range, so "every record" is its own case.
    const double share = std::clamp(percentChanged / 100.0, 0.0, 1.0);
    // A record changes when a fresh 64-bit draw falls below share times 2^64. At 5 percent, about
    // 5 in 100 records change. Percentages outside 0..100 are clamped.
    const quint64 threshold = share >= 1.0 ? std::numeric_limits<quint64>::max() : quint64(share * 0x1p64);
    // The lambda shares random with nextWeek's Writer, so fate draws and new-node draws interleave
    // in list order.
    return nextWeek(list, random, [&random, threshold](qsizetype) {
        if (random.next() >= threshold)
            return Fate::Kept;
        const int kind = random.below(10);
        // Draws 0..5 edit the record, 6..7 remove it, and 8..9 add a new node after it.
        return kind < 6 ? Fate::Edited : kind < 8 ? Fate::Removed : Fate::FollowedByNew;
    });
}

GeneratedWeek generateWeekAfter(const QByteArray &list, const WeekChanges &changes, quint64 seed)
{
    Random random(seed);
    // Distinct node records drawn for each fate: a partial shuffle of their indexes.
    std::vector<qsizetype> order(size_t(countNodeRecords(list)));
    std::iota(order.begin(), order.end(), 0);
    // Negative counts count as zero, and the total is capped at the number of node records. When
    // the cap applies, removed and then added get fewer records than asked.
    const size_t drawn = std::min(order.size(),
                                  size_t(std::max(0, changes.changed) + std::max(0, changes.removed)
                                         + std::max(0, changes.added)));
    // A partial Fisher–Yates shuffle: after k steps, the first k entries are k distinct record
    // indexes drawn at random.
    for (size_t k = 0; k < drawn; ++k)
        std::swap(order[k], order[k + size_t(random.below(int(order.size() - k)))]);
    std::vector<Fate> fates(order.size(), Fate::Kept);
    for (size_t k = 0; k < drawn; ++k) {
        const size_t edited = size_t(std::max(0, changes.changed));
        const size_t removed = edited + size_t(std::max(0, changes.removed));
        // The first changes.changed drawn records are edited, the next changes.removed are
        // removed, and the rest are followed by a new node. For example, changed 3, removed 2,
        // added 1 gives positions 0..2 edited, 3..4 removed and 5 followed.
        fates[size_t(order[k])] = k < edited ? Fate::Edited : k < removed ? Fate::Removed : Fate::FollowedByNew;
    }
    // random carries on from the shuffle into nextWeek, where it makes the new nodes.
    return nextWeek(list, random, [&fates](qsizetype record) { return fates[size_t(record)]; });
}

QString GeneratedSeries::Week::fileName() const
{
    // Zip weeks take the packed NODELIST name. A form other than these three gives an empty name.
    switch (form) {
    case WeekForm::List:
        return weekFileName("NODELIST", day, false);
    case WeekForm::Nodediff:
        return weekFileName("NODEDIFF", day, false);
    case WeekForm::Zip:
        return weekFileName("NODELIST", day, true);
    }
    return {};
}

void generateSeries(const SeriesShape &shape, const std::function<void(const GeneratedSeries::Week &)> &onWeek)
{
    // Week 0 is the base list itself. Each later week is made from the one before, so weeks come
    // out strictly in order.
    QByteArray list = generateNodelist(shape.records, shape.seed);
    QDate date(1990, 1, 12);
    for (int week = 0; week < shape.weeks; ++week) {
        GeneratedSeries::Week made;
        if (week > 0) {
            // Each week's seed combines the series seed and the week number, so a series repeats
            // exactly while its weeks differ from each other.
            GeneratedWeek next = generateWeekAfter(list, shape.changes, shape.seed * 1000003 + quint64(week));
            list = std::move(next.list);
            made.diff = std::move(next.diff);
            // Dates start at 12 January 1990, the generated header's date, and step by seven days,
            // matching the date nextWeek writes.
            date = date.addDays(7);
        }
        made.list = list;
        made.date = date;
        made.day = date.dayOfYear();
        // Weeks past the end of shape.forms are full lists. Week 0 has no diff, so a Nodediff form
        // there becomes List.
        made.form = shape.forms.value(week, WeekForm::List);
        if (made.form == WeekForm::Nodediff && week == 0)
            made.form = WeekForm::List;
        onWeek(made);
    }
}

GeneratedSeries generateSeries(const SeriesShape &shape)
{
    GeneratedSeries series;
    // Every week is kept in memory; the callback overload lets a caller handle each week without
    // holding them all.
    generateSeries(shape, [&series](const GeneratedSeries::Week &week) { series.weeks.push_back(week); });
    return series;
}
