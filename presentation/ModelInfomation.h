#pragma once
// The art catalogue: the pictures of balls, stage objects, cups, decorations and medals, by id. One persistent
// instance (Instance()) that survives scene changes; a second one made later destroys itself. Main thread only.
//
// How a screen uses it (any id is safe: an id outside a table shows the table's first picture):
//   ModelInfomation::Instance().BallImageSet(icon, ballId);          // a shop row's ball icon
//   ModelInfomation::Instance().BallLockImageSet(icon, ballId);      // ... while it is not owned
//   ModelInfomation::Instance().StageObjeImageSet(icon, objeId);
//   ModelInfomation::Instance().CupImageSet(icon, cupId);
//   ModelInfomation::Instance().DecorationItemImageSet(icon, decorationId);
//   ModelInfomation::Instance().MedalImageSet(medal, starCount);      // rank 0..3, not an id
//   ModelInfomation::Instance().BallTextureSet(ballRenderer, ballId); // the ball model's look
// Instance() makes the catalogue with the game's built-in pictures when none exists yet. A picture here is
// what our interface draws: a sprite name (see the desktop's procedural sprites) and a tint.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace Engine {
class Image;
class MeshRenderer;
} // namespace Engine

class ModelInfomation final : public Engine::Component {
public:
    struct Picture {
        std::string sprite;
        Engine::Color color = Engine::Color::White();
    };
    // A ball's texture: in our renderer a material colour and pattern ("" plain, "stripes", "dots", ...).
    struct BallTexture {
        Engine::Color color = Engine::Color::White();
        std::string pattern;
    };

    std::vector<BallTexture> ballTextures;
    std::vector<Picture> ballImageSprites;
    std::vector<Picture> ballLockImageSprites;
    std::vector<Picture> stageObjeImageSprites;
    std::vector<Picture> cupImageSprites;
    std::vector<Picture> decorationObjeImageSprites;
    std::vector<Picture> medalImageSprites;

    // The catalogue, made (with FillBuiltIn) on a persistent object when there is none.
    static ModelInfomation& Instance();
    static bool Exists();
    void FillBuiltIn(); // the game's own pictures

    void BallTextureSet(Engine::MeshRenderer* model, int ballId) const;
    bool BallTexCheck(int ballId) const; // 1 <= ballId <= the number of ball textures
    void BallImageSet(Engine::Image* image, int ballId) const;
    void BallLockImageSet(Engine::Image* image, int ballId) const;
    void StageObjeImageSet(Engine::Image* image, int id) const;
    void CupImageSet(Engine::Image* image, int id) const;
    void DecorationItemImageSet(Engine::Image* image, int id) const;
    Picture DecorationItemSpriteGet(int id) const; // empty sprite when the table is empty
    void MedalImageSet(Engine::Image* image, int rank) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<ModelInfomation> instance_;
};
