/*
 * Turns documents into records and back through one Codec specialisation per value shape. Decoding
 * runs from Decode or DecodeOptional through DecodeDocument into the Codec templates, which call
 * each other for nested values and share one Reader that holds the position and the nesting depth.
 * Encoding takes the same route through EncodeDocument and a packer that appends to a string. A
 * failure is thrown as RecordDecodeError from the Reader, and each list or record level it passes
 * on the way out adds its own position.
 */
#pragma once

// Implementation of RecordCodec.h: a MessagePack reader over the document's bytes that decodes straight into
// the record structs (no intermediate object tree), and the writer on msgpack-cxx's packer. Included only by
// the sources of this folder.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <msgpack.hpp>

#include "net/records/RecordCodec.h"

namespace TosswayWebAPI::ServerShared::Internal {

// MessagePack reserves extension type -1 for timestamps; on the wire it is the byte 0xff that
// ReadInstant compares with.
inline constexpr int8_t kTimestampType = -1;

// The hot paths (the one-byte forms of ints, arrays and texts that nearly every value of an answer uses) are
// forced inline; every other form and every failure is out of line, so the decoders stay small.
class Reader {
public:
    // Keeps pointers into the bytes and no copy, so the document must outlive the reader and every
    // view that ReadString returns.
    explicit Reader(std::string_view bytes)
        : begin_(reinterpret_cast<const uint8_t*>(bytes.data())), p_(begin_), end_(begin_ + bytes.size()) {}

    bool AtEnd() const { return p_ == end_; }
    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

    // Consumes the byte only when it is nil, so the caller can go on to decode the same value
    // otherwise. At the end of the input it returns false, and the next read reports the
    // truncation.
    [[gnu::always_inline]] bool TryReadNil() {
        if (p_ != end_ && *p_ == 0xc0) {
            ++p_;
            return true;
        }
        return false;
    }

    [[gnu::always_inline]] uint32_t ReadArrayHeader() {
        if (p_ != end_ && (*p_ & 0xf0u) == 0x90) return *p_++ & 0x0fu;
        return ReadArrayHeaderSlow();
    }

    [[gnu::always_inline]] int32_t ReadInt32() {
        // These one-byte forms are the value itself in two's complement: 0x05 is 5 and 0xfe is -2.
        if (p_ != end_ && (*p_ <= 0x7f || *p_ >= 0xe0)) return static_cast<int8_t>(*p_++);
        return ReadInt32Slow();
    }

    // A view of the text's bytes inside the document.
    [[gnu::always_inline]] std::string_view ReadString() {
        if (p_ != end_ && (*p_ & 0xe0u) == 0xa0) {
            const size_t length = *p_ & 0x1fu;
            // Strictly less, because Remaining() still counts the tag byte: a text of 3 bytes
            // needs 4. A text that is cut short falls through to the slow path, which throws.
            if (length < Remaining()) {
                const auto* text = reinterpret_cast<const char*>(p_ + 1);
                p_ += 1 + length;
                return {text, length};
            }
        }
        return ReadStringSlow();
    }

    // Accepts the three timestamp forms and moves on only once tag, length and extension type
    // match. The range is checked here, ahead of FromUnix, so that a bad value surfaces as a
    // RecordDecodeError with an offset and not as std::out_of_range.
    Instant ReadInstant() {
        const uint8_t tag = Peek();
        int64_t seconds = 0;
        uint32_t nanoseconds = 0;
        if (tag == 0xd6 && Ahead(1) == 0xff) { // fixext 4: 32-bit seconds
            p_ += 2;
            seconds = Read32();
        } else if (tag == 0xd7 && Ahead(1) == 0xff) { // fixext 8: 30-bit nanoseconds, 34-bit seconds
            p_ += 2;
            const uint64_t data = Read64();
            // Thirty bits can hold up to 1073741823, more than the 999999999 allowed, so this form
            // needs the range check below as well.
            nanoseconds = static_cast<uint32_t>(data >> 34);
            seconds = static_cast<int64_t>(data & 0x3ffffffffull);
        } else if (tag == 0xc7 && Ahead(1) == 12 &&
                   Ahead(2) == 0xff) { // ext 8: 32-bit nanoseconds, signed 64-bit seconds
            p_ += 3;
            nanoseconds = Read32();
            seconds = static_cast<int64_t>(Read64());
        } else if (tag == 0xc0) {
            Fail("nil where a date-time was expected");
        } else {
            FailExpected("a timestamp", tag);
        }
        if (!Instant::InRange(seconds, nanoseconds)) {
            Fail("timestamp outside 0001-01-01..9999-12-31 or nanoseconds >= 1e9 (" + std::to_string(seconds) + " s, " +
                 std::to_string(nanoseconds) + " ns)");
        }
        return Instant::FromUnix(seconds, nanoseconds);
    }

