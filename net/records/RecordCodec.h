#pragma once

// The codec of the wire records: MessagePack documents <-> the record structs of net/records/.
//
// T is one of the 50 records (Records.h) or one of the 19 lists of a record that occurs as a list member,
// std::vector<std::optional<R>> (RecordTypeList.h); any other T fails to link. Every function is
// thread-safe and needs no set-up: RecordSerializer::Register() is only for the lookup by type.

#include <optional>
#include <string>
#include <string_view>

#include "net/records/RecordDecodeError.h"
#include "net/records/RecordTypes.h"
#include "net/records/Records.h"

namespace TosswayWebAPI::ServerShared {

// The deepest nesting of arrays and maps a document may have; a deeper one fails the decode. The deepest
// record (UserDataMpo > list > row) needs 3.
inline constexpr int kMaxNestingDepth = 64;

// The bytes of exactly one document. A nil document, a value of the wrong shape, a truncated document or
// bytes after the document throw RecordDecodeError; no partial record is returned.
template <class T>
T Decode(std::string_view bytes);

// As Decode, but a nil document yields an absent T instead of failing.
template <class T>
std::optional<T> DecodeOptional(std::string_view bytes);

template <class T>
std::string Encode(const T& record);

// An absent record encodes as nil.
template <class T>
std::string Encode(const std::optional<T>& record);

// The document as one line of JSON for a log, independent of any record type: arrays stay arrays, maps become
// objects (non-text keys as their JSON text, cut after 256 bytes with "…"), timestamps ISO 8601 UTC text, binaries base64 text, other
// extensions [type, "base64"]; invalid UTF-8 is replaced with U+FFFD. Throws RecordDecodeError when the bytes
// are not one complete document.
std::string ToJson(std::string_view bytes);

} // namespace TosswayWebAPI::ServerShared
