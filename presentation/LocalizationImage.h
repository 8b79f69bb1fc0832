#pragma once
// A picture that changes with the language (a title logo, a button face with words in it): one sprite name
// per language, in the table's language order (Japanese, English, Chinese).
//   auto* li = logoObject->AddComponent<LocalizationImage>();   // the Image on the same object, or set 'image'
//   li->imageList = {"logo_ja", "logo_en", "logo_zh"};
// Add the component after filling imageList, or call Refresh(). When enabled with a non-empty list it registers
// itself with the table and shows the current language's picture; a language missing from the table leaves the
// picture as it is.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
}

class LocalizationImage final : public Engine::Component {
public:
    std::vector<std::string> imageList;
    Engine::Handle<Engine::Image> image; // optional; null: the Image on this object

    void ChangeImage();
    void Refresh(); // registers (once) and shows the picture, as enabling does
    void OnEnable() override { Refresh(); }
};
