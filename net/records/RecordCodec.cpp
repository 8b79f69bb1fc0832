#include "net/records/RecordCodec.h"

#include <nlohmann/json.hpp>

#include "net/records/RecordCodecInternal.h"
#include "net/records/RecordTypeList.h"

namespace TosswayWebAPI::ServerShared {

// The typed codec is compiled once here for every type the protocol has, so callers include only the
// declarations.
#define TOSSWAY_INSTANTIATE_CODEC(Type, Name)                                                                          \
    template Type Decode<Type>(std::string_view);                                                                      \
    template std::optional<Type> DecodeOptional<Type>(std::string_view);                                               \
    template std::string Encode<Type>(const Type&);                                                                    \
    template std::string Encode<Type>(const std::optional<Type>&);
TOSSWAY_RECORD_TYPES(TOSSWAY_INSTANTIATE_CODEC)
TOSSWAY_RECORD_LIST_TYPES(TOSSWAY_INSTANTIATE_CODEC)
#undef TOSSWAY_INSTANTIATE_CODEC

namespace {

std::string Base64(const char* data, size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t n = uint32_t{p[i]} << 16 | (i + 1 < size ? uint32_t{p[i + 1]} << 8 : 0u) |
                           (i + 2 < size ? uint32_t{p[i + 2]} : 0u);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < size ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < size ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// A timestamp extension body in any of its three forms, or nullopt when the body is not one.
std::optional<Instant> TimestampOf(const msgpack::object_ext& ext) {
    if (ext.type() != Internal::kTimestampType) return std::nullopt;
    std::string bytes(1, static_cast<char>(ext.size == 4 ? 0xd6 : ext.size == 8 ? 0xd7 : 0xc7));
    if (ext.size == 12) bytes += static_cast<char>(12);
    bytes += static_cast<char>(0xff);
    bytes.append(ext.data(), ext.size);
    try {
        Internal::Reader r(bytes);
        return r.ReadInstant();
    } catch (const RecordDecodeError&) {
        return std::nullopt;
    }
}

// A map key that is not a text is shown as its JSON text, cut after kMaxKeyTextBytes: a key is escaped again
// in every enclosing key, so uncut texts of nested map keys would double in size at every level.
constexpr size_t kMaxKeyTextBytes = 256;

std::string KeyText(const nlohmann::ordered_json& key) {
    std::string text = key.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= kMaxKeyTextBytes) return text;
    size_t cut = kMaxKeyTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut; // on a character boundary
    text.resize(cut);
    return text + "\u2026";
}

nlohmann::ordered_json ToJsonValue(const msgpack::object& o) {
    switch (o.type) {
    case msgpack::type::NIL:
        return nullptr;
    case msgpack::type::BOOLEAN:
        return o.via.boolean;
    case msgpack::type::POSITIVE_INTEGER:
        return o.via.u64;
    case msgpack::type::NEGATIVE_INTEGER:
        return o.via.i64;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
        return o.via.f64; // NaN and infinities print as null
    case msgpack::type::STR:
        return std::string(o.via.str.ptr, o.via.str.size);
    case msgpack::type::BIN:
        return Base64(o.via.bin.ptr, o.via.bin.size);
    case msgpack::type::ARRAY: {
        auto out = nlohmann::ordered_json::array();
        for (uint32_t i = 0; i < o.via.array.size; ++i) out.push_back(ToJsonValue(o.via.array.ptr[i]));
        return out;
    }
    case msgpack::type::MAP: {
        auto out = nlohmann::ordered_json::object();
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            const msgpack::object& key = o.via.map.ptr[i].key;
            std::string name = key.type == msgpack::type::STR ? std::string(key.via.str.ptr, key.via.str.size)
                                                              : KeyText(ToJsonValue(key));
            out[name] = ToJsonValue(o.via.map.ptr[i].val);
        }
        return out;
    }
    case msgpack::type::EXT: {
        if (auto instant = TimestampOf(o.via.ext)) return instant->ToIsoString();
        return nlohmann::ordered_json::array({o.via.ext.type(), Base64(o.via.ext.data(), o.via.ext.size)});
    }
    }
    return nullptr;
}

} // namespace

std::string ToJson(std::string_view bytes) {
    // Every container element and string byte takes at least one input byte, so limiting each count to the
    // input's size keeps a hostile header from reserving more than the input could fill.
    const size_t n = bytes.size();
    const msgpack::unpack_limit limit(n, n, n, n, n, kMaxNestingDepth);
    msgpack::object_handle handle;
    size_t offset = 0;
    try {
        handle = msgpack::unpack(bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
    } catch (const msgpack::depth_size_overflow&) {
        throw RecordDecodeError("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    } catch (const msgpack::insufficient_bytes&) {
        throw RecordDecodeError("truncated document");
    } catch (const std::exception& e) {
        throw RecordDecodeError(std::string("not a MessagePack document: ") + e.what());
    }
    if (offset != bytes.size()) {
        throw RecordDecodeError(std::to_string(bytes.size() - offset) + " bytes after the document");
    }
    return ToJsonValue(handle.get()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace TosswayWebAPI::ServerShared
