#pragma once

#include "nodelist/lines/LineTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A flag sought by name, as Find All's `flag:NAME` seeks it and the counts of a network count it:
// a flag of a record is the name, whatever the case, alone or followed by ":" and a value
// ("IBN" finds "IBN" and "ibn:24555"); a name that carries a value of its own ("IBN:24555") finds
// that flag only. An empty name finds nothing. ASCII flags, nearly all, are compared byte by
// byte; others are decoded as their list reads them and compared in upper case (upper-casing a
// dotless i gives a plain I, so such a flag is found too).
class SoughtFlag
{
public:
    explicit SoughtFlag(QStringView name);

    bool isEmpty() const { return m_upper.isEmpty(); }
    // The name as ASCII bytes; empty when it holds another character.
    QByteArrayView asciiName() const { return m_ascii; }

    // Whether `flag`, a flag of a record of `lines` without its blanks, is the one sought.
    bool matches(QByteArrayView flag, const LineTable &lines) const;
    // The same for a flag whose bytes are UTF-8, as the history store keeps records.
    bool matchesUtf8(QByteArrayView flag) const;
    // Whether any flag of the record `line` (fields 8 and on) is the one sought.
    bool isAmongFlagsOf(QByteArrayView line, const LineTable &lines) const;

private:
    bool matchesAscii(QByteArrayView flag) const;
    bool matchesText(const QString &flag) const;

    QString m_upper;
    QByteArray m_ascii;
    bool m_isAscii = false;
};
