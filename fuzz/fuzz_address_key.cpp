// The keys the history store files addresses under, read back from a store as any bytes and made
// from the addresses of any list. Any bytes read back as an address without reading past them.
// Made from a list's records in compareLists' order, the keys never go down and give each address
// back as compareLists writes it (when no part of it holds a NUL, which ends a text in a key).
// Every address that its text can tell (no part holds the separator its text is split at) is
// read back from its text as itself, and says so; any other says it cannot be.
//
// Two addresses made of any bytes have keys as distinct as they are, in the order compareLists
// gives them, and each key gives its address's text back.
//
// Input: one byte (bit 0: the rest is a stored key; else bit 1: the rest is two addresses, each a
// byte telling which parts are texts and which has a point, then its parts, each up to a length
// byte; else a list), then the key, the addresses or the list.

#include "fuzz/FuzzInput.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/LineTable.h"

namespace {

// An address of the input's bytes: a byte whose bits say which parts are texts (bits 0 to 3) and
// whether there is a point (bit 4), then each part, a number of four bytes or a text after its
// length byte.
ListAddress addressOf(FuzzInput &input)
{
    const quint8 shape = input.takeByte();
    ListAddress address;
    address.hasPoint = shape & 0x10;
    int bit = 0;
    for (ListAddress::Part *part : {&address.zone, &address.net, &address.node, &address.point}) {
        if (shape & (1 << bit++)) {
            part->isText = true;
            for (quint8 length = input.takeByte(); length > 0 && !input.rest().isEmpty(); --length)
                part->text += char(input.takeByte());
        } else {
            quint32 number = 0;
            for (int k = 0; k < 4; ++k)
                number = number << 8 | input.takeByte();
            part->number = qint32(number);
        }
    }
    if (!address.hasPoint)
        address.point = {};
    return address;
}

// compareLists' order of two parts: numbers by value before texts by their bytes.
int compareParts(const ListAddress::Part &a, const ListAddress::Part &b)
{
    if (a.isText != b.isText)
        return a.isText ? 1 : -1;
    if (!a.isText)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
}

int compareAddresses(const ListAddress &a, const ListAddress &b)
{
    for (const auto part : {&ListAddress::zone, &ListAddress::net, &ListAddress::node}) {
        if (const int order = compareParts(a.*part, b.*part))
            return order;
    }
    if (a.hasPoint != b.hasPoint)
        return a.hasPoint ? 1 : -1;
    return a.hasPoint ? compareParts(a.point, b.point) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 mode = input.takeByte();
    if (mode & 2) {
        const ListAddress a = addressOf(input);
        const ListAddress b = addressOf(input);
        const QByteArray keyA = a.key();
        const QByteArray keyB = b.key();
        const int order = compareAddresses(a, b);
        FUZZ_CHECK((keyA == keyB) == (order == 0));
        FUZZ_CHECK((keyA < keyB) == (order < 0));
        FUZZ_CHECK(AddressKey::text(keyA) == a.text());
        return 0;
    }
    if (mode & 1) {
        const QByteArray address = AddressKey::text(input.rest());
        FUZZ_CHECK(address.contains(':') && address.contains('/'));
        return 0;
    }
    const LineTable list = LineTable::fromFileBytes(input.rest().toByteArray());
    if (list.content().contains('\0'))
        return 0;
    QByteArray previous;
    for (const ListChange &record : compareLists(LineTable(), list)) {
        const ListAddress &address = record.address;
        const bool told = !address.zone.text.contains(':') && !address.net.text.contains('/')
            && !address.node.text.contains('.');
        FUZZ_CHECK(address.readsBack() == told);
        if (told)
            FUZZ_CHECK(ListAddress::parse(address.text()) == address);
        const QByteArray key = AddressKey::of(record.address);
        FUZZ_CHECK(AddressKey::text(key) == record.address.text());
        FUZZ_CHECK(previous <= key);
        previous = key;
    }
    return 0;
}
