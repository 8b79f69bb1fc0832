#pragma once
// A label that counts toward a currency value, shared by every shop and the header.
//
// How a screen uses it: add it to the object of a Text (or set uILabel), choose itemType. When the label
// becomes active it shows the value at once; every frame after it moves a tenth of the way (at least 1) toward
// the value. Points show in the readable form (1.23K), diamonds and memory points as plain numbers.
#include "engine/core/Component.h"

namespace Engine {
class Text;
}

enum class ItemType { Diamond = 0, GamePoint = 1, UserMemoryPoint = 2, SecondGamePoint = 3 };

class DiamondTextSet final : public Engine::Component {
public:
    ItemType itemType = ItemType::Diamond;
    Engine::Handle<Engine::Text> uILabel; // optional; the Text on the same object when not set
    double nowValue = 0;                  // the value shown

    double Value() const; // the currency value the label counts toward
    void Step();          // one frame's step toward Value(), then redraw

    void OnEnable() override;
    void Update() override;

private:
    Engine::Text* Label();
    void Redraw();

    bool drawn_ = false; // the readable form of nowValue is on the label
};
