#pragma once

#include <QString>
#include <QStringList>

// One record of comma-separated values, as RFC 4180 writes them, for a spreadsheet to read: the
// fields separated by commas and ended by CR LF. A field that holds a comma, a double quote, a CR
// or an LF is written between double quotes with each of its double quotes doubled; any other
// field as it is (one that begins with "=", "+", "-" or "@" too: the files hold data, not
// formulas).
QString csvRecord(const QStringList &fields);
