/*
 * Runs the history commands against a HistoryStore: import, a node's versions, text search, the
 * records or text of a list at a date, statistics, and the imported lists. Each question opens the
 * store for Questions through askStore, which turns a StoreError thrown while answering into a
 * message and Failed. Import opens the store for Import and catches StoreError itself, so its
 * summary still prints. The date commands go through askAtDate, which checks the date before
 * opening the store and then picks the network inside it. Rows go out tab-separated with values
 * through out.value, or with --json as one JsonWriter object per line.
 */
#include "cli/VmrHistory.h"

#include "cli/JsonWriter.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrHistoryStats.h"
#include "cli/VmrOutput.h"
#include "cli/VmrProbe.h"
#include "cli/VmrStatus.h"
#include "common/AtomicFile.h"
#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/NetworkStats.h"
#include "history/NodeTests.h"
#include "history/StoreError.h"
#include "nodelist/lines/Address.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace VmrHistory {

namespace {

QString storePath(const VmrCommandLine &line)
{
    // The --db option wins; without it, the store's default path is used.
    return line.value(VmrOption::Db).value_or(HistoryStore::defaultPath());
}

std::unique_ptr<HistoryStore> openStore(const VmrCommandLine &line, HistoryStore::Purpose purpose, VmrOutput &err)
{
    // The result is checked with isOpen. On failure, the store's own errorMessage goes to err and
    // the caller gets nullptr.
    std::unique_ptr<HistoryStore> store = HistoryStore::open(storePath(line), purpose);
    if (!store->isOpen()) {
        writeMessage(err, store->errorMessage());
        return nullptr;
    }
    return store;
}

void reportStoreError(const HistoryStore &store, const StoreError &error, VmrOutput &err)
{
    // Busy and damaged stores get their own wording. Any other StoreError is reported with its
    // what() text.
    if (error.isBusy())
        writeMessage(err, u"The history store %1 is busy: another import is writing it."_s.arg(store.path()));
    else if (error.isDamage())
        writeMessage(err, u"The history store %1 is damaged: %2."_s.arg(store.path(), QString::fromUtf8(error.what())));
    else
        writeMessage(err, u"The history store %1 failed: %2."_s.arg(store.path(), QString::fromUtf8(error.what())));
}

QByteArray dateText(QDate date)
{
    // YYYY-MM-DD, as Latin-1 bytes for the output stream.
    return date.toString(Qt::ISODate).toLatin1();
}

QByteArray dayText(int day)
{
    // A negative day gives an empty field instead of a number.
    return day >= 0 ? QByteArray::number(day) : QByteArray();
}

// "42 s", "3 min 05 s", "1 h 02 min".
QByteArray durationText(qint64 seconds)
{
    // Worked example: 185 s is under 3600, so it gives 185/60 = 3 min and 185%60 = 5, padded to
    // "05": "3 min 05 s". 3725 s gives 3725/3600 = 1 h and 3725/60%60 = 2: "1 h 02 min", with the
    // seconds dropped.
    if (seconds < 60)
        return QByteArray::number(seconds) + " s";
    if (seconds < 3600)
        return QByteArray::number(seconds / 60) + " min " + QByteArray::number(seconds % 60).rightJustified(2, '0')
            + " s";
    return QByteArray::number(seconds / 3600) + " h " + QByteArray::number(seconds / 60 % 60).rightJustified(2, '0')
        + " min";
}

void writeJsonLine(const std::string &text, VmrOutput &out)
{
    out << QByteArrayView(text.data(), qsizetype(text.size())) << '\n';
}

// Runs a question on the store: opens it for questions, runs `ask`, and turns a store that fails
// into a message.
template <typename Ask>
int askStore(const VmrCommandLine &line, VmrOutput &err, Ask &&ask)
{
    const std::unique_ptr<HistoryStore> store = openStore(line, HistoryStore::Purpose::Questions, err);
    if (!store)
        return VmrStatus::Failed;
    // Only StoreError is caught here. The store stays open until the unique_ptr leaves scope,
    // which is after the report names its path.
    try {
        return ask(*store);
    } catch (const StoreError &error) {
        reportStoreError(*store, error, err);
        return VmrStatus::Failed;
    }
}

void writeNodeVersion(const QByteArray &address, const HistoryQueries::NodeVersion &version, bool json, VmrOutput &out)
{
    // The text form holds from, to and the escaped record, tab-separated. The day numbers and
    // changed fields appear only in JSON.
    if (!json) {
        out << dateText(version.from) << '\t' << dateText(version.to) << '\t';
        out.value(QByteArrayView(version.record));
        out << '\n';
        return;
    }
    std::string text;
    JsonWriter writer(text);
    writer.beginObject();
    writer.key("address").string(QByteArrayView(address));
    writer.key("from").string(QByteArrayView(dateText(version.from)));
    writer.key("to").string(QByteArrayView(dateText(version.to)));
    // A negative day becomes JSON null, just as dayText leaves it blank in text.
    const auto day = [&writer](const char *key, int number) {
        writer.key(key);
        if (number >= 0)
            writer.number(number);
        else
            writer.stringOrNull(std::nullopt);
    };
    day("from_day", version.fromDay);
    day("to_day", version.toDay);
    writer.key("record").string(QByteArrayView(version.record));
    writer.key("fields").beginArray();
    for (const QByteArrayView name : changedFieldNames(version.fields))
        writer.string(name);
    writer.endArray();
    writer.endObject();
    writeJsonLine(text, out);
}

// A test kept of the node: {"address", "test"}, the test as vmr probe --json writes it; null for a
// row that holds no JSON object.
void writeNodeTest(const QByteArray &address, const NodeTests::KeptTest &test, VmrOutput &out)
{
    // Built by hand rather than with JsonWriter, because appendProbeJson appends the kept test's
    // JSON straight into this text.
    std::string text = "{\"address\":";
    appendJsonString(text, address);
    text += ",\"test\":";
    // test.result is parsed back. Anything that is not a JSON object, including text that fails to
    // parse, is written as null.
    const QJsonDocument kept = QJsonDocument::fromJson(test.result);
    if (kept.isObject())
        appendProbeJson(text, kept.object());
    else
        text += "null";
    text += '}';
    writeJsonLine(text, out);
}

// Progress on a line of the terminal that redraws itself: the lists done of all, those in the
// store, the pace and the time left.
class ProgressLine
{
public:
    // Drawing is on only when err is a terminal, so redirected stderr gets no carriage returns or
    // escape codes.
    explicit ProgressLine(VmrOutput &err)
        : m_err(err)
        , m_shown(err.isTerminal())
    {
    }
    // Clearing on destruction leaves no partial line behind, whether the import returns or throws.
    ~ProgressLine() { clear(); }

