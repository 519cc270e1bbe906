#include "history/LineChanges.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace LineChanges {

namespace {

using Lines = std::vector<QByteArrayView>;

std::string_view viewOf(QByteArrayView line)
{
    return {line.data(), size_t(line.size())};
}

// Writes the commands, a run of lines copied going out only when a change or the end follows it.
class CommandWriter
{
public:
    explicit CommandWriter(QByteArray &out)
        : m_out(out)
    {
    }

    void copy(qsizetype count) { m_copied += count; }

    void change(qsizetype deleted, const Lines &lines, qsizetype firstAdded, qsizetype added)
    {
        if (deleted == 0 && added == 0)
            return;
        flushCopied();
        if (deleted > 0)
            command('D', deleted);
        if (added == 0)
            return;
        command('A', added);
        for (qsizetype k = firstAdded; k < firstAdded + added; ++k)
            m_out.append(lines[size_t(k)]);
    }

    void finish() { flushCopied(); }

private:
    void command(char name, qsizetype count)
    {
        m_out.append(name);
        m_out.append(QByteArray::number(count));
        m_out.append('\n');
    }

    void flushCopied()
    {
        if (m_copied > 0)
            command('C', m_copied);
        m_copied = 0;
    }

    QByteArray &m_out;
    qsizetype m_copied = 0;
};

// The lines of the two texts that pair, as (before, after) indexes in increasing order of both:
// the lines that each of the two ranges holds once, the longest run of them in the same order.
std::vector<std::pair<qsizetype, qsizetype>> uniqueAnchors(const Lines &before, qsizetype beforeBegin,
                                                           qsizetype beforeEnd, const Lines &after,
                                                           qsizetype afterBegin, qsizetype afterEnd)
{
    struct Seen
    {
        qsizetype before = -1;
        int inBefore = 0;
        int inAfter = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    seen.reserve(size_t(beforeEnd - beforeBegin + afterEnd - afterBegin));
    for (qsizetype k = beforeBegin; k < beforeEnd; ++k) {
        Seen &line = seen[viewOf(before[size_t(k)])];
        line.before = k;
        ++line.inBefore;
    }
    for (qsizetype k = afterBegin; k < afterEnd; ++k)
        ++seen[viewOf(after[size_t(k)])].inAfter;
    std::vector<std::pair<qsizetype, qsizetype>> unique;
    for (qsizetype k = afterBegin; k < afterEnd; ++k) {
        const Seen &line = seen[viewOf(after[size_t(k)])];
        if (line.inBefore == 1 && line.inAfter == 1)
            unique.emplace_back(line.before, k);
    }
    // The longest run increasing in `before` too, by patience sorting: each pile's top is the
    // smallest end of a run of its length, and each line remembers the line before it in its run.
    std::vector<size_t> tops;
    std::vector<qsizetype> previous(unique.size(), -1);
    for (size_t k = 0; k < unique.size(); ++k) {
        const auto pile = std::lower_bound(tops.begin(), tops.end(), unique[k].first,
                                           [&unique](size_t top, qsizetype line) { return unique[top].first < line; });
        if (pile != tops.begin())
            previous[k] = qsizetype(*(pile - 1));
        if (pile == tops.end())
            tops.push_back(k);
        else
            *pile = k;
    }
    std::vector<std::pair<qsizetype, qsizetype>> anchors(tops.size());
    for (qsizetype k = tops.empty() ? -1 : qsizetype(tops.back()), at = qsizetype(tops.size()) - 1; k >= 0;
         k = previous[size_t(k)], --at)
        anchors[size_t(at)] = unique[size_t(k)];
    return anchors;
}

} // namespace

std::vector<QByteArrayView> linesOf(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(text.size() / 64 + 1));
    const char *at = text.data();
    const char *const end = at + text.size();
    while (at < end) {
        const void *found = std::memchr(at, '\n', size_t(end - at));
        const char *lineEnd = found ? static_cast<const char *>(found) + 1 : end;
        lines.emplace_back(at, lineEnd - at);
        at = lineEnd;
    }
    return lines;
}

