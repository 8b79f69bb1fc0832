/*
 * Keeps tables of sprites, tints and ball looks, and copies an entry onto the image or model a
 * caller passes in. The setters go through At, which turns an id's position into an entry, and the
 * picture setters then go through Show. One shared handle names the catalogue: Awake claims it,
 * OnDestroy releases it, and Instance builds a catalogue with the built-in tables when the handle
 * is empty.
 */
#include "presentation/ModelInfomation.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

namespace {

constexpr const char* EmptyTableLine = "素材が入っていない";

// Position id − 1 (or the rank itself for medals); a position outside the table is position 0. Null for an
// empty table, after the debug line.
template <class T>
const T* At(const std::vector<T>& table, int position) {
    // This comes first because the fallback to position 0 needs at least one entry.
    if (table.empty()) {
        Engine::Log::Debug(EmptyTableLine);
        return nullptr;
    }
    // With 12 entries, id 0 arrives as -1 and id 13 as 12; both become 0. The pointer returned
    // points into the table, so it must not be kept across a change to that table.
    if (position < 0 || position >= static_cast<int>(table.size())) position = 0;
    return &table[static_cast<std::size_t>(position)];
}

void Show(Engine::Image* image, const ModelInfomation::Picture* picture) {
    if (!image || !picture) return;
    image->sprite = picture->sprite;
    image->color = picture->color;
}

// The ball kinds' colours, cycling past the table.
constexpr Engine::Color BallColors[] = {{0.98f, 0.97f, 0.94f}, {0.95f, 0.55f, 0.2f},  {0.35f, 0.65f, 0.95f},
                                        {0.95f, 0.8f, 0.25f},  {0.55f, 0.85f, 0.45f}, {0.9f, 0.4f, 0.6f},
                                        {0.6f, 0.45f, 0.85f},  {0.3f, 0.8f, 0.8f},    {0.85f, 0.3f, 0.3f},
                                        {0.4f, 0.4f, 0.45f},   {1.0f, 0.85f, 0.6f},   {0.2f, 0.5f, 0.3f}};

} // namespace

bool ModelInfomation::Exists() {
    // Only looks at the handle; unlike Instance, it creates nothing.
    return static_cast<bool>(instance_);
}

ModelInfomation& ModelInfomation::Instance() {
    if (ModelInfomation* m = instance_.Get()) return *m;
    Engine::GameObject* o = Engine::GameObject::Create("ModelInfomation");
    Engine::GameObject::DontDestroyOnLoad(o);
    ModelInfomation* m = o->AddComponent<ModelInfomation>();
    // Awake does not fill the tables, so a catalogue added by other means keeps whatever its own
    // tables hold.
    m->FillBuiltIn();
    return *m;
}

void ModelInfomation::Awake() {
    if (instance_ && instance_.Get() != this) {
        // The whole object goes, along with anything else attached to it, not just this component.
        Engine::GameObject::Destroy(GetGameObject()); // the first catalogue stays
        return;
    }
    instance_ = Engine::Handle<ModelInfomation>(this);
    // Only a root object is marked persistent here; a catalogue under a parent lives as long as
    // that parent.
    if (!GetGameObject()->GetParent()) Engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void ModelInfomation::OnDestroy() {
    // A duplicate being destroyed must not clear the handle of the catalogue that stays.
    if (instance_.Get() == this) instance_ = nullptr;
}

void ModelInfomation::FillBuiltIn() {
    // Taken from the array, so a colour added there lengthens all three ball tables together.
    const int ballKinds = static_cast<int>(sizeof(BallColors) / sizeof(BallColors[0]));
    // Emptied first, so a second call rebuilds the tables instead of appending to them.
    ballTextures.clear();
    ballImageSprites.clear();
    ballLockImageSprites.clear();
    for (int id = 1; id <= ballKinds; ++id) {
        const Engine::Color c = BallColors[id - 1];
        // Ball 1 is plain; after it even ids get dots and odd ids stripes, so 2 is dots and 3 is
        // stripes.
        ballTextures.push_back({c, id == 1 ? "" : (id % 2 ? "stripes" : "dots")});
        ballImageSprites.push_back({"ball", c});
        ballLockImageSprites.push_back({"ball", Engine::Color(0.35f, 0.33f, 0.32f)});
    }
    // With a single entry, every stage object id falls back to this picture; cups and decorations
    // work the same way.
    stageObjeImageSprites.assign(1, {"icon furniture", Engine::Color(0.75f, 0.55f, 0.35f)});
    cupImageSprites.assign(1, {"icon cup", Engine::Color(0.95f, 0.95f, 0.98f)});
    decorationObjeImageSprites.assign(1, {"icon decoration", Engine::Color(0.95f, 0.7f, 0.5f)});
    // Rank 0 is no medal yet; 1..3 bronze, silver, gold.
    medalImageSprites = {{"medal", Engine::Color(0.55f, 0.52f, 0.5f, 0.5f)},
                         {"medal", Engine::Color(0.8f, 0.5f, 0.25f)},
                         {"medal", Engine::Color(0.78f, 0.8f, 0.85f)},
                         {"medal", Engine::Color(1.0f, 0.82f, 0.2f)}};
}

void ModelInfomation::BallTextureSet(Engine::MeshRenderer* model, int ballId) const {
    // Looked up before the model is checked, so an empty table is logged even when the model is
    // null.
    const BallTexture* t = At(ballTextures, ballId - 1);
    if (!model || !t) return;
    // Our material has one surface look where a model has its main, shade and highlight texture slots
    // ("_MainTex", "_BaseMap", "_1st_ShadeMap", "_2nd_ShadeMap", "_HighColor_Tex", "_Set_HighColorMask").
    model->material.color = t->color;
    model->material.pattern = t->pattern;
    model->material.patternScale = 30;
    model->material.smoothness = 0.7f;
}

bool ModelInfomation::BallTexCheck(int ballId) const {
    // Tells a real entry from the fallback: with 12 textures, id 13 is false here although
    // BallTextureSet would still apply the first look.
    return ballId >= 1 && ballId <= static_cast<int>(ballTextures.size());
}

void ModelInfomation::BallImageSet(Engine::Image* image, int ballId) const {
    Show(image, At(ballImageSprites, ballId - 1));
}
void ModelInfomation::BallLockImageSet(Engine::Image* image, int ballId) const {
    Show(image, At(ballLockImageSprites, ballId - 1));
}
void ModelInfomation::StageObjeImageSet(Engine::Image* image, int id) const {
    Show(image, At(stageObjeImageSprites, id - 1));
}
void ModelInfomation::CupImageSet(Engine::Image* image, int id) const {
    Show(image, At(cupImageSprites, id - 1));
}
void ModelInfomation::DecorationItemImageSet(Engine::Image* image, int id) const {
    Show(image, At(decorationObjeImageSprites, id - 1));
}
ModelInfomation::Picture ModelInfomation::DecorationItemSpriteGet(int id) const {
    const Picture* p = At(decorationObjeImageSprites, id - 1);
    // Returns a copy, so the caller's picture does not depend on the table afterwards.
    return p ? *p : Picture{};
}
void ModelInfomation::MedalImageSet(Engine::Image* image, int rank) const {
    // The rank is the position itself, with no 1 subtracted; a rank of 4 falls back to position 0,
    // the "no medal" picture.
    Show(image, At(medalImageSprites, rank));
}
