#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <utility>

// Builds archives in memory with libarchive's writer, for tests that read them back.
class ArchiveBuilder
{
public:
    // format: "zip", "7zip", "raw" (a single compressed member), "ustar"; filter: "", "gzip",
    // "bzip2", "xz". Options go to archive_write_set_options ("zip:compression-level=1").
    ArchiveBuilder(const char *format, const char *filter = "", const char *options = "",
                   const char *passphrase = nullptr)
        : m_archive(archive_write_new())
    {
        archive_write_set_format_by_name(m_archive, format);
        if (*filter)
            archive_write_add_filter_by_name(m_archive, filter);
        if (*options)
            m_ok = archive_write_set_options(m_archive, options) == ARCHIVE_OK;
        if (passphrase)
            m_ok = m_ok && archive_write_set_passphrase(m_archive, passphrase) == ARCHIVE_OK;
        // No padding to a tape block size: the archive ends where its data does.
        archive_write_set_bytes_in_last_block(m_archive, 1);
        m_ok = m_ok && archive_write_open(m_archive, this, nullptr, &ArchiveBuilder::write, nullptr) == ARCHIVE_OK;
    }
    ~ArchiveBuilder() { archive_write_free(m_archive); }
    ArchiveBuilder(const ArchiveBuilder &) = delete;
    ArchiveBuilder &operator=(const ArchiveBuilder &) = delete;

    ArchiveBuilder &addFile(const QString &name, const QByteArray &bytes)
    {
        return addStream(name, bytes.size(), [&](auto write) { write(bytes); });
    }

    ArchiveBuilder &addDirectory(const QString &name)
    {
        archive_entry *entry = newEntry(name, AE_IFDIR, 0);
        m_ok = m_ok && archive_write_header(m_archive, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
        return *this;
    }

    // A member written piece by piece, for members too large to hold: `produce` calls the
    // function it is given with each piece.
    ArchiveBuilder &addStream(const QString &name, qint64 size,
                              const std::function<void(const std::function<void(const QByteArray &)> &)> &produce)
    {
        archive_entry *entry = newEntry(name, AE_IFREG, size);
        m_ok = m_ok && archive_write_header(m_archive, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
        produce([this](const QByteArray &piece) {
            m_ok = m_ok && archive_write_data(m_archive, piece.constData(), size_t(piece.size())) == piece.size();
        });
        return *this;
    }

    // The archive's bytes; empty when anything failed.
    QByteArray finish()
    {
        m_ok = m_ok && archive_write_close(m_archive) == ARCHIVE_OK;
        return m_ok ? m_bytes : QByteArray();
    }

private:
    archive_entry *newEntry(const QString &name, unsigned type, qint64 size)
    {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, type);
        archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
        archive_entry_set_size(entry, size);
        archive_entry_set_mtime(entry, 1830340800, 0); // a fixed time: the same bytes every run
        return entry;
    }

    static la_ssize_t write(archive *, void *self, const void *buffer, size_t length)
    {
        static_cast<ArchiveBuilder *>(self)->m_bytes.append(static_cast<const char *>(buffer), qsizetype(length));
        return la_ssize_t(length);
    }

    archive *m_archive;
    QByteArray m_bytes;
    bool m_ok = true;
};

// A ZIP archive of the members given, in their order.
inline QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &members)
{
    ArchiveBuilder builder("zip");
    for (const auto &[name, bytes] : members)
        builder.addFile(name, bytes);
    return builder.finish();
}
