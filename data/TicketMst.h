#pragma once
// One ticket offer of the diamond shop.
class TicketMst {
public:
    int ticketId = 0;
    int ticketType = 0; // 1 time ticket, 2 video-skip ticket; the shop ignores other values
    int value = 0;      // seconds of a time ticket, or a count of video-skip tickets
    int price = 0;      // diamonds

    TicketMst() = default;
    TicketMst(int ticketId, int ticketType, int value, int price)
        : ticketId(ticketId), ticketType(ticketType), value(value), price(price) {}
    bool operator==(const TicketMst&) const = default;
};
