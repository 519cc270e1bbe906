// The keys the history store files addresses under, read back from a store as any bytes and made
// from the addresses of any list. Any bytes read back as an address without reading past them.
// Made from a list's records in compareLists' order, the keys never go down and give each address
// back as compareLists writes it (when no part of it holds a NUL, which ends a text in a key).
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
        const QByteArray key = AddressKey::of(record.address);
        FUZZ_CHECK(AddressKey::text(key) == record.address.text());
        FUZZ_CHECK(previous <= key);
        previous = key;
    }
    return 0;
}