    void show(const HistoryImport::Progress &progress)
    {
        if (!m_shown)
            return;
        clear();
        // done counts finished lists, so the list being worked on is done + 1. For example, 0 done
        // of 12 shows "importing 1/12".
        m_err << "importing " << progress.done + 1 << '/' << progress.total << ", " << progress.stored
              << " in the store";
        // A negative secondsLeft means there is no estimate yet, so the pace and time left are
        // left out.
        if (progress.secondsLeft >= 0) {
            m_err << ", " << QByteArray::number(progress.perSecond, 'f', 1) << " lists/s, "
                  << durationText(progress.secondsLeft) << " left";
        }
        m_err << ": ";
        m_err.value(progress.name);
        // Flushed so the line shows even though it has no newline.
        m_err.flush();
        m_drawn = true;
    }

    // Clears the line before a message takes it.
    void clear()
    {
        // With nothing drawn there is nothing to erase, so repeated clears write nothing.
        if (!m_drawn)
            return;
        // A carriage return, then erase-to-end-of-line (ESC [ K), wipes the drawn progress.
        m_err << "\r\x1B[K";
        m_err.flush();
        m_drawn = false;
    }

private:
    VmrOutput &m_err;
    // Fixed at construction; when false, show does nothing and so m_drawn stays false.
    bool m_shown;
    // True only while a progress line is on the terminal and not yet erased.
    bool m_drawn = false;
};

} // namespace

