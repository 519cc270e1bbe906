#include "history/HistoryImport.h"

#include "history/FindIndex.h"
#include "history/HistoryStore.h"
#include "history/ListImporter.h"
#include "history/ListTexts.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/NodelistInfo.h"
#include "nodelist/published/OpenedList.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMultiHash>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// A list or NODEDIFF among the files: a file, or a member of an archive.
struct HistoryImport::Source
{
    QString path;
    QString member; // empty for a plain file
    QString name;   // as messages name it
    QString file;   // as the store keeps it: the file's absolute path, an archive's member after it
    QByteArray firstLine;
    QDate date;        // of a list
    bool named = true; // a list whose header names its network
    ListDigest digest; // of a list's text
};

namespace {

// Every file at the paths, a folder's files (in its folders too) in the order of their names.
QStringList filesAt(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        QStringList found;
        QDirIterator iterator(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (iterator.hasNext())
            found.append(iterator.next());
        found.sort();
        files.append(found);
    }
    return files;
}

} // namespace

// The work of one run: the sources found, then the lists imported in date order, each followed
// by the NODEDIFFs that start from it.
class HistoryImport::Run
{
public:
    Run(HistoryImport &owner)
        : m_import(owner)
        , m_lists(owner.m_store)
        , m_summary(owner.m_summary)
    {
        m_summary = {};
        m_lists.setCopyInterval(owner.m_copyInterval);
        // Asked once an import: the answer holds for every list without a network's name.
        m_lists.setNetworkOfUnnamed([this]() {
            if (!m_unnamedAsked && m_import.m_networkOfUnnamed)
                m_networkOfUnnamed = m_import.m_networkOfUnnamed();
            m_unnamedAsked = true;
            return m_networkOfUnnamed;
        });
    }

    Summary run(const QStringList &paths)
    {
        for (const QString &file : filesAt(paths))
            findSources(file);
        std::stable_sort(m_listSources.begin(), m_listSources.end(), [](const Source &a, const Source &b) {
            return a.named != b.named ? a.named : a.date < b.date;
        });
        m_total = qsizetype(m_listSources.size()) + m_diffs.size();
        m_started.start();
        for (const Source &source : std::as_const(m_listSources)) {
            if (cancelled())
                break;
            if (isHeldAndLeadsNowhere(source)) {
                showProgress(source.name);
                ++m_summary.alreadyPresent;
                continue;
            }
            std::optional<ListImporter::KeyedList> list = open(source);
            if (!list)
                continue;
            std::shared_ptr<const LineTable> lines = list->lines;
            importList(std::move(*list), source.name, source.file);
            followDiffs(std::move(lines));
        }
        if (cancelled())
            return commitBatch();
        followStoredBases();
        for (const Source &diff : std::as_const(m_diffs)) {
            skip(diff.name,
                 u"no list of the week before it is among the files, nor is it the newest list of its "
                 u"network in the store"_s);
        }
        return commitBatch();
    }

private:
    bool cancelled() const { return m_import.m_cancel && m_import.m_cancel->load(); }

    void skip(const QString &name, const QString &why)
    {
        ++m_summary.skipped;
        report(name, u"skipped: "_s + why);
    }

    void report(const QString &name, const QString &message) const
    {
        if (m_import.m_report)
            m_import.m_report(name, message);
    }

    // Notes the lists and NODEDIFFs of a file: itself, or every member of an archive.
    void findSources(const QString &path)
    {
        const OpenedList opened = OpenedList::open(path);
        if (opened.status == OpenedList::Status::Failed) {
            skip(path, opened.errorMessage);
            return;
        }
        if (!opened.isArchive()) {
            noteSource(path, {}, path, opened);
            return;
        }
        for (const QString &member : opened.memberNames) {
            if (OpenedList::isDescriptionFile(member))
                continue;
            const OpenedList unpacked = OpenedList::open(path, member);
            const QString name = OpenedList::shownName(path, member, unpacked.innerMemberName);
            if (unpacked.status != OpenedList::Status::Ok)
                skip(name, unpacked.errorMessage);
            else
                noteSource(path, member, name, unpacked);
        }
    }

