#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

// A JSON string of UTF-8 bytes, with its quotes, appended to `out`: the quote, the backslash and
// every control character (U+0000 to U+001F, DEL, U+0080 to U+009F) escaped, and the line and
// paragraph separators and the bidirectional controls too, so that a line stays one line on any
// terminal and in any JavaScript. Bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string &out, QByteArrayView utf8);

// Writes JSON into a string: objects and arrays open and close, and the commas between their
// members and elements come by themselves.
//
//     json.beginObject();
//     json.key("port").number(24554);
//     json.endObject();
class JsonWriter
{
public:
    explicit JsonWriter(std::string &out)
        : m_out(out)
    {
    }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // Begins a member of the object open; its value follows.
    JsonWriter &key(const char *name);

    void string(QByteArrayView utf8);
    void string(const QString &text);
    void stringOrNull(const std::optional<QString> &text);
    void boolean(bool value);
    void number(qint64 value);

private:
    // The comma a value needs after the value before it in the same array.
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string &m_out;
    bool m_first = true;     // nothing written yet in the object or array open
    bool m_afterKey = false; // a key written, its value not yet
};
