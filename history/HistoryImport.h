#pragma once

#include "history/ListTexts.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>

class HistoryStore;

// An import of files into a history store: plain lists, archives (every member that is a list or
// a NODEDIFF), folders searched recursively, and NODEDIFFs.
//
// The lists go in by date, each followed by the NODEDIFFs that start from it and from the lists
// they make in turn; lists whose header names no network go in after the others, so that each
// joins the network whose lists stand nearest its date. The store keeps each list's file as an
// absolute path. A NODEDIFF starts from the list whose first line (its header) is the diff's
// first line: a list among the files of the import, one an earlier diff made, or the newest list
// of a network in the store, whose text the store keeps (ListTexts). Any other NODEDIFF is skipped
// with a message that names it.
class HistoryImport
{
public:
    struct Summary
    {
        int imported = 0;
        int alreadyPresent = 0;
        int skipped = 0;
    };

    // `name` is a file, or an archive's member as "ARCHIVE › MEMBER"; `message` a sentence
    // without it.
    using Report = std::function<void(const QString &name, const QString &message)>;
    // Where an import stands, before each list or NODEDIFF is read.
    struct Progress
    {
        QString name;            // of the list or NODEDIFF about to be read
        qsizetype done = 0;      // read before it
        qsizetype total = 0;     // lists and NODEDIFFs among the files
        qsizetype stored = 0;    // lists committed to the store by this import so far
        double perSecond = 0;    // lists read a second, once one was
        qint64 secondsLeft = -1; // at that pace; -1 before it is known
    };
    using ProgressReport = std::function<void(const Progress &progress)>;

    // How often at most the lists imported are committed: a batch of lists in one transaction
    // writes each page it changes once, not once a list. A kill loses the lists of the batch it
    // stops, never part of one; a Cancel commits them. The environment variable
    // VELMORA_HISTORY_COMMIT_MS sets another interval, for tests that stop an import midway.
    static constexpr std::chrono::milliseconds DefaultCommitInterval{2000};

    explicit HistoryImport(HistoryStore &store);

    void setVerifiedOnly(bool verifiedOnly) { m_verifiedOnly = verifiedOnly; }
    void setReport(Report report) { m_report = std::move(report); }
    void setProgress(ProgressReport progress) { m_progress = std::move(progress); }
    void setCommitInterval(std::chrono::milliseconds interval) { m_commitInterval = interval; }
    // How many lists a run of kept texts holds at most (ListTexts::DefaultCopyInterval), lowered by
    // tests to see several runs in a short series.
    void setCopyInterval(int lists) { m_copyInterval = lists; }
    // Looked at before each list: once it is set, the import stops there, every list before it
    // in the store.
    void setCancel(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // The network of lists whose header names none (the earliest lists), when no one network's
    // lists stand nearest their date: asked once, when first needed; empty to skip them.
    void setNetworkOfUnnamed(std::function<QString()> ask) { m_networkOfUnnamed = std::move(ask); }

    // Imports the files at `paths`, reporting every file skipped; lists already present are
    // counted. A list whose text the store records already is known so without being read again.
    // A list the store refuses for what it holds is skipped with the store's reason, and the
    // import goes on. Throws StoreError when the store itself fails (busy beyond its timeout, a
    // full disk, a file-size limit); every list imported before stays in the store, and summary()
    // counts them. Throws std::bad_alloc when memory runs out.
    Summary run(const QStringList &paths);
    // What the last run did, counted as its lists were committed: after a run that threw, what it
    // committed before.
    const Summary &summary() const { return m_summary; }

private:
    struct Source;
    class Run;

    HistoryStore &m_store;
    bool m_verifiedOnly = false;
    Report m_report;
    ProgressReport m_progress;
    std::chrono::milliseconds m_commitInterval = DefaultCommitInterval;
    int m_copyInterval = ListTexts::DefaultCopyInterval;
    const std::atomic<bool> *m_cancel = nullptr;
    std::function<QString()> m_networkOfUnnamed;
    Summary m_summary;
};