    void noteSource(const QString &path, const QString &member, const QString &name, const OpenedList &opened)
    {
        if (opened.content.error() != FileContent::Error::None) {
            skip(name, FileContent::errorText(opened.content.error()));
            return;
        }
        const QByteArrayView bytes = opened.content.bytes();
        const QString absolute = QFileInfo(path).absoluteFilePath();
        Source source{path,
                      member,
                      name,
                      member.isEmpty() ? absolute : OpenedList::shownName(absolute, member, opened.innerMemberName),
                      LineTable::firstLineOf(bytes).toByteArray(),
                      {},
                      true,
                      {}};
        if (isNodediff(bytes)) {
            m_diffs.insert(source.firstLine, source);
            return;
        }
        if (!source.firstLine.trimmed().startsWith(';')) {
            skip(name, u"it is neither a nodelist nor a NODEDIFF"_s);
            return;
        }
        source.digest = ListDigest::of(bytes);
        const NodelistHeader header = NodelistHeader::parse(TextCodec::decodeFile(source.firstLine));
        source.date = header.calendarDate();
        // Only a dated list looks for the network whose lists stand nearest it.
        source.named = !header.network.isEmpty() || !source.date.isValid();
        m_listSources.push_back(std::move(source));
    }

    // The lines of a source, read again; nothing, with a message, when it cannot be.
    std::optional<ListImporter::KeyedList> open(const Source &source)
    {
        showProgress(source.name);
        OpenedList opened = OpenedList::open(source.path, source.member);
        if (opened.status != OpenedList::Status::Ok || opened.content.error() != FileContent::Error::None) {
            skip(source.name,
                 opened.status == OpenedList::Status::Ok ? FileContent::errorText(opened.content.error())
                                                         : opened.errorMessage);
            return std::nullopt;
        }
        return ListImporter::read(std::move(opened.content));
    }

    // A list the store holds, known by its text's size and hash, needs no reading again unless a
    // NODEDIFF among the files starts from it.
    bool isHeldAndLeadsNowhere(const Source &source) const
    {
        return !m_diffs.contains(source.firstLine)
            && ListImporter::holdsList(m_import.m_store, source.firstLine, source.digest, m_import.m_verifiedOnly);
    }

    void showProgress(const QString &name)
    {
        const qsizetype done = m_done++;
        if (!m_import.m_progress)
            return;
        Progress progress{name, done, m_total, m_summary.imported, 0, -1};
        const double seconds = double(m_started.nsecsElapsed()) / 1e9;
        if (done > 0 && seconds > 0) {
            progress.perSecond = double(done) / seconds;
            progress.secondsLeft = qint64(double(m_total - done) / progress.perSecond + 0.5);
        }
        m_import.m_progress(progress);
    }

    // Lists go into the store in batches, one transaction each, committed once the batch is
    // older than the commit interval, and when the import ends or is cancelled.
    void beginBatch()
    {
        if (m_batch)
            return;
        m_batch.emplace(m_import.m_store);
        m_batchStarted.start();
    }

    void commitWhenDue()
    {
        if (m_batch && m_batchStarted.elapsed() >= m_import.m_commitInterval.count())
            commitBatch();
    }

    const Summary &commitBatch()
    {
        if (m_batch) {
            FindIndex::catchUp(m_import.m_store);
            m_batch->commit();
            m_batch.reset();
            m_summary.imported += m_batchImported;
            m_batchImported = 0;
        }
        return m_summary;
    }

