#pragma once
// A face of a shop element: the sprite name the art catalogue draws and the tint it is drawn in. The art is
// procedural, so a disabled or locked face differs from the normal one by its tint as much as by its name.
#include <string>

#include "engine/render/Color.h"
#include "engine/ui/Image.h"

struct ShopSprite {
    std::string name;
    Engine::Color color = Engine::Color::White();

    bool operator==(const ShopSprite&) const = default;
};

// Puts the face on an image; a null image is left alone.
inline void ApplySprite(Engine::Image* image, const ShopSprite& sprite) {
    if (!image) return;
    image->sprite = sprite.name;
    image->color = sprite.color;
}
