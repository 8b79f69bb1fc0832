#pragma once
// A decoration the player bought (an objeId of the decoration table).
class DecorationObjeData {
public:
    int id = 0;

    DecorationObjeData() = default;
    explicit DecorationObjeData(int id) : id(id) {}
    bool operator==(const DecorationObjeData&) const = default;
};
