#pragma once

#include <QString>

#include <algorithm>
#include <numeric>
#include <vector>

// Sorts the rows of a table by the text each shows in one column, whatever the case; rows of equal
// texts keep their order. Each row's text is made once, not once a comparison: a text may cost a
// decoding, and a sort compares each row about log2(n) times.
template <typename TextOfRow>
void sortRowsByText(std::vector<qint32> &rows, TextOfRow textOf)
{
    std::vector<QString> keys(rows.size());
    for (size_t row = 0; row < rows.size(); ++row)
        keys[row] = textOf(rows[row]);
    std::vector<qint32> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qint32 a, qint32 b) {
        return keys[size_t(a)].compare(keys[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    std::vector<qint32> sorted(rows.size());
    for (size_t row = 0; row < order.size(); ++row)
        sorted[row] = rows[size_t(order[row])];
    rows = std::move(sorted);
}