int runImport(const VmrCommandLine &line, VmrOutput &, VmrOutput &err)
{
    const std::unique_ptr<HistoryStore> store = openStore(line, HistoryStore::Purpose::Import, err);
    if (!store)
        return VmrStatus::Failed;
    // Constructed before listImport, so it outlives the import and the callbacks that capture it.
    ProgressLine progress(err);
    HistoryImport listImport(*store);
    listImport.setVerifiedOnly(line.isGiven(VmrOption::VerifiedOnly));
    // The callback answers the --network value, or an empty QString when the option is not given.
    listImport.setNetworkOfUnnamed([&line] { return line.value(VmrOption::Network).value_or(QString()); });
    listImport.setProgress([&progress](const HistoryImport::Progress &now) { progress.show(now); });
    // Each report first erases the progress line, so the message does not run into it.
    listImport.setReport([&progress, &err](const QString &name, const QString &message) {
        progress.clear();
        writeMessage(err, name, message);
    });
    bool failed = false;
    try {
        // Every operand is handed to the import as a list to read.
        listImport.run(line.operands());
    } catch (const StoreError &error) {
        progress.clear();
        reportStoreError(*store, error, err);
        failed = true;
    }
    // Every list committed before a failure stays in the store, and is counted.
    const HistoryImport::Summary &summary = listImport.summary();
    // Erases the last progress line before the summary counts are written to err.
    progress.clear();
    err << "imported " << qsizetype(summary.imported) << "\nalready present " << qsizetype(summary.alreadyPresent)
        << "\nskipped " << qsizetype(summary.skipped) << '\n';
    // Done needs no store failure and at least one list imported or already present. For example,
    // a run where every file was skipped answers Failed without any store error.
    return !failed && summary.imported + summary.alreadyPresent > 0 ? VmrStatus::Done : VmrStatus::Failed;
}

int runNode(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    const QString &written = line.operands().constFirst();
    // A bad address is a UsageError before the store is ever opened.
    const std::optional<ListAddress> address = ListAddress::parse(written.trimmed().toUtf8());
    if (!address) {
        writeMessage(err,
                     u"history node takes an address as ZONE:NET/NODE or ZONE:NET/NODE.POINT, not %1"_s.arg(written));
        return VmrStatus::UsageError;
    }
    return askStore(line, err, [&](HistoryStore &store) {
        const std::vector<HistoryQueries::NodeVersion> versions = HistoryQueries::nodeHistory(store, *address);
        // The trimmed text as written, not a reformatted address, is echoed in every output row.
        const QByteArray addressText = written.trimmed().toUtf8();
        for (const HistoryQueries::NodeVersion &version : versions)
            writeNodeVersion(addressText, version, line.isGiven(VmrOption::Json), out);
        // The tests of the node, in JSON alone: the lines of versions stay as they are.
        const std::optional<ListAddress> read = ListAddress::parse(addressText);
        // Tests are looked up only with --json. read parses the same text as address, so it is set
        // whenever address was.
        const std::vector<NodeTests::KeptTest> tests = read && line.isGiven(VmrOption::Json)
            ? NodeTests::testsOf(store, *read)
            : std::vector<NodeTests::KeptTest>();
        for (const NodeTests::KeptTest &test : tests)
            writeNodeTest(addressText, test, out);
        // No only when neither versions nor tests were found.
        return versions.empty() && tests.empty() ? VmrStatus::No : VmrStatus::Done;
    });
}

int runFind(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    // The first operand is the text searched for. Each hit gives address, from, to, field name and
    // value.
    return askStore(line, err, [&](HistoryStore &store) {
        const std::vector<HistoryQueries::FoundText> found = HistoryQueries::findText(store,
                                                                                      line.operands().constFirst());
        std::string text;
        // text is reused across rows and cleared before each JSON object.
        for (const HistoryQueries::FoundText &row : found) {
            if (!line.isGiven(VmrOption::Json)) {
                out.value(QByteArrayView(row.address));
                out << '\t' << dateText(row.from) << '\t' << dateText(row.to) << '\t' << row.field << '\t';
                out.value(QByteArrayView(row.value));
                out << '\n';
                continue;
            }
            text.clear();
            JsonWriter writer(text);
            writer.beginObject();
            writer.key("address").string(QByteArrayView(row.address));
            writer.key("from").string(QByteArrayView(dateText(row.from)));
            writer.key("to").string(QByteArrayView(dateText(row.to)));
            writer.key("field").string(row.field);
            writer.key("value").string(QByteArrayView(row.value));
            writer.endObject();
            writeJsonLine(text, out);
        }
        return found.empty() ? VmrStatus::No : VmrStatus::Done;
    });
}

// The network `history at` answers for: the one given, else the one with the most lists; nothing,
// with a message, when the store holds no list of it.
std::optional<QString> networkAsked(HistoryStore &store, const VmrCommandLine &line, VmrOutput &err)
{
    // Without --network, the network with the most lists is used. With it, networkNamed looks the
    // name up, and on a miss the message lists the networks the store does hold.
    const std::optional<QString> given = line.value(VmrOption::Network);
    if (!given) {
        std::optional<QString> most = HistoryQueries::networkWithMostLists(store);
        if (!most)
            writeMessage(err, u"The history store %1 holds no list."_s.arg(store.path()));
        return most;
    }
    std::optional<QString> named = HistoryQueries::networkNamed(store, *given);
    if (!named) {
        writeMessage(err,
                     u"The history store %1 holds no list of %2; it holds lists of %3."_s
                         .arg(store.path(), *given, HistoryQueries::networkNames(store).join(u", "_s)));
    }
    return named;
}

