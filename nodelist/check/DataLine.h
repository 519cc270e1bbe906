#pragma once

#include "common/Ascii.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

#include <QByteArrayView>

#include <cstring>

// The words of a data line as the check reads them, shared with a segment put into its list.

// The highest number a zone, net or node may have.
inline constexpr qint32 HighestNumber = 32767;

// What field 1 makes of a data line, for the check and for a segment put into its list: a member
// of a net (no keyword, Pvt, Hold or Down), a hub, a coordinator, a pointlist's Point or Boss, or
// no keyword a list may hold. Keywords match whatever their case and blanks.
enum class LineKeyword : quint8 { Member, Hub, Zone, Region, Host, Point, Boss, None };

inline LineKeyword lineKeywordOf(QByteArrayView line)
{
    // Most lines of a list are nodes with no keyword, known at once.
    if (!line.isEmpty() && line.front() == ',')
        return LineKeyword::Member;
    char upper[6];
    const qsizetype size = recordKeyword(line, upper);
    const auto is = [&](QByteArrayView name) {
        return size == name.size() && std::memcmp(upper, name.data(), size_t(size)) == 0;
    };
    if (size == 0 || is("PVT") || is("HOLD") || is("DOWN"))
        return LineKeyword::Member;
    if (is("HUB"))
        return LineKeyword::Hub;
    if (is("ZONE"))
        return LineKeyword::Zone;
    if (is("REGION"))
        return LineKeyword::Region;
    if (is("HOST"))
        return LineKeyword::Host;
    if (is("POINT"))
        return LineKeyword::Point;
    if (is("BOSS"))
        return LineKeyword::Boss;
    return LineKeyword::None;
}

inline bool isNodeKeyword(LineKeyword keyword)
{
    return keyword == LineKeyword::Member || keyword == LineKeyword::Hub;
}

inline bool isCoordinator(LineKeyword keyword)
{
    return keyword == LineKeyword::Zone || keyword == LineKeyword::Region || keyword == LineKeyword::Host;
}

// The value of a text of digits alone, leading zeros and all; nothing for any other text, and for
// a value beyond nine digits.
// A number field's number, blanks around it aside, when it is one a zone, net or node may have:
// 1 to HighestNumber, leading zeros and all; else 0.
inline qint32 usableNumber(QByteArrayView field)
{
    const qint32 value = FieldNumber::digitsValue(RecordFields::trimBlanks(field));
    return value >= 1 && value <= HighestNumber ? value : 0;
}