QByteArray between(QByteArrayView beforeText, QByteArrayView afterText)
{
    const Lines before = linesOf(beforeText);
    const Lines after = linesOf(afterText);
    qsizetype beforeAt = 0;
    qsizetype afterAt = 0;
    qsizetype beforeEnd = qsizetype(before.size());
    qsizetype afterEnd = qsizetype(after.size());
    const auto same = [&](qsizetype b, qsizetype a) { return before[size_t(b)] == after[size_t(a)]; };
    // The lines the two share at their starts and ends, nearly all of a week's list, are left out
    // of the search for anchors.
    while (beforeAt < beforeEnd && afterAt < afterEnd && same(beforeAt, afterAt)) {
        ++beforeAt;
        ++afterAt;
    }
    const qsizetype common = beforeAt;
    while (beforeEnd > beforeAt && afterEnd > afterAt && same(beforeEnd - 1, afterEnd - 1)) {
        --beforeEnd;
        --afterEnd;
    }
    QByteArray out;
    CommandWriter writer(out);
    writer.copy(common);
    auto anchors = uniqueAnchors(before, beforeAt, beforeEnd, after, afterAt, afterEnd);
    anchors.emplace_back(beforeEnd, afterEnd); // the end, where the common end begins
    for (const auto &[anchorBefore, anchorAfter] : anchors) {
        // Equal lines after the last pair and before this one pair too.
        qsizetype run = 0;
        while (beforeAt + run < anchorBefore && afterAt + run < anchorAfter && same(beforeAt + run, afterAt + run))
            ++run;
        writer.copy(run);
        beforeAt += run;
        afterAt += run;
        qsizetype back = 0;
        while (anchorBefore - back > beforeAt && anchorAfter - back > afterAt
               && same(anchorBefore - back - 1, anchorAfter - back - 1))
            ++back;
        writer.change(anchorBefore - back - beforeAt, after, afterAt, anchorAfter - back - afterAt);
        writer.copy(back);
        beforeAt = anchorBefore;
        afterAt = anchorAfter;
        if (beforeAt < beforeEnd) {
            writer.copy(1);
            ++beforeAt;
            ++afterAt;
        }
    }
    writer.copy(qsizetype(before.size()) - beforeEnd);
    writer.finish();
    return out;
}

Text::Text(QByteArray bytes)
    : m_lines(linesOf(bytes))
{
    m_held.push_back(std::move(bytes));
}

bool Text::apply(QByteArray changes)
{
    const char *at = changes.constData();
    const char *const end = at + changes.size();
    m_next.clear();
    m_next.reserve(m_lines.size() + 64);
    size_t line = 0;
    while (at < end) {
        const char command = *at++;
        const char *const numberEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        size_t count = 0;
        if (!numberEnd || std::from_chars(at, numberEnd, count).ptr != numberEnd || count == 0)
            return false;
        at = numberEnd + 1;
        switch (command) {
        case 'C':
            if (count > m_lines.size() - line)
                return false;
            m_next.insert(m_next.end(), m_lines.begin() + qsizetype(line), m_lines.begin() + qsizetype(line + count));
            line += count;
            break;
        case 'D':
            if (count > m_lines.size() - line)
                return false;
            line += count;
            break;
        case 'A':
            for (; count > 0; --count) {
                if (at == end)
                    return false;
                const void *found = std::memchr(at, '\n', size_t(end - at));
                const char *lineEnd = found ? static_cast<const char *>(found) + 1 : end;
                m_next.emplace_back(at, lineEnd - at);
                at = lineEnd;
            }
            break;
        default:
            return false;
        }
    }
    if (line != m_lines.size())
        return false;
    std::swap(m_lines, m_next);
    m_held.push_back(std::move(changes));
    return true;
}

QByteArray Text::joined() const
{
    qsizetype size = 0;
    for (const QByteArrayView line : m_lines)
        size += line.size();
    QByteArray text(size, Qt::Uninitialized);
    char *to = text.data();
    for (const QByteArrayView line : m_lines) {
        std::memcpy(to, line.data(), size_t(line.size()));
        to += line.size();
    }
    return text;
}

} // namespace LineChanges
