#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace TosswayWebAPI::ServerShared {

// A text member of a record: nil on the wire is an absent text, which is not the same as an empty one.
//
// It reads like std::optional<std::string> (has_value, *, ->, value_or, reset, comparison with texts and with
// std::nullopt), except that *text is a std::string_view. Texts of up to kInlineCapacity bytes (nearly every
// name and description of the master data, Japanese and English together) are kept inside the record, so that
// decoding an answer costs one allocation per list instead of one per text; longer texts live on the heap.
class Text {
public:
    static constexpr size_t kInlineCapacity = 63;

    Text() noexcept : size_(kAbsent) {}
    Text(std::nullopt_t) noexcept : Text() {}
    Text(std::string_view text) : Text() { Assign(text); }
    Text(const std::string& text) : Text(std::string_view(text)) {}
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const std::optional<std::string>& text) : Text() {
        if (text) Assign(*text);
    }
    Text(const Text& other) : Text() {
        if (other) Assign(*other);
    }
    Text(Text&& other) noexcept : Text() { Steal(other); }
    Text& operator=(const Text& other) {
        if (this != &other) {
            if (other) {
                Assign(*other);
            } else {
                reset();
            }
        }
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            reset();
            Steal(other);
        }
        return *this;
    }
    ~Text() { reset(); }

    bool has_value() const noexcept { return size_ != kAbsent; }
    explicit operator bool() const noexcept { return has_value(); }

    // The text; an absent text reads as empty.
    std::string_view operator*() const noexcept {
        if (size_ == kHeap) {
            const Heap heap = HeapPart();
            return {heap.data, heap.size};
        }
        if (size_ == kAbsent) return {};
        return {bytes_, size_};
    }
    struct Arrow {
        std::string_view view;
        const std::string_view* operator->() const noexcept { return &view; }
    };
    Arrow operator->() const noexcept { return {**this}; }

    std::string value_or(std::string_view fallback) const { return std::string(has_value() ? **this : fallback); }

    void reset() noexcept {
        if (size_ == kHeap) delete[] HeapPart().data;
        size_ = kAbsent;
    }
    // Makes the text present and equal to text (which may be a view of this text itself).
    Text& emplace(std::string_view text = {}) {
        Assign(text);
        return *this;
    }

    friend bool operator==(const Text& a, const Text& b) noexcept { return a.has_value() == b.has_value() && *a == *b; }
    // An absent text equals no text, not even an empty one.
    template <class S>
    requires(std::convertible_to<const S&, std::string_view> && !std::same_as<S, Text>) friend bool
    operator==(const Text& a, const S& b) noexcept {
        return a.has_value() && *a == std::string_view(b);
    }
    friend bool operator==(const Text& a, std::nullopt_t) noexcept { return !a.has_value(); }

    // For test failure messages: the text in quotes, or (absent).
    friend std::ostream& operator<<(std::ostream& out, const Text& text);

private:
    static constexpr uint8_t kHeap = 254;
    static constexpr uint8_t kAbsent = 255;

    void Assign(std::string_view text);
    void Steal(Text& other) noexcept;

    // A heap text keeps its buffer and length at the start of bytes_.
    struct Heap {
        char* data;
        size_t size;
    };
    // Read only when size_ == kHeap, and every path that sets kHeap writes the heap part first (Assign, Steal).
    // GCC 12 at -O1 with AddressSanitizer loses track of size_ through the instrumented stores and warns that an
    // absent text's bytes may be read here; zeroing every text to quieten it would cost each decoded record.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    Heap HeapPart() const noexcept {
        Heap heap;
        std::memcpy(&heap, bytes_, sizeof heap);
        return heap;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    void SetHeapPart(const Heap& heap) noexcept { std::memcpy(bytes_, &heap, sizeof heap); }

    alignas(Heap) char bytes_[kInlineCapacity]; // an inline text, or a Heap
    uint8_t size_;                              // the length of an inline text, or kHeap, or kAbsent
};

static_assert(sizeof(Text) == 64);

} // namespace TosswayWebAPI::ServerShared