// The date `history at` takes; nothing, with a message, for one that is no date.
std::optional<QDate> dateAsked(const VmrCommandLine &line, VmrOutput &err)
{
    const QString &written = line.operands().constFirst();
    // Anything that does not parse as YYYY-MM-DD gives an invalid QDate, and so a message and
    // nothing.
    const QDate date = QDate::fromString(written, Qt::ISODate);
    if (!date.isValid()) {
        writeMessage(err, u"history at takes a date as YYYY-MM-DD, not %1"_s.arg(written));
        return std::nullopt;
    }
    return date;
}

// Names on stderr the list `history at` answers from.
void writeListAnswered(const HistoryQueries::ImportedList &list, VmrOutput &err)
{
    // The list answered from goes to stderr, so stdout carries only the answer itself.
    writeMessage(err, u"history at"_s,
                 u"%1, the list of %2, day %3, from %4"_s.arg(list.network, list.date.toString(Qt::ISODate))
                     .arg(list.day)
                     .arg(list.file));
}

// Runs a question of `history at` on the store: `ask` takes the date and the network asked.
template <typename Ask>
int askAtDate(const VmrCommandLine &line, VmrOutput &err, Ask &&ask)
{
    // The date is checked before the store is opened, so a bad date is a UsageError that never
    // touches the store.
    const std::optional<QDate> date = dateAsked(line, err);
    if (!date)
        return VmrStatus::UsageError;
    return askStore(line, err, [&](HistoryStore &store) {
        const std::optional<QString> network = networkAsked(store, line, err);
        if (!network)
            return VmrStatus::Failed;
        return ask(store, *date, *network);
    });
}

int runAt(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    return askAtDate(line, err, [&](HistoryStore &store, QDate date, const QString &network) {
        // When recordsAt answers nothing, the status is No, with no message.
        const std::optional<HistoryQueries::RecordsAtDate> at = HistoryQueries::recordsAt(store, date, network);
        if (!at)
            return VmrStatus::No;
        writeListAnswered(at->list, err);
        std::string text;
        for (const HistoryQueries::AddressedRecord &record : at->records) {
            if (!line.isGiven(VmrOption::Json)) {
                out.value(QByteArrayView(record.address));
                out << '\t';
                out.value(QByteArrayView(record.record));
                out << '\n';
                continue;
            }
            text.clear();
            JsonWriter writer(text);
            writer.beginObject();
            writer.key("address").string(QByteArrayView(record.address));
            writer.key("record").string(QByteArrayView(record.record));
            writer.endObject();
            writeJsonLine(text, out);
        }
        return VmrStatus::Done;
    });
}

int runAtText(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    return askAtDate(line, err, [&](HistoryStore &store, QDate date, const QString &network) {
        const std::optional<HistoryQueries::ListText> at = HistoryQueries::listTextAt(store, date, network);
        if (!at)
            return VmrStatus::No;
        writeListAnswered(at->list, err);
        // A list found without its kept text is Failed rather than No: the list exists, but its
        // text cannot be given.
        if (!at->text) {
            writeMessage(err, u"history at"_s,
                         u"the store keeps no text of this list, imported before it kept the texts of lists; "
                         u"import its file again"_s);
            return VmrStatus::Failed;
        }
        const std::optional<QString> outputPath = line.value(VmrOption::Output);
        // Without --output, the text goes to stdout as stored, unescaped.
        if (!outputPath) {
            out << QByteArrayView(*at->text);
            return VmrStatus::Done;
        }
        // errno is zeroed first, so a failure that sets none adds no leftover reason to the
        // message.
        errno = 0;
        // On failure, any errno left behind is turned into text by qt_error_string and appended
        // after a colon.
        if (!AtomicFile::replaceContent(*outputPath, *at->text)) {
            const int reason = errno;
            writeMessage(err, *outputPath,
                         u"The list could not be written"_s
                             + (reason != 0 ? u": "_s + qt_error_string(reason) : QString()) + u'.');
            return VmrStatus::Failed;
        }
        return VmrStatus::Done;
    });
}