    // Skips one value of any kind; nested values count against the nesting limit.
    void Skip() {
        const uint8_t tag = Peek();
        ++p_;
        if (tag <= 0x7f || tag >= 0xe0 || tag == 0xc0 || tag == 0xc2 || tag == 0xc3) return;
        if (tag >= 0xa0 && tag <= 0xbf) return Advance(tag & 0x1fu);
        if (tag >= 0x90 && tag <= 0x9f) return SkipElements(tag & 0x0fu);
        // A map entry is a key and a value, so 0x82 means four values to skip. The 64-bit factor
        // keeps the doubled count of a 32-bit map header from wrapping.
        if (tag >= 0x80 && tag <= 0x8f) return SkipElements(2ull * (tag & 0x0fu));
        switch (tag) {
        case 0xc4:
        case 0xd9:
            return Advance(Read8());
        case 0xc5:
        case 0xda:
            return Advance(Read16());
        case 0xc6:
        case 0xdb:
            return Advance(Read32());
        case 0xc7:
            // The length of an extension does not count the type byte that follows it, hence the
            // extra one.
            return Advance(1ull + Read8());
        case 0xc8:
            return Advance(1ull + Read16());
        case 0xc9:
            return Advance(1ull + Read32());
        case 0xca:
            return Advance(4);
        case 0xcb:
            return Advance(8);
        case 0xcc:
        case 0xd0:
            return Advance(1);
        case 0xcd:
        case 0xd1:
            return Advance(2);
        case 0xce:
        case 0xd2:
            return Advance(4);
        case 0xcf:
        case 0xd3:
            return Advance(8);
        case 0xd4:
            // The fixed extensions have no length byte: this is the type byte plus 1 data byte,
            // and the next four carry 2, 4, 8 and 16 data bytes.
            return Advance(2);
        case 0xd5:
            return Advance(3);
        case 0xd6:
            return Advance(5);
        case 0xd7:
            return Advance(9);
        case 0xd8:
            return Advance(17);
        case 0xdc:
            return SkipElements(Read16());
        case 0xdd:
            return SkipElements(Read32());
        case 0xde:
            return SkipElements(2ull * Read16());
        case 0xdf:
            return SkipElements(2ull * Read32());
        default:
            // Steps back onto the tag so that the reported offset points at the offending byte.
            --p_;
            Fail("invalid MessagePack byte " + Kind(tag));
        }
    }

    // Every array or map level, decoded or skipped, is one level of nesting.
    [[gnu::always_inline]] void Enter() {
        // The count rises before the test, so 64 open levels pass and the 65th fails. A throw
        // bypasses Leave and leaves the count raised, so a reader is not to be used again after a
        // failure.
        if (++depth_ > kMaxNestingDepth) FailTooDeep();
    }
    void Leave() { --depth_; }

    // Reports the current position, which lies behind the value when the check comes after the
    // read, as with an int out of range.
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& why) const {
        throw RecordDecodeError(why + " (offset " + std::to_string(Offset()) + ")");
    }

private:
    [[gnu::noinline]] uint32_t ReadArrayHeaderSlow() {
        const uint8_t tag = Peek();
        if (tag >= 0x90 && tag <= 0x9f) {
            ++p_;
            return tag & 0x0fu;
        }
        if (tag == 0xdc) return (++p_, Read16());
        if (tag == 0xdd) return (++p_, Read32());
        FailExpected("an array", tag);
    }

    // Takes every integer width, since a writer may use a wider form than the value needs: cd 00
    // 05 gives 5. A value that does not fit 32 signed bits fails and is never wrapped.
    [[gnu::noinline]] int32_t ReadInt32Slow() {
        const uint8_t tag = Peek();
        if (tag <= 0x7f || tag >= 0xe0) {
            ++p_;
            return static_cast<int8_t>(tag);
        }
        switch (tag) {
        case 0xcc:
            ++p_;
            return Read8();
        case 0xcd:
            ++p_;
            return Read16();
        case 0xce: {
            ++p_;
            const uint32_t u = Read32();
            if (u > 0x7fffffffu) OutOfRange(std::to_string(u));
            return static_cast<int32_t>(u);
        }
        case 0xcf: {
            ++p_;
            const uint64_t u = Read64();
            if (u > 0x7fffffffu) OutOfRange(std::to_string(u));
            return static_cast<int32_t>(u);
        }
        case 0xd0:
            ++p_;
            // The cast restores the sign before widening: d0 80 gives -128, not 128.
            return static_cast<int8_t>(Read8());
        case 0xd1:
            ++p_;
            return static_cast<int16_t>(Read16());
        case 0xd2:
            ++p_;
            return static_cast<int32_t>(Read32());
        case 0xd3: {
            ++p_;
            const auto value = static_cast<int64_t>(Read64());
            if (value < INT32_MIN || value > INT32_MAX) OutOfRange(std::to_string(value));
            return static_cast<int32_t>(value);
        }
        case 0xc0:
            Fail("nil where an int was expected");
        default:
            FailExpected("an int", tag);
        }
    }

