// Reads numbers from any text and splits any text into a table, with any delimiter, limit and
// minimum.
//
// Input: one byte for the limit and one for the minimum (each a signed byte), one byte for the
// delimiter's length in bytes (0 to 7), the delimiter, then the text (all UTF-8).

#include "common/modCommonFunctions.h"
#include "fuzz/FuzzInput.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace modCommonFunctions;

namespace {

// Both forms of LeadingNumber read the same number from the same characters, and a number that
// fits is rounded to its nearest integer, halves to the even one.
void checkLeadingNumber(QByteArrayView bytes)
{
    const double value = LeadingNumber(bytes);
    FUZZ_CHECK(!std::isnan(value));
    FUZZ_CHECK(LeadingNumber(QString::fromLatin1(bytes)) == value);
    if (const std::optional<qint32> rounded = roundToInt32(value)) {
        FUZZ_CHECK(std::fabs(value - *rounded) <= 0.5);
        FUZZ_CHECK(std::fabs(value - *rounded) < 0.5 || *rounded % 2 == 0);
    } else {
        FUZZ_CHECK(std::isinf(value) || std::fabs(value) > std::numeric_limits<qint32>::max());
    }
    const QString text = QString::fromUtf8(bytes);
    NumberAtSpace(text, false);
    NumberAtSpace(text, true);
}

// Element 0 is empty and part k stands at index k: the parts put back together with the
// delimiter give the text, and only the last part may hold the delimiter, when the limit made it
// take the rest. The upper bound is the minimum when there are fewer parts, else the number of
// parts, and never below 1; an empty text has no parts.
void checkSplit(const QString &delimiter, const QString &text, int limit, int minimum)
{
    const TextTable table = SplitToTable(delimiter, text, limit, minimum);
    TextTable filled;
    FUZZ_CHECK(SplitToTable(delimiter, text, filled, limit, minimum) && filled == table);
    FUZZ_CHECK(table.at(0).isEmpty());
    const qsizetype upperBound = table.size() - 1;

    // The number of parts: the elements from index 1 that join to the text. Each element adds a
    // delimiter, so only one count can do that (one, with an empty delimiter).
    qsizetype parts = 0;
    if (!text.isEmpty()) {
        QString joined = table.at(1);
        parts = 1;
        while (joined != text && parts < upperBound && !delimiter.isEmpty())
            joined += delimiter + table.at(++parts);
        FUZZ_CHECK(joined == text);
    }
    FUZZ_CHECK(upperBound == (parts < minimum ? minimum : std::max<qsizetype>(parts, 1)));
    for (qsizetype k = parts + 1; k <= upperBound; ++k)
        FUZZ_CHECK(table.at(k).isEmpty());
    if (delimiter.isEmpty()) {
        FUZZ_CHECK(parts <= 1);
        return;
    }
    FUZZ_CHECK(limit < 1 || parts <= limit);
    for (qsizetype k = 1; k <= parts; ++k) {
        const bool takesTheRest = k == parts && parts == limit;
        FUZZ_CHECK(takesTheRest || !table.at(k).contains(delimiter));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int limit = static_cast<qint8>(input.takeByte());
    const int minimum = static_cast<qint8>(input.takeByte());
    const qsizetype delimiterLength = std::min<qsizetype>(input.takeByte() % 8, input.rest().size());
    const QString delimiter = QString::fromUtf8(input.rest().first(delimiterLength));
    FuzzInput text = input;
    for (qsizetype i = 0; i < delimiterLength; ++i)
        text.takeByte();

    checkLeadingNumber(text.rest());
    checkSplit(delimiter, QString::fromUtf8(text.rest()), limit, minimum);
    return 0;
}
