#include "nodelist/published/ArchiveReader.h"

#include "common/modCommonFunctions.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView magic)
{
    return bytes.startsWith(magic);
}

// ARC has no magic string: a 0x1A, a method number, then a member name of at most 12 characters
// ended by a NUL. That pattern is no text file's beginning.
bool looksLikeArc(QByteArrayView bytes)
{
    if (bytes.size() < 4 || bytes[0] != '\x1A' || bytes[1] < 1 || bytes[1] > 20)
        return false;
    for (qsizetype k = 2; k < std::min<qsizetype>(bytes.size(), 15); ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (c == 0)
            return k > 2;
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return false;
}

bool looksLikeLha(QByteArrayView bytes)
{
    return bytes.size() >= 7 && bytes[2] == '-' && bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z')
        && bytes[6] == '-';
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

ArchiveReader::Members failure(const QString &message)
{
    return {{}, message};
}

struct ArchiveDeleter
{
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using ArchivePointer = std::unique_ptr<archive, ArchiveDeleter>;

// A reader for the formats the program reads, or nothing when there is no memory for one. Formats
// read by external programs stay off: nothing else is started.
ArchivePointer newReader()
{
    ArchivePointer reader(archive_read_new());
    if (!reader)
        return reader;
    archive *a = reader.get();
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_compress(a);
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_raw(a);
    return reader;
}

QString errorTextOf(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QString();
}

bool mentionsEncryption(const QString &text)
{
    return text.contains(u"ncrypt") || text.contains(u"assphrase") || text.contains(u"assword");
}

QString damagedMessage(archive *a)
{
    const QString detail = errorTextOf(a);
    if (mentionsEncryption(detail))
        return QStringLiteral("The archive is encrypted. Unpack it with its password first.");
    if (detail.isEmpty())
        return QStringLiteral("The archive is damaged or truncated.");
    return QStringLiteral("The archive is damaged or truncated (%1).").arg(detail);
}

QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *local = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(local);
    return {};
}

// The size the archive states for a member, if it states one that can be.
std::optional<qint64> statedSize(archive_entry *entry)
{
    if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0)
        return std::nullopt;
    return qint64(archive_entry_size(entry));
}

// Members are the files with a name: folders and links are none, and a file without a name could
// be neither shown nor chosen.
bool isMember(archive_entry *entry)
{
    return archive_entry_filetype(entry) == AE_IFREG && !entryName(entry).isEmpty();
}

// The member name a gzip header carries, or nothing.
QString gzipMemberName(QByteArrayView bytes)
{
    constexpr int FlagExtra = 4;
    constexpr int FlagName = 8;
    if (bytes.size() < 10 || !(bytes[3] & FlagName))
        return {};
    qsizetype position = 10;
    if (bytes[3] & FlagExtra) {
        if (bytes.size() < 12)
            return {};
        position = 12 + (static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8);
    }
    if (position >= bytes.size())
        return {};
    const qsizetype end = bytes.indexOf('\0', position);
    if (end < 0 || end - position > 255)
        return {};
    const QString name = QString::fromLatin1(bytes.sliced(position, end - position));
    return modCommonFunctions::FileNameOf(name);
}

QString compressedMemberName(QByteArrayView bytes, const QString &format, const QString &fileName)
{
    if (format == u"gzip") {
        const QString stored = gzipMemberName(bytes);
        if (!stored.isEmpty())
            return stored;
    }
    const QString name = modCommonFunctions::FileNameOf(fileName);
    static const QStringList suffixes = {QStringLiteral(".gz"), QStringLiteral(".gzip"), QStringLiteral(".bz2"),
                                         QStringLiteral(".bz"), QStringLiteral(".xz"),   QStringLiteral(".zst"),
                                         QStringLiteral(".lz"), QStringLiteral(".z")};
    for (const QString &suffix : suffixes) {
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return name.chopped(suffix.size());
    }
    return name.isEmpty() ? QStringLiteral("data") : name;
}

// Lists the archive's files. Skipping a member costs nothing in a ZIP, whose directory says where
// each one lies, but means unpacking it in the other formats: those may not make the reader skip
// more than the size limit.
ArchiveReader::Members listEntries(QByteArrayView bytes, const QString &format, const QString &fileName,
                                   qint64 maxMemberSize)
{
    ArchivePointer reader = newReader();
    if (!reader)
        return failure(QStringLiteral("There is not enough memory to read the archive."));
    if (archive_read_open_memory(reader.get(), bytes.data(), size_t(bytes.size())) != ARCHIVE_OK)
        return failure(damagedMessage(reader.get()));
    const bool skippingIsFree = format == u"ZIP";
    qint64 skipped = 0;
    ArchiveReader::Members members;
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return failure(damagedMessage(reader.get()));
        const bool raw = archive_format(reader.get()) == ARCHIVE_FORMAT_RAW;
        if (raw && archive_filter_count(reader.get()) <= 1) {
            // The first bytes looked like an archive that no reader could make sense of.
            return failure(QStringLiteral("The archive is damaged or truncated."));
        }
        if (!isMember(entry))
            continue;
        const std::optional<qint64> size = statedSize(entry);
        if (!skippingIsFree && size) {
            skipped += *size;
            if (*size > maxMemberSize || skipped > maxMemberSize) {
                return failure(QStringLiteral("The archive unpacks to more than %1; no nodelist is that large.")
                                   .arg(sizeText(maxMemberSize)));
            }
        }
        members.names.append(raw ? compressedMemberName(bytes, format, fileName) : entryName(entry));
    }
    return members;
}

} // namespace

