#pragma once

#include "nodelist/lines/NodelistHeader.h"

#include <QDate>
#include <QString>

// The date of a list, from its header line (`line`, read as `header`): the date the header
// writes in the usual form ("Friday, January 3, 1997", the weekday left aside, or "January 3,
// 1997"); else a year of four digits in the header, 1900 to 2099 (not in the CRC after the last
// colon), with the day number as the day of that year. Invalid when neither gives a date.
QDate listDate(const NodelistHeader &header, const QString &line);
