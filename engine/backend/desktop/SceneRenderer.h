#pragma once
// Draws the 3D scene: every active, enabled MeshRenderer of the loaded scenes, seen through Camera::main()
// (its pixel rectangle, clear flags and culling mask). Lighting is a warm key light with soft shadows from
// the furniture-sized objects, a hemisphere ambient and a cool fill; specular follows the material's
// smoothness; the material's procedural pattern is drawn in the fragment shader in world space. Opaque objects
// draw front to back, transparent ones afterwards by sortingOrder and then back to front.
//
// Needs a current GL 3.3 core context from Init() to destruction; main thread only. GPU copies of custom
// meshes are kept while the mesh is alive and freed once its last owner lets go.
#include <memory>
#include <string_view>

namespace Engine {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(); // false (with an error line) when the shaders do not build
    // Draws into the bound framebuffer of screenWidth × screenHeight pixels and leaves that framebuffer bound
    // and the viewport as it was. Without a main camera the screen is cleared to the background colour and
    // nothing else is drawn.
    void Render(int screenWidth, int screenHeight);

    struct Stats {
        int drawn = 0;  // renderers drawn this frame
        int culled = 0; // outside the view or masked out
        int shadowCasters = 0;
        int shadowReused = 0; // 1 when nothing the shadow map shows had changed and last frame's map served
        int sceneReused = 0;  // 1 when nothing the scene shows had changed and last frame's picture served
    };
    const Stats& LastStats() const;
    void SetShadows(bool enabled); // on by default; TOSSWAY_SHADOWS=0 turns them off

    // The shader's index of a Material pattern name; unknown names and "" are 0 (plain).
    static int PatternIndex(std::string_view pattern);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
