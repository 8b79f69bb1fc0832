/*
 * Puts on an Image the sprite found at the current language's position in the table's language
 * list. Refresh registers the component with the table before drawing, and an empty sprite list
 * makes both methods do nothing.
 */
#include "presentation/LocalizationImage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "presentation/Localization.h"

void LocalizationImage::Refresh() {
    if (imageList.empty()) return;
    Localization::SetLocalizationImage(this);
    ChangeImage();
}

void LocalizationImage::ChangeImage() {
    Engine::Image* target = image ? image.Get() : GetGameObject()->GetComponent<Engine::Image>();
    if (!target || imageList.empty()) return;
    const Localization& table = Localization::Instance();
    const auto it = std::find(table.languages.begin(), table.languages.end(), table.mainLanguage);
    if (it == table.languages.end()) return;
    const auto i = static_cast<std::size_t>(it - table.languages.begin());
    // A list shorter than the language table leaves the old sprite.
    if (i < imageList.size()) target->sprite = imageList[i];
}