int runStats(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    using VmrHistoryStats::Grouping;
    // --json and --csv exclude each other; this is checked before the store is opened.
    if (line.isGiven(VmrOption::Json) && line.isGiven(VmrOption::Csv)) {
        writeMessage(err, u"history stats writes --json or --csv, not both"_s);
        return VmrStatus::UsageError;
    }
    const QString by = line.value(VmrOption::By).value_or(QString());
    // Any --by other than zone, region or net, including none at all, counts without grouping.
    const Grouping grouping = by == "zone"_L1 ? Grouping::Zone
        : by == "region"_L1                   ? Grouping::Region
        : by == "net"_L1                      ? Grouping::Net
                                              : Grouping::None;
    const std::optional<QString> flag = line.value(VmrOption::Flag);
    // A flag is counted per list only, so --flag together with any grouping is refused as a usage
    // error.
    if (flag && grouping != Grouping::None) {
        writeMessage(err, u"history stats counts a flag in each list, not by --by"_s);
        return VmrStatus::UsageError;
    }
    const VmrHistoryStats::Format format = line.isGiven(VmrOption::Json) ? VmrHistoryStats::Format::Json
        : line.isGiven(VmrOption::Csv)                                   ? VmrHistoryStats::Format::Csv
                                                                         : VmrHistoryStats::Format::Text;
    return askStore(line, err, [&](HistoryStore &store) {
        const std::optional<QString> network = networkAsked(store, line, err);
        if (!network)
            return VmrStatus::Failed;
        // Grouping::None maps to an empty Groups value.
        const ListCountsTable::Groups groups = grouping == Grouping::Zone ? ListCountsTable::Group::Zones
            : grouping == Grouping::Region                                ? ListCountsTable::Group::Regions
            : grouping == Grouping::Net                                   ? ListCountsTable::Group::Nets
                                                                          : ListCountsTable::Groups();
        // An empty result means no dated counts for the network: the status is No and nothing is
        // written.
        const std::vector<DatedCounts> lists = NetworkStats::countsOf(store, *network, groups);
        if (lists.empty())
            return VmrStatus::No;
        std::optional<VmrHistoryStats::Flag> counted;
        // The flag's counts are fetched separately and passed to write beside the list counts.
        if (flag)
            counted = VmrHistoryStats::Flag{*flag, NetworkStats::flagCounts(store, *network, *flag)};
        // Lists whose regionsKnown is false are counted. With --by region, the message gives how
        // many, e.g. "3 of the 40 lists", and the counts are still written.
        const auto unknown = std::count_if(lists.cbegin(), lists.cend(),
                                           [](const DatedCounts &list) { return !list.regionsKnown; });
        if (grouping == Grouping::Region && unknown > 0) {
            writeMessage(err, u"history stats"_s,
                         u"the regions of %1 of the %2 lists are unknown: they were in the store before it kept "
                         u"counts and texts; importing their files again counts them"_s.arg(unknown)
                             .arg(lists.size()));
        }
        VmrHistoryStats::write(lists, grouping, counted, format, out);
        return VmrStatus::Done;
    });
}

int runLists(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    return askStore(line, err, [&](HistoryStore &store) {
        // Each imported list gives date, day (blank when negative), network, record count, CRC and
        // file, or a JSON object whose day is null when negative.
        const std::vector<HistoryQueries::ImportedList> lists = HistoryQueries::importedLists(store);
        std::string text;
        for (const HistoryQueries::ImportedList &list : lists) {
            if (!line.isGiven(VmrOption::Json)) {
                out << dateText(list.date) << '\t' << dayText(list.day) << '\t';
                out.value(list.network);
                out << '\t' << qsizetype(list.records) << '\t' << QByteArrayView(list.crc) << '\t';
                out.value(list.file);
                out << '\n';
                continue;
            }
            text.clear();
            JsonWriter writer(text);
            writer.beginObject();
            writer.key("date").string(QByteArrayView(dateText(list.date)));
            writer.key("day");
            if (list.day >= 0)
                writer.number(list.day);
            else
                writer.stringOrNull(std::nullopt);
            writer.key("network").string(list.network);
            writer.key("records").number(list.records);
            writer.key("crc").string(QByteArrayView(list.crc));
            writer.key("file").string(list.file);
            writer.endObject();
            writeJsonLine(text, out);
        }
        // No when the store holds no imported list.
        return lists.empty() ? VmrStatus::No : VmrStatus::Done;
    });
}

} // namespace VmrHistory
