#pragma once
// The interface's colours, named by what they are for. Every screen takes its colours from here; a colour that
// is one picture's own (a room's floor on the plan, a page of the tutorial) may stay beside that picture.
#include "engine/render/Color.h"

namespace Content::Palette {

using Engine::Color;

// Text.
inline constexpr Color Ink{0.25f, 0.18f, 0.12f};    // every label on the light surfaces
inline constexpr Color SoftInk{0.5f, 0.42f, 0.35f}; // hints and notes under a label
inline constexpr Color Amber{0.7f, 0.33f, 0.0f};    // a figure that stands out; dark enough on cream and yellow
inline constexpr Color White{1, 1, 1};              // captions on a coloured button, labels on dark marks
inline constexpr Color FieldHint{0.6f, 0.57f, 0.53f}; // an empty input field's placeholder

// Surfaces.
inline constexpr Color Cream{0.99f, 0.95f, 0.87f};   // a dialog's body
inline constexpr Color Card{1.0f, 0.98f, 0.94f};     // a row of the memory-point shop's lists
inline constexpr Color ShopRow{1.0f, 0.99f, 0.96f};  // a row of the diamond shop's lists
inline constexpr Color Section{0.93f, 0.85f, 0.72f}; // the header of a section of rows
inline constexpr Color ShopPage{0.96f, 0.9f, 0.8f};  // behind the diamond shop's rows
inline constexpr Color ListBack{0, 0, 0, 0.04f};     // behind the memory-point shop's rows
inline constexpr Color Gauge{0.85f, 0.8f, 0.72f};    // the empty part of a progress bar
inline constexpr Color Bar{0.99f, 0.93f, 0.82f, 0.92f}; // the header's and the footer's bars
inline constexpr Color Backdrop{0.95f, 0.93f, 0.88f}; // the Load scene behind its text

// Shades that block the pointer behind what they cover.
inline constexpr Color Shade{0, 0, 0, 0.45f};        // behind a dialog
inline constexpr Color DeepShade{0, 0, 0, 0.5f};     // behind a popup over another screen
inline constexpr Color BlockingShade{0, 0, 0, 0.6f}; // behind the communication failure: the game waits

// Buttons.
inline constexpr Color Button{0.98f, 0.86f, 0.6f};      // the ordinary button
inline constexpr Color PopupClose{0.75f, 0.66f, 0.55f}; // a popup's close button
inline constexpr Color Go{0.6f, 0.85f, 0.45f};          // a skill's free use and its video
inline constexpr Color Buy{0.55f, 0.8f, 0.45f};         // buying and levelling up with points
inline constexpr Color Use{0.45f, 0.75f, 0.4f};         // using a ticket, confirming a diamond purchase
inline constexpr Color Price{0.36f, 0.62f, 0.92f};      // a diamond price
inline constexpr Color ButtonOff{0.62f, 0.6f, 0.58f};   // a point button the points do not cover
inline constexpr Color Disabled{0.62f, 0.62f, 0.62f};   // a button that cannot be pressed (DisabledLook)
inline constexpr Color Retry{0.2f, 0.6f, 0.9f};         // trying a failed request again
inline constexpr Color Dismiss{0.55f, 0.55f, 0.58f};    // giving up on it

// Marks of the currencies and rewards.
inline constexpr Color MemoryPoint{0.55f, 0.35f, 0.85f}; // the memory-point star and its amounts
inline constexpr Color Diamond{0.3f, 0.75f, 0.95f};      // the header's diamond
inline constexpr Color DiamondIcon{0.55f, 0.9f, 1.0f};   // the diamond on prices and totals
inline constexpr Color Gold{1.0f, 0.78f, 0.2f};          // stars and reward flashes
inline constexpr Color Progress{0.45f, 0.8f, 0.35f};     // a filled progress bar

// The pictures drawn from the interface's shapes (the tutorial's pages, the stage select's plans).
inline constexpr Color Wood{0.72f, 0.52f, 0.34f};
inline constexpr Color CupRed{0.85f, 0.4f, 0.25f};
inline constexpr Color BallWhite{0.97f, 0.96f, 0.92f};

// Scroll bars.
inline constexpr Color ScrollTrack{0.25f, 0.18f, 0.12f, 0.15f};
inline constexpr Color ScrollHandle{0.5f, 0.34f, 0.2f};

} // namespace Content::Palette
