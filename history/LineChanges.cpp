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

namespace {

// The alignment of two texts' lines, written as commands as it goes. A week's list keeps nearly
// every line in its place: the lines are walked side by side, and where they part the nearest
// place where they agree again is looked for close by (a line edited, removed or added). Only
// where none is close (a block moved, a list rewritten) do the lines each text holds once, found
// through a hash of every line that remains, tell how the rest pairs.
class Alignment
{
public:
    Alignment(const Lines &before, const Lines &after, QByteArray &out)
        : m_before(before)
        , m_after(after)
        , m_writer(out)
    {
    }

    void run()
    {
        const qsizetype beforeEnd = qsizetype(m_before.size());
        const qsizetype afterEnd = qsizetype(m_after.size());
        while (m_beforeAt < beforeEnd && m_afterAt < afterEnd) {
            qsizetype run = 0;
            while (m_beforeAt + run < beforeEnd && m_afterAt + run < afterEnd && same(m_beforeAt + run, m_afterAt + run))
                ++run;
            copy(run);
            if (m_beforeAt == beforeEnd || m_afterAt == afterEnd)
                break;
            if (!resyncNearby()) {
                alignByAnchors(beforeEnd, afterEnd);
                break;
            }
        }
        change(beforeEnd - m_beforeAt, afterEnd - m_afterAt);
        m_writer.finish();
    }

private:
    // How far apart, in lines skipped of both texts, two texts that parted may agree again.
    static constexpr qsizetype Nearby = 32;
    // How many lines must agree, or both texts end, for a place to be where they agree again: one
    // line alone may be a blank or a comment that stands in many places.
    static constexpr qsizetype Agreeing = 3;

    bool same(qsizetype before, qsizetype after) const { return m_before[size_t(before)] == m_after[size_t(after)]; }

    void copy(qsizetype lines)
    {
        m_writer.copy(lines);
        m_beforeAt += lines;
        m_afterAt += lines;
    }

    void change(qsizetype deleted, qsizetype added)
    {
        m_writer.change(deleted, m_after, m_afterAt, added);
        m_beforeAt += deleted;
        m_afterAt += added;
    }

    bool agreeAt(qsizetype before, qsizetype after) const
    {
        for (qsizetype k = 0; k < Agreeing; ++k) {
            const bool beforeEnds = before + k == qsizetype(m_before.size());
            const bool afterEnds = after + k == qsizetype(m_after.size());
            if (beforeEnds || afterEnds)
                return beforeEnds && afterEnds;
            if (!same(before + k, after + k))
                return false;
        }
        return true;
    }

    // Deletes and adds the fewest lines after which the texts agree again, when that is nearby.
    bool resyncNearby()
    {
        for (qsizetype skipped = 1; skipped <= Nearby; ++skipped) {
            for (qsizetype deleted = 0; deleted <= skipped; ++deleted) {
                const qsizetype added = skipped - deleted;
                if (m_beforeAt + deleted <= qsizetype(m_before.size()) && m_afterAt + added <= qsizetype(m_after.size())
                    && agreeAt(m_beforeAt + deleted, m_afterAt + added)) {
                    change(deleted, added);
                    return true;
                }
            }
        }
        return false;
    }

    // Pairs the rest of the lines up to the ends given by the lines each holds once.
    void alignByAnchors(qsizetype beforeEnd, qsizetype afterEnd)
    {
        while (beforeEnd > m_beforeAt && afterEnd > m_afterAt && same(beforeEnd - 1, afterEnd - 1)) {
            --beforeEnd;
            --afterEnd;
        }
        const qsizetype commonEnd = qsizetype(m_before.size()) - beforeEnd;
        auto anchors = uniqueAnchors(m_before, m_beforeAt, beforeEnd, m_after, m_afterAt, afterEnd);
        anchors.emplace_back(beforeEnd, afterEnd); // where the common end begins
        for (const auto &[anchorBefore, anchorAfter] : anchors) {
            // Equal lines after the last pair and before this one pair too.
            qsizetype run = 0;
            while (m_beforeAt + run < anchorBefore && m_afterAt + run < anchorAfter
                   && same(m_beforeAt + run, m_afterAt + run))
                ++run;
            copy(run);
            qsizetype back = 0;
            while (anchorBefore - back > m_beforeAt && anchorAfter - back > m_afterAt
                   && same(anchorBefore - back - 1, anchorAfter - back - 1))
                ++back;
            change(anchorBefore - back - m_beforeAt, anchorAfter - back - m_afterAt);
            copy(back);
            if (m_beforeAt < beforeEnd)
                copy(1);
        }
        copy(commonEnd);
    }

    const Lines &m_before;
    const Lines &m_after;
    CommandWriter m_writer;
    qsizetype m_beforeAt = 0;
    qsizetype m_afterAt = 0;
};

} // namespace

QByteArray between(QByteArrayView beforeText, QByteArrayView afterText)
{
    const Lines before = linesOf(beforeText);
    const Lines after = linesOf(afterText);
    QByteArray out;
    Alignment(before, after, out).run();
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