    [[gnu::noinline]] std::string_view ReadStringSlow() {
        const uint8_t tag = Peek();
        uint32_t length = 0;
        if (tag >= 0xa0 && tag <= 0xbf) {
            ++p_;
            length = tag & 0x1fu;
        } else if (tag == 0xd9) {
            ++p_;
            length = Read8();
        } else if (tag == 0xda) {
            ++p_;
            length = Read16();
        } else if (tag == 0xdb) {
            ++p_;
            length = Read32();
        } else {
            FailExpected("a text", tag);
        }
        // The declared length is checked before the view is formed, so the view cannot reach past
        // the document.
        Need(length);
        const auto* text = reinterpret_cast<const char*>(p_);
        p_ += length;
        return {text, length};
    }

    uint8_t Peek() const {
        if (p_ == end_) FailTruncated();
        return *p_;
    }
    // Past the end this yields 0, which equals none of the bytes ReadInstant looks for. A
    // timestamp cut off within its header is therefore reported as a wrong value, not as a
    // truncated document.
    uint8_t Ahead(size_t n) const { return Remaining() > n ? p_[n] : 0; }
    void Need(uint64_t n) const {
        // Compares counts and not pointers, because adding a huge length to p_ could leave the
        // buffer before the test was made.
        if (n > Remaining()) FailTruncated();
    }
    void Advance(uint64_t n) {
        Need(n);
        p_ += n;
    }
    uint8_t Read8() {
        Need(1);
        return *p_++;
    }
    uint16_t Read16() {
        Need(2);
        // Multi-byte numbers are big-endian on the wire: 01 2c gives 300. Building them by shifts
        // works on any host byte order and alignment.
        const uint16_t v = static_cast<uint16_t>(p_[0] << 8 | p_[1]);
        p_ += 2;
        return v;
    }
    uint32_t Read32() {
        Need(4);
        const uint32_t v = uint32_t{p_[0]} << 24 | uint32_t{p_[1]} << 16 | uint32_t{p_[2]} << 8 | uint32_t{p_[3]};
        p_ += 4;
        return v;
    }
    uint64_t Read64() {
        // The high half needs its own statement, since the order of two Read32 calls within one
        // expression would be unspecified.
        const uint64_t high = Read32();
        return high << 32 | Read32();
    }
    void SkipElements(uint64_t count) {
        // Skip and SkipElements call each other, so the nesting limit also bounds the stack depth
        // while unknown values are skipped.
        Enter();
        // Every element takes at least one byte, so a hostile count runs out of input, not out of time.
        for (uint64_t i = 0; i < count; ++i) Skip();
        Leave();
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailTruncated() const { Fail("truncated document"); }
    [[noreturn, gnu::cold, gnu::noinline]] void FailTooDeep() const {
        Fail("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailExpected(const char* expected, uint8_t tag) const {
        Fail(std::string("expected ") + expected + ", found " + Kind(tag));
    }
    [[noreturn, gnu::cold, gnu::noinline]] void OutOfRange(const std::string& value) const {
        Fail("an int out of the 32-bit range (" + value + ")");
    }
    static std::string Kind(uint8_t tag) {
        if (tag <= 0x7f || tag >= 0xe0 || (tag >= 0xcc && tag <= 0xd3)) return "an int";
        if (tag >= 0x80 && tag <= 0x8f) return "a map";
        if (tag >= 0x90 && tag <= 0x9f) return "an array";
        if (tag >= 0xa0 && tag <= 0xbf) return "a text";
        switch (tag) {
        case 0xc0:
            return "nil";
        case 0xc2:
        case 0xc3:
            return "a bool";
        case 0xc4:
        case 0xc5:
        case 0xc6:
            return "a binary";
        case 0xca:
        case 0xcb:
            return "a float";
        case 0xd9:
        case 0xda:
        case 0xdb:
            return "a text";
        case 0xdc:
        case 0xdd:
            return "an array";
        case 0xde:
        case 0xdf:
            return "a map";
        case 0xc1:
            return "the never-used byte 0xc1";
        default:
            return "an extension";
        }
    }

    // begin_ <= p_ <= end_ holds throughout; p_ is the next unread byte, and begin_ serves only to
    // compute offsets.
    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    int depth_ = 0;
};

// msgpack-cxx's packer writes into any stream with write(); this one appends to a string.
struct StringSink {
    std::string& out;
    void write(const char* data, size_t size) { out.append(data, size); }
};
using Writer = msgpack::packer<StringSink>;

// Left without a definition, so a member whose type has no specialisation below fails to compile.
template <class T>
struct Codec;

template <>
struct Codec<int> {
    [[gnu::always_inline]] static void DecodeInto(Reader& r, int& out) { out = r.ReadInt32(); }
    static void Encode(Writer& w, int v) { w.pack_int(v); } // the packer picks the shortest form
};

template <>
struct Codec<Text> {
    // Nil and a text of length zero stay distinct: c0 gives an absent Text, a0 a present one
    // without characters.
    [[gnu::always_inline]] static void DecodeInto(Reader& r, Text& out) {
        if (r.TryReadNil()) {
            out.reset();
        } else {
            out.emplace(r.ReadString());
        }
    }
    static void Encode(Writer& w, const Text& v) {
        if (!v) {
            w.pack_nil();
            return;
        }
        const std::string_view text = *v;
        w.pack_str(static_cast<uint32_t>(text.size()));
        w.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
    }
};

template <>
struct Codec<Instant> {
    static void DecodeInto(Reader& r, Instant& out) { out = r.ReadInstant(); }
    // The smallest of the three forms that holds the value, as every MessagePack writer does.
    static void Encode(Writer& w, const Instant& v) {
        const int64_t seconds = v.UnixSeconds();
        const uint32_t nanoseconds = v.Nanoseconds();
        char body[12];
        // The shorter forms store seconds unsigned, so a negative value needs the 12-byte form.
        // For example, 1 s with 0 ns takes 4 bytes, 1 s with 5 ns or 4294967296 s takes 8, and -1
        // s takes 12.
        if (seconds >= 0 && (static_cast<uint64_t>(seconds) >> 34) == 0) {
            if (nanoseconds == 0 && (static_cast<uint64_t>(seconds) >> 32) == 0) {
                Put32(body, static_cast<uint32_t>(seconds));
                w.pack_ext(4, kTimestampType);
                w.pack_ext_body(body, 4);
            } else {
                // An Instant keeps nanoseconds below 1e9, which fits 30 bits, so the shift by 34
                // loses nothing.
                const uint64_t data = uint64_t{nanoseconds} << 34 | static_cast<uint64_t>(seconds);
                Put32(body, static_cast<uint32_t>(data >> 32));
                Put32(body + 4, static_cast<uint32_t>(data));
                w.pack_ext(8, kTimestampType);
                w.pack_ext_body(body, 8);
            }
        } else {
            // In this form the nanoseconds come first, then the high and low halves of the
            // seconds, matching the read order in ReadInstant.
            Put32(body, nanoseconds);
            Put32(body + 4, static_cast<uint32_t>(static_cast<uint64_t>(seconds) >> 32));
            Put32(body + 8, static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
            w.pack_ext(12, kTimestampType);
            w.pack_ext_body(body, 12);
        }
    }
    static void Put32(char* out, uint32_t v) {
        out[0] = static_cast<char>(v >> 24);
        out[1] = static_cast<char>(v >> 16);
        out[2] = static_cast<char>(v >> 8);
        out[3] = static_cast<char>(v);
    }
};

template <class U>
struct Codec<std::optional<U>> {
    static void DecodeInto(Reader& r, std::optional<U>& out) {
        if (r.TryReadNil()) {
            out.reset();
        } else {
            // emplace() discards an earlier value and starts from a fresh U, on which the record
            // codec relies for members the document leaves out.
            Codec<U>::DecodeInto(r, out.emplace());
        }
    }
    static void Encode(Writer& w, const std::optional<U>& v) {
        if (v) {
            Codec<U>::Encode(w, *v);
        } else {
            w.pack_nil();
        }
    }
};

template <class E>
struct Codec<std::vector<E>> {
    static void DecodeInto(Reader& r, std::vector<E>& out) {
        const uint32_t n = r.ReadArrayHeader();
        r.Enter();
        out.clear();
        // Each element takes at least one byte: a hostile header cannot make us reserve more than the input.
        out.reserve(std::min<size_t>(n, r.Remaining()));
        // Declared outside the try block so that the handler can name the element that failed.
        uint32_t i = 0;
        try {
            for (; i < n; ++i) Codec<E>::DecodeInto(r, out.emplace_back());
        } catch (RecordDecodeError& e) {
            e.AddContext("List", i);
            // Rethrows the same exception object, caught by reference, so the context just added
            // travels on to the enclosing levels.
            throw;
        }
        r.Leave();
    }
    static void Encode(Writer& w, const std::vector<E>& v) {
        w.pack_array(static_cast<uint32_t>(v.size()));
        for (const E& e : v) Codec<E>::Encode(w, e);
    }
};

template <WireRecord R>
struct Codec<R> {
    static constexpr size_t kKeyCount = std::tuple_size_v<decltype(R::Members())>;

    // out is freshly value-initialised (only Codec<std::optional<R>> calls this), so the members whose key is
    // not below n already hold their zero value.
    static void DecodeInto(Reader& r, R& out) {
        const uint32_t n = r.ReadArrayHeader();
        r.Enter();
        // Counts finished elements, so in the handler it is the index of the one that failed,
        // whether it was being decoded or skipped.
        size_t key = 0;
        try {
            // The comma fold runs left to right, which ties element i to member i. With five
            // members, an array of 3 fills the first three and leaves two at zero; an array of 8
            // fills all five and the loop below skips three.
            std::apply([&](auto... member) { (ReadMember(r, out, member, n, key), ...); }, R::Members());
            for (; key < n; ++key) r.Skip();
        } catch (RecordDecodeError& e) {
            e.AddContext(R::kName, key);
            throw;
        }
        r.Leave();
    }

    static void Encode(Writer& w, const R& v) {
        // Writes every member, even those at zero, so the array length is the same for each value
        // of R.
        w.pack_array(static_cast<uint32_t>(kKeyCount));
        std::apply([&](auto... member) { (Codec<MemberType<decltype(member)>>::Encode(w, v.*member), ...); },
                   R::Members());
    }

private:
    template <class P>
    struct MemberOf;
    // Extracts the member's type from its pointer: int R::* gives int, which selects Codec<int>.
    template <class M, class C>
    struct MemberOf<M C::*> {
        using type = M;
    };
    template <class P>
    using MemberType = typename MemberOf<P>::type;

    template <class P>
    static void ReadMember(Reader& r, R& out, P member, uint32_t n, size_t& key) {
        // A shorter array ends here for each remaining member without touching the reader.
        if (key >= n) return;
        Codec<MemberType<P>>::DecodeInto(r, out.*member);
        ++key;
    }
};

// Decodes through the optional codec, so a top-level nil gives an empty result and the callers
// decide whether that is an error.
template <class T>
std::optional<T> DecodeDocument(std::string_view bytes) {
    Reader r(bytes);
    std::optional<T> out;
    Codec<std::optional<T>>::DecodeInto(r, out);
    // A document must fill the input exactly: after c0 c0 the first nil is read and the second
    // makes this fail.
    if (!r.AtEnd()) r.Fail(std::to_string(r.Remaining()) + " bytes after the document");
    return out;
}

// Shared body of both Encode overloads, each of which passes one pointer and leaves the other
// null. An empty optional falls through to nil.
template <class T>
std::string EncodeDocument(const std::optional<T>* record, const T* value) {
    std::string out;
    // The sink refers to the string and the packer to the sink, so all three stay in this scope
    // until packing ends.
    StringSink sink{out};
    Writer w(sink);
    if (value != nullptr) {
        Codec<T>::Encode(w, *value);
    } else if (record != nullptr && *record) {
        Codec<T>::Encode(w, **record);
    } else {
        w.pack_nil();
    }
    return out;
}

} // namespace TosswayWebAPI::ServerShared::Internal

namespace TosswayWebAPI::ServerShared {

template <class T>
T Decode(std::string_view bytes) {
    std::optional<T> out = Internal::DecodeDocument<T>(bytes);
    // Nil has decoded without an error up to this point, so it must be refused before the optional
    // is dereferenced.
    if (!out) throw RecordDecodeError("nil document where a value was expected");
    // The value sits inside the optional and cannot be elided on return; moving it avoids copying
    // its lists and texts.
    return std::move(*out);
}

template <class T>
std::optional<T> DecodeOptional(std::string_view bytes) {
    return Internal::DecodeDocument<T>(bytes);
}

template <class T>
std::string Encode(const T& record) {
    return Internal::EncodeDocument<T>(nullptr, &record);
}

template <class T>
std::string Encode(const std::optional<T>& record) {
    return Internal::EncodeDocument<T>(&record, nullptr);
}

} // namespace TosswayWebAPI::ServerShared
