#pragma once
// The full-screen house advert of our own advert provider: a picture drawn from the advert's kind and palette,
// its title and text from the translation table, the count-down, the progress bar and the close button
// ("HouseAd/HouseAdCanvas/CloseButton" for scripts).

namespace Ad {
class HouseAdSession;
}

namespace Content {

inline constexpr int HouseAdSortingOrder = 25000; // above the loading overlay, below the scene-change fade

void BuildHouseAdScreen(Ad::HouseAdSession& session);

} // namespace Content
