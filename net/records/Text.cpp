/*
 * Stores a Text's bytes inline up to 63 of them, or in an owned heap buffer beyond that, with
 * size_ telling which form is live.
 */
#include "net/records/Text.h"

#include <ostream>

namespace TosswayWebAPI::ServerShared {

void Text::Assign(std::string_view text) {
    const size_t n = text.size();
    if (n <= kInlineCapacity) {
        // text may lie in this text's own heap buffer: free that only after the copy.
        char* old = size_ == kHeap ? HeapPart().data : nullptr;
        std::memmove(bytes_, text.data(), n);
        size_ = static_cast<uint8_t>(n);
        delete[] old;
        return;
    }
    // Filling the new buffer before reset() lets text view this object's own bytes, and a throwing
    // new leaves the old value intact.
    char* data = new char[n];
    std::memcpy(data, text.data(), n);
    reset();
    SetHeapPart(Heap{data, n});
    size_ = kHeap;
}

// Frees nothing here, so this text must hold no heap buffer; marking other absent leaves a single
// owner.
void Text::Steal(Text& other) noexcept {
    if (other.size_ == kHeap) {
        SetHeapPart(other.HeapPart());
    } else if (other.size_ != kAbsent) {
        std::memcpy(bytes_, other.bytes_, other.size_);
    }
    size_ = other.size_;
    other.size_ = kAbsent;
}

std::ostream& operator<<(std::ostream& out, const Text& text) {
    if (!text) return out << "(absent)";
    return out << '"' << *text << '"';
}

} // namespace TosswayWebAPI::ServerShared