namespace ArchiveReader {

namespace {

// A nodelist, and a NODEDIFF, begin with a header: a comment line of text. No archive does: its
// first bytes are binary (a size, a checksum) within its first line.
bool beginsWithATextHeader(QByteArrayView bytes)
{
    if (!startsWith(bytes, ";"))
        return false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n')
            return true;
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

// A tar header: "ustar" at byte 257, and a checksum at byte 148 (octal digits) that is the sum of
// the header's 512 bytes with the checksum's own eight counted as blanks. Old tar programs summed
// the bytes as signed numbers: either sum counts.
bool isTarHeader(QByteArrayView bytes)
{
    if (bytes.size() < 512 || bytes.sliced(257, 5) != "ustar")
        return false;
    const QByteArrayView field = bytes.sliced(148, 8);
    qsizetype at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\0'))
        ++at;
    qint64 stated = 0;
    qsizetype digits = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '7'; ++at, ++digits)
        stated = stated * 8 + (field[at] - '0');
    if (digits == 0)
        return false;
    qint64 unsignedSum = 0;
    qint64 signedSum = 0;
    for (qsizetype i = 0; i < 512; ++i) {
        const char c = i >= 148 && i < 156 ? ' ' : bytes[i];
        unsignedSum += static_cast<unsigned char>(c);
        signedSum += static_cast<signed char>(c);
    }
    return stated == unsignedSum || stated == signedSum;
}

} // namespace

QString formatOf(QByteArrayView bytes)
{
    if (beginsWithATextHeader(bytes))
        return {};
    if (startsWith(bytes, "PK\x03\x04") || startsWith(bytes, "PK\x05\x06") || startsWith(bytes, "PK\x07\x08"))
        return QStringLiteral("ZIP");
    if (startsWith(bytes, "7z\xBC\xAF\x27\x1C"))
        return QStringLiteral("7z");
    if (startsWith(bytes, QByteArrayView("Rar!\x1A\x07\x00", 7)) || startsWith(bytes, "Rar!\x1A\x07\x01"))
        return QStringLiteral("RAR");
    if (looksLikeLha(bytes))
        return QStringLiteral("LHA");
    if (startsWith(bytes, "\x1F\x8B"))
        return QStringLiteral("gzip");
    if (startsWith(bytes, "\x1F\x9D"))
        return QStringLiteral("compress");
    if (startsWith(bytes, "BZh") && bytes.size() > 3 && bytes[3] >= '1' && bytes[3] <= '9')
        return QStringLiteral("bzip2");
    if (startsWith(bytes,
                   QByteArrayView("\xFD"
                                  "7zXZ\x00",
                                  6)))
        return QStringLiteral("xz");
    if (startsWith(bytes, "\x28\xB5\x2F\xFD"))
        return QStringLiteral("zstd");
    if (startsWith(bytes, "LZIP"))
        return QStringLiteral("lzip");
    if (isTarHeader(bytes))
        return QStringLiteral("tar");
    if (startsWith(bytes, "\x60\xEA"))
        return QStringLiteral("ARJ");
    if (looksLikeArc(bytes))
        return QStringLiteral("ARC");
    return {};
}

Members listMembers(QByteArrayView archive, const QString &format, const QString &fileName, qint64 maxMemberSize)
{
    if (format == u"ARC" || format == u"ARJ") {
        return failure(
            QStringLiteral("This archive format is not supported: %1. Unpack it with an %1 tool first.").arg(format));
    }
    return listEntries(archive, format, fileName, maxMemberSize);
}

Unpacked unpackMember(QByteArrayView bytes, const QString &format, qsizetype index, const QString &memberName,
                      qint64 maxMemberSize)
{
    const auto fail = [](const QString &message) { return Unpacked{{}, message}; };
    const QString tooLarge = QStringLiteral(
                                 "The file %1 in the archive unpacks to more than %2; no nodelist is that large.")
                                 .arg(quoted(memberName), sizeText(maxMemberSize));
    const QString encryptedMessage = QStringLiteral(
                                         "The file %1 in the archive is encrypted. Unpack it with its password first.")
                                         .arg(quoted(memberName));

    ArchivePointer reader = newReader();
    if (!reader)
        return fail(QStringLiteral("There is not enough memory to read the archive."));
    archive *a = reader.get();
    if (archive_read_open_memory(a, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        return fail(damagedMessage(a));
    archive_entry *entry = nullptr;
    for (qsizetype at = -1; at < index;) {
        const int status = archive_read_next_header(a, &entry);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return fail(damagedMessage(a));
        if (isMember(entry))
            ++at;
    }
    if (archive_entry_is_encrypted(entry))
        return fail(encryptedMessage);

    const std::optional<qint64> stated = statedSize(entry);
    if (stated && *stated > maxMemberSize)
        return fail(tooLarge);
    // Room for the stated size and a byte more, which must stay unused. Without a stated size the
    // buffer starts near the likely size and doubles, up to a byte beyond the limit.
    const qint64 limit = stated ? *stated : maxMemberSize;
    qint64 capacity = limit + 1;
    if (!stated) {
        qint64 guess = qint64(bytes.size()) * 8;
        if (format == u"gzip" && bytes.size() >= 18) {
            // A gzip file ends with its size modulo 4 GiB, right for every list it may hold; deflate
            // packs at most about a thousand to one, which bounds what a damaged file may say.
            const auto *tail = reinterpret_cast<const unsigned char *>(bytes.constData() + bytes.size() - 4);
            const qint64 size = qint64(tail[0] | tail[1] << 8 | tail[2] << 16 | quint32(tail[3]) << 24);
            guess = std::min(size, qint64(bytes.size()) * 1032) + 1;
        }
        capacity = std::clamp<qint64>(guess, 64 * 1024, maxMemberSize + 1);
    }
    QByteArray out;
    out.resize(qsizetype(capacity));
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > limit)
                break;
            capacity = std::min(capacity * 2, limit + 1);
            out.resize(qsizetype(capacity));
        }
        const la_ssize_t read = archive_read_data(a, out.data() + total, size_t(capacity - total));
        if (read == 0)
            break;
        if (read < 0) {
            const QString detail = errorTextOf(a);
            return fail(mentionsEncryption(detail) ? encryptedMessage : damagedMessage(a));
        }
        total += read;
    }
    if (total > maxMemberSize)
        return fail(tooLarge);
    if (stated && total > *stated) {
        return fail(QStringLiteral("The archive is damaged: the file %1 unpacks to more than the %2 it states.")
                        .arg(quoted(memberName), sizeText(*stated)));
    }
    out.resize(qsizetype(total));
    if (out.capacity() - total > 1024 * 1024)
        out.squeeze();
    return {std::move(out), {}};
}

} // namespace ArchiveReader