    void importList(ListImporter::KeyedList list, const QString &name, const QString &file)
    {
        ListImportResult result;
        beginBatch();
        try {
            result = m_lists.importList(std::move(list), file, m_import.m_verifiedOnly);
        } catch (const StoreError &error) {
            // What fails with the store fails every list after it: the import stops there.
            if (error.isBusy() || error.isOfTheSystem())
                throw;
            result.message = u"the history store refused it: "_s + QString::fromUtf8(error.what());
        }
        switch (result.outcome) {
        case ListImportResult::Outcome::Imported:
            ++m_batchImported;
            break;
        case ListImportResult::Outcome::AlreadyPresent:
            ++m_summary.alreadyPresent;
            break;
        case ListImportResult::Outcome::Skipped:
            skip(name, result.message);
            break;
        }
        commitWhenDue();
    }

    // Applies the NODEDIFFs that start from `base`, then those that start from the list the
    // first of them made, and so on. Only one list is held at a time.
    void followDiffs(std::shared_ptr<const LineTable> base)
    {
        while (!cancelled()) {
            const QByteArray header = listLine(*base, 1).toByteArray();
            const QList<Source> diffs = m_diffs.values(header);
            if (diffs.isEmpty())
                return;
            m_diffs.remove(header);
            std::shared_ptr<const LineTable> made;
            for (const Source &diff : diffs) {
                const std::optional<ListImporter::KeyedList> diffList = open(diff);
                if (!diffList)
                    continue;
                NodediffResult applied = applyNodediff(*base, diffList->lines->content());
                if (!applied.ok) {
                    skip(diff.name, applied.errorMessage);
                    continue;
                }
                ListImporter::KeyedList list = ListImporter::read(FileContent::fromBytes(std::move(applied.bytes)));
                std::shared_ptr<const LineTable> lines = list.lines;
                importList(std::move(list), diff.name, diff.file);
                if (!made)
                    made = std::move(lines);
            }
            if (!made)
                return;
            base = std::move(made);
        }
    }

    // The NODEDIFFs left that start from the newest list of a network in the store.
    void followStoredBases()
    {
        bool followed = true;
        while (followed && !m_diffs.isEmpty() && !cancelled()) {
            followed = false;
            SqliteStatement newest(connectionOf(m_import.m_store),
                                   "SELECT l.id, l.header FROM list l "
                                   "WHERE l.date = (SELECT max(date) FROM list m WHERE m.network = l.network)");
            std::optional<qint64> base;
            while (!base && newest.step()) {
                if (m_diffs.contains(newest.bytes(1)) && ListTexts::isKept(m_import.m_store, newest.integer(0)))
                    base = newest.integer(0);
            }
            newest.reset();
            const std::optional<QByteArray> baseText = base ? ListTexts::textOf(m_import.m_store, *base) : std::nullopt;
            if (baseText) {
                followDiffs(std::make_shared<const LineTable>(LineTable::fromFileBytes(std::move(*baseText))));
                followed = true;
            }
        }
    }

    const HistoryImport &m_import;
    ListImporter m_lists;
    std::vector<Source> m_listSources;
    QMultiHash<QByteArray, Source> m_diffs; // by the first line, that of the list each starts from
    Summary &m_summary;
    bool m_unnamedAsked = false;
    QString m_networkOfUnnamed;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
    QElapsedTimer m_started;
    // The transaction of the lists imported since the last commit, and how many they are.
    std::optional<StoreTransaction> m_batch;
    QElapsedTimer m_batchStarted;
    int m_batchImported = 0;
};

HistoryImport::HistoryImport(HistoryStore &store)
    : m_store(store)
{
    // Tests that stop an import while it runs (a kill, a file-size limit) make its batches short.
    bool given = false;
    const int interval = qEnvironmentVariableIntValue("VELMORA_HISTORY_COMMIT_MS", &given);
    if (given && interval >= 0)
        m_commitInterval = std::chrono::milliseconds(interval);
}

HistoryImport::Summary HistoryImport::run(const QStringList &paths)
{
    return Run(*this).run(paths);
}
