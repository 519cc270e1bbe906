// The keys the history store files addresses under, read back from a store as any bytes and made
// from the addresses of any list. Any bytes read back as an address without reading past them.
// Made from a list's records in compareLists' order, the keys never go down and give each address
// back as compareLists writes it (when no part of it holds a NUL, which ends a text in a key).
// Every address that its text can tell (no part holds the separator its text is split at) is
// read back from its text as itself, and says so; any other says it cannot be.
//
// Input: one byte (bit 0: the rest is a stored key, else a list), then the key or the list.

#include "fuzz/FuzzInput.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/LineTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    if (input.takeByte() & 1) {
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
