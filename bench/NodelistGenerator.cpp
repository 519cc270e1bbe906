/*
 * Builds a synthetic nodelist as raw bytes that come out the same for a given record count and
 * seed. generateNodelist seeds one Random and hands it, together with the output buffer, to a
 * Writer. Every Writer::record call and every nodeKeyword call draws from that same Random, so the
 * order of the draws fixes the bytes: reordering or adding a draw changes all later output for the
 * same seed. Names, places, phones, speeds and flags come from fixed word tables, and the loop
 * lays records out as zones, regions, hosts and nodes until it reaches the requested count.
 */
#include "NodelistGenerator.h"

#include <array>
#include <string>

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
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces a 64-bit draw modulo bound, giving 0 to bound minus one, so bound must be above
    // zero; chance(60) is true when below(100) gives 0 to 59.
    int below(int bound) { return int(next() % quint64(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T &pick(const std::array<T, N> &items)
    {
        // Picks an element of a table by an index drawn with below over its size N.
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
// 300 appears twice, so it comes up in two picks out of six.
constexpr std::array<const char *, 6> Speeds = {"300", "2400", "9600", "14400", "33600", "300"};
constexpr std::array<const char *, 6> FlagSets = {"CM,XA,V34,V42b", "CM,IBN,INA:node.example.org",
                                                  "XW,V34",         "CM,XX,V34,V42b,IBN,INA:bbs.example.net,U,ENC",
                                                  "MO,V32b",        "CM,IBN,IFC,INA:fido.example"};

// Appends lines to a buffer it refers to and draws from a Random it refers to; both must outlive
// it.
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

    // Writes one comma-separated record ending in CR LF: keyword, number, name, town_state, sysop,
    // phone, speed and flags; an empty keyword gives a line that starts with a comma.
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
        // When isolated is true, the chance draw is skipped, which shifts every later draw. Other
        // records take the unlisted phone and speed 300 about 30% of the time, and otherwise a
        // phone such as 1-437-555-0142.
        if (isolated || m_random.chance(30)) {
            m_out += "-Unpublished-,300,";
        } else {
            m_out += "1-";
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

// Rolls 0 to 7 give Pvt, 8 to 10 give Down and 11 gives Hold; the other 88 give an empty keyword
// for a plain node.
const char *nodeKeyword(Random &random)
{
    const int roll = random.below(100);
    if (roll < 8)
        return "Pvt";
    if (roll < 11)
        return "Down";
    if (roll < 12)
        return "Hold";
    return "";
}

} // namespace

QByteArray generateNodelist(int records, quint64 seed)
{
    Random random(seed);
    QByteArray out;
    // Reserves about 90 bytes a record plus room for the header comments, so appending seldom
    // reallocates.
    out.reserve(qsizetype(records) * 90 + 1024);
    Writer writer(out, random);
    writer.comment(";A Synthetic Nodelist for Friday, January 12, 1990 -- Day number 012 : 00000");
    writer.comment(";A");
    writer.comment(";A Every name, place and number in this file is invented.");
    writer.comment(";S Test data only.");

    int written = 0;
    int zone = 0;
    // Lists under 1,000 records get one zone. Larger ones take up to records/6+1 records after
    // each Zone record: 34,000 records give 5,667.
    const int zones = records < 1000 ? 1 : 6;
    const int perZone = records / zones + 1;
    while (written < records) {
        ++zone;
        writer.comment(";S");
        writer.record("Zone", zone, true);
        ++written;
        // written counts records only, not comment lines, and zoneEnd never passes records.
        const int zoneEnd = std::min(records, written + perZone);
        for (int n = 1; n <= 3 && written < zoneEnd; ++n, ++written)
            writer.record("", n);
        // Region numbers start at zone times ten and nets at zone times 100 plus one, so zone 2
        // has regions 20, 21 and so on and nets 201, 202 and so on.
        int region = zone * 10 - 1;
        int net = zone * 100;
        while (written < zoneEnd) {
            writer.record("Region", ++region);
            ++written;
            for (int n = 1; n <= 2 && written < zoneEnd; ++n, ++written)
                writer.record("", n);
            // Each region gets 5 to 24 hosts and each host 5 to 124 nodes, cut short once the
            // zone's share is written.
            const int hosts = 5 + random.below(20);
            for (int h = 0; h < hosts && written < zoneEnd; ++h) {
                writer.comment(";");
                writer.record("Host", ++net);
                ++written;
                const int nodes = 5 + random.below(120);
                for (int n = 1; n <= nodes && written < zoneEnd; ++n, ++written) {
                    // Nodes 1, 26, 51 and so on become hubs numbered n*10, such as 10 and 260; the
                    // others get n*10 plus 0 to 8, so node numbers rise through the net.
                    if (n % 25 == 1)
                        writer.record("Hub", n * 10);
                    else
                        writer.record(nodeKeyword(random), n * 10 + random.below(9));
                }
            }
        }
    }
    // Ends the file with a Ctrl-Z byte, the DOS end-of-file mark, after the last line.
    out += '\x1A';
    return out;
}
