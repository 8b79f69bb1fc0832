#pragma once
// A tab bar with a sliding marker, shared by every shop.
//
// How a shop uses it: put the tab buttons in tabList (page n at index n - 1), each with a UtilityTabButton
// whose tabId is its page; put the pages in tabItemList (or leave it empty and switch pages yourself); give
// sliderImage the marker, a sibling of the tabs. The owner calls Initialize once and TabUpdate every frame (the
// game controller does this for the memory-point and the diamond tab bars). SelectTab slides the marker from
// the current tab to the chosen one, tabMoveTimeDefault seconds per tab step; the current page changes at
// once, the pages shown only when the slide ends. A selection during a slide, or of the current page, is
// ignored. SetTab jumps without a slide (a shop opened at a given page).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Image;
} // namespace Engine

class UtilityTabManager final : public Engine::Component {
public:
    Engine::Handle<Engine::Image> sliderImage;          // optional: the marker
    std::vector<Engine::GameObject*> tabList;      // page n at index n - 1
    std::vector<Engine::GameObject*> tabItemList;  // optional: the pages, same order
    float tabMoveTimeSetting = 0.2f;               // seconds of the running slide
    float tabMoveTimeDefault = 0.1f;               // seconds per tab step
    int nowPage = 1;
    int tabMovePhase = 0; // 1 while sliding
    float tabMoveTime = 0;
    Engine::Vector2 deperturePos; // the marker's anchored start and end of the slide
    Engine::Vector2 arrivalPos;

    void Initialize();
    void TabUpdate(); // every frame
    void SelectTab(int tabId);
    void SetTab(int tabId); // no slide: marker and pages at tabId at once

    bool IsSliding() const { return tabMovePhase == 1; }

private:
    Engine::Vector2 TabPosition(int tabId) const; // the anchored position of tab tabId; zero when absent
    void PlaceMarker(Engine::Vector2 position);
    void ShowOnlyCurrentPage();
};

// A tab button: a click selects its page on the bar.
class UtilityTabButton final : public Engine::Component {
public:
    Engine::Handle<UtilityTabManager> utilityTabManager;
    int tabId = 1;

    void Start() override;
    void OnClick();
};
