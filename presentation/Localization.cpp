/*
 * Loads tab-separated text tables into one shared object and keeps registered labels in step with
 * the current language. LoadDirectory parses and checks the rows, and an index maps each key to
 * its row. Register stores a label with its key or joined text and fills it at once through
 * Translate; Initialize later runs the same Translate over the whole list. The list holds handles,
 * so labels that have died are dropped by compaction, which also rebuilds the map from label id to
 * list position. Those two must change together, or a label would be filled from another label's
 * entry.
 */
#include "presentation/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/AssetRoot.h"
#include "engine/ui/Text.h"
#include "presentation/FontManager.h"
#include "presentation/Language.h"
#include "presentation/LocalizationImage.h"

namespace {

namespace fs = std::filesystem;

// The lead byte gives the number of continuation bytes, each of which must look like 10xxxxxx.
// Leads 0xC0 and 0xC1 are refused because they could only encode ASCII in two bytes, and leads
// above 0xF4 because they lie past the Unicode range.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it: a final 0xE3 needs two more bytes.
        if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Empty cells are kept, so columns stay aligned: "k", tab, tab, "x" gives three cells. An empty
// line still gives one cell, so the result always has a first element.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return cells;
}

// "\n" in a cell is a line break, "\t" a tab and "\\" a backslash.
std::string Unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            const char next = cell[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == 't') {
                out += '\t';
                ++i;
                continue;
            }
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        // An unknown escape or a backslash at the very end is copied as it stands.
        out += cell[i];
    }
    return out;
}

} // namespace

std::filesystem::path Localization::AssetsFolder() { return Engine::AssetRoot::Directory(); }

// The table is built on the first call and never freed. Nothing called while it is being built may
// call Instance() again, since that would re-enter the static's initialization; LoadDirectory
// therefore works on members only.
Localization& Localization::Instance() {
    static Localization* instance = [] {
        auto* table = new Localization();
        const fs::path assets = AssetsFolder();
        std::error_code ec;
        // The empty check matters: joining an empty path would look for the folder relative to the
        // working directory.
        if (assets.empty() || !fs::is_directory(assets / LocalizationPath, ec)) {
            Engine::Log::Error("Localization: the folder assets/localization was not found; every text is empty");
        } else {
            table->LoadDirectory(assets / LocalizationPath);
        }
        // The language is copied once here; later changes reach the table through Initialize.
        table->mainLanguage = std::string(Language::LanguageName(Language::NowLanguage));
        return table;
    }();
    return *instance;
}

// Registrations survive a reload, but their labels keep the old text until Initialize or a new
// registration translates them. Pointers from Find and Value are invalid after it.
int Localization::LoadDirectory(const fs::path& directory) {
    languages.clear();
    keys.clear();
    data.clear();
    index_.clear();
    problems_.clear();
    auto problem = [&](const std::string& where, const std::string& what) {
        problems_.push_back(where + ": " + what);
        Engine::Log::Error("Localization: " + where + ": " + what);
    };

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".tsv") files.push_back(entry.path());
    }
    if (ec) problem(directory.string(), ec.message());
    // Directory order is unspecified. Sorting fixes which file sets the language columns and which
    // of two duplicate keys comes first.
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problem(file.string(), "cannot be read");
            continue;
        }
        std::string line;
        int lineNumber = 0;
        std::vector<std::string> header;
        while (std::getline(in, line)) {
            ++lineNumber;
            // The file is opened in binary mode, so CRLF line ends leave a '\r' that would
            // otherwise stick to the last cell.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string where = file.filename().string() + ":" + std::to_string(lineNumber);
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cells = SplitTabs(line);
            // The header is the first line that is neither blank nor a '#' comment. When it is
            // unusable, the rest of that file is skipped and the other files still load.
            if (header.empty()) {
                header = cells;
                if (header.size() < 2 || header[0] != "key") {
                    problem(where, "the first line must be the header \"key<TAB>Japanese<TAB>English<TAB>Chinese\"");
                    break;
                }
                if (languages.empty()) {
                    languages.assign(header.begin() + 1, header.end());
                } else if (!std::equal(languages.begin(), languages.end(), header.begin() + 1, header.end())) {
                    problem(where, "the header's languages differ from the other files'");
                    break;
                }
                continue;
            }
            const std::string& key = cells[0];
            if (key.empty()) {
                problem(where, "a line without a key");
                continue;
            }
            const bool broken = !IsValidUtf8(line);
            if (broken) {
                problem(where, "\"" + key + "\" is not valid UTF-8");
                for (std::string& cell : cells) {
                    if (!IsValidUtf8(cell)) cell.clear();
                }
            }
            // The index spans all files, so a key repeated in a later file is a duplicate too.
            if (index_.count(key)) {
                problem(where, "duplicate key \"" + key + "\"; the first entry is kept");
                continue;
            }
            KeyValue row{key, {}};
            // Each row gets exactly one value per language: missing trailing cells become empty
            // and surplus cells are ignored.
            for (std::size_t i = 0; i < languages.size(); ++i) {
                std::string value = i + 1 < cells.size() ? Unescape(cells[i + 1]) : std::string();
                row.values.push_back(std::move(value));
            }
            // Column 0 is what the others fall back to, so the loop starts at 1. Both branches
            // copy it; the second stays silent because the broken line has already been reported.
            for (std::size_t i = 1; i < row.values.size(); ++i) {
                if (row.values[i].empty() && !broken) {
                    problem(where, "\"" + key + "\" has no " + languages[i] + " text; the Japanese text is used");
                    row.values[i] = row.values[0];
                } else if (row.values[i].empty()) {
                    row.values[i] = row.values[0];
                }
            }
            if (!broken && !row.values.empty() && row.values[0].empty())
                problem(where, "\"" + key + "\" has no Japanese text");
            // The position is taken before the row is appended, so it is the index the row is
            // about to get.
            index_.emplace(key, data.size());
            keys.push_back(key);
            data.push_back(std::move(row));
        }
    }
    return static_cast<int>(problems_.size());
}

// The comparison uses the first two columns. If the table holds "はい" and "Yes" and the server
// sends the same pair, the label is registered under the key and so gains the table's Chinese text
// as well.
void Localization::SetServerText(std::string_view key, const std::string& japanese, const std::string& english,
                                 Engine::Text* label, bool englishForOthers) {
    if (!label) return;
    const KeyValue* row = Instance().Find(key);
    if (row && row->values.size() >= 2 && row->values[0] == japanese && row->values[1] == english) {
        SetLocalizationText(key, label);
        return;
    }
    const std::string& split = Instance().split;
    // Without englishForOthers there are two pieces, so language index 2 falls back to the first,
    // the Japanese one.
    SetChangeText(japanese + split + english + (englishForOthers ? split + english : std::string()), label);
}

const Localization::KeyValue* Localization::Find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &data[it->second];
}

// Gives null for an unknown key or a column beyond the row. The pointer refers into data, so it is
// not for keeping.
const std::string* Localization::Value(std::string_view key, std::size_t languageIndex) const {
    const KeyValue* row = Find(key);
    return row && languageIndex < row->values.size() ? &row->values[languageIndex] : nullptr;
}

// An unknown name gives 0, and so does an empty language list; callers therefore still have to
// check that a column exists.
int Localization::CurrentIndex() const {
    const auto it = std::find(languages.begin(), languages.end(), mainLanguage);
    return it == languages.end() ? 0 : static_cast<int>(it - languages.begin());
}

namespace {
// Generation goes in the upper 32 bits and index in the lower: generation 1, index 5 gives
// 4294967301.
std::uint64_t IdKey(Engine::ObjectId id) {
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}
} // namespace

namespace {
// The piece of a "φ"-joined text at the index; the first piece when there are fewer.
std::string_view Piece(std::string_view text, std::string_view split, std::size_t index) {
    // "AφB" gives "B" for index 1, while index 2 runs out of separators and gives "A". An empty
    // separator makes the whole text the only piece. The result is a view into the text passed in.
    std::size_t start = 0;
    std::string_view first;
    for (std::size_t i = 0;; ++i) {
        const std::size_t at = split.empty() ? std::string_view::npos : text.find(split, start);
        const std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (i == 0) first = piece;
        if (i == index) return piece;
        if (at == std::string_view::npos) return first;
        start = at + split.size();
    }
}
} // namespace

void Localization::Translate(const KeyAndUGUIText& entry, std::size_t languageIndex) const {
    Engine::Text* label = entry.text.Get();
    if (!label || languages.empty()) return;
    if (entry.multi) {
        const std::string_view piece = Piece(entry.key, split, languageIndex);
        if (label->text != piece) label->text = std::string(piece);
        return;
    }
    const std::string* value = Value(entry.key, languageIndex);
    if (value) {
        // The label is written only when its text differs. An unknown key empties it, so no text
        // of an earlier key lingers.
        if (label->text != *value) label->text = *value;
    } else {
        label->text.clear();
    }
}

void Localization::DropDeadRegistrations() {
    auto& list = keyAndUGUITextList;
    list.erase(std::remove_if(list.begin(), list.end(), [](const KeyAndUGUIText& e) { return !e.text; }), list.end());
    // Erasing shifts the entries behind it, so every stored position is recomputed. Positions
    // taken before this call are no longer valid.
    registered_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) registered_[IdKey(list[i].text.Id())] = i;
    liveAfterCompaction_ = list.size();
}

void Localization::Initialize(std::string_view language) {
    Localization& table = Instance();
    table.mainLanguage = std::string(language);
    // Dead entries go first, so the loop below meets only live labels. The column is looked up
    // after mainLanguage is set. Language::NowLanguage, which ChangeText reads, is not changed
    // here.
    table.DropDeadRegistrations();
    const std::size_t index = static_cast<std::size_t>(table.CurrentIndex());
    FontManager* fonts = FontManager::Incetance();
    for (const KeyAndUGUIText& entry : table.keyAndUGUITextList) {
        table.Translate(entry, index);
        if (fonts) fonts->ChinieseSet(entry.text.Get());
    }
    auto& images = table.lcalizationImageList;
    // Dead handles must be removed before the loop calls through each one.
    images.erase(std::remove_if(images.begin(), images.end(), [](const auto& h) { return !h; }), images.end());
    for (const auto& image : images) image->ChangeImage();
}

void Localization::SetLocalizationText(std::string_view key, Engine::Text* label) {
    Register(key, label, false);
}

void Localization::SetChangeText(std::string_view multiLanguageText, Engine::Text* label) {
    if (!label) return;
    if (multiLanguageText.empty()) {
        label->text.clear();
        return;
    }
    Register(multiLanguageText, label, true);
}

void Localization::Register(std::string_view key, Engine::Text* label, bool multi) {
    if (!label || key.empty()) return;
    Localization& table = Instance();
    auto& list = table.keyAndUGUITextList;
    const Engine::Handle<Engine::Text> handle(label);
    const std::uint64_t id = IdKey(handle.Id());
    std::size_t at;
    // A known label has its entry overwritten in place, so the list holds one entry per label and
    // the map needs no update.
    if (const auto it = table.registered_.find(id); it != table.registered_.end()) {
        at = it->second;
        list[at].key = std::string(key);
        list[at].multi = multi;
    } else {
        // Labels die with their screens; compact once half the registrations could be dead.
        if (list.size() >= 64 && list.size() > 2 * table.liveAfterCompaction_) table.DropDeadRegistrations();
        at = list.size();
        list.push_back({std::string(key), handle, multi});
        table.registered_[id] = at;
    }
    table.Translate(list[at], static_cast<std::size_t>(table.CurrentIndex()));
    if (FontManager* fonts = FontManager::Incetance()) fonts->ChinieseSet(label);
}

void Localization::SetLocalizationImage(LocalizationImage* image) {
    if (!image) return;
    auto& images = Instance().lcalizationImageList;
    const Engine::Handle<LocalizationImage> handle(image);
    // Only adds the picture to the list; the swap itself happens in Initialize.
    if (std::find(images.begin(), images.end(), handle) == images.end()) images.push_back(handle);
}

// Returns a copy for the language of this moment; unlike a registered label, it does not follow a
// later switch.
std::string Localization::GetText(std::string_view key) {
    const Localization& table = Instance();
    const std::string* value = table.Value(key, static_cast<std::size_t>(table.CurrentIndex()));
    return value ? *value : std::string();
}

std::string Localization::ChangeText(std::string_view text) {
    if (text.empty()) {
        Engine::Log::Error("空で翻訳できない");
        return std::string(text);
    }
    // The enum's number serves as the piece index, so joined texts must list their pieces in enum
    // order: Japanese, English, Chinese.
    return std::string(Piece(text, Instance().split, static_cast<std::size_t>(Language::NowLanguage)));
}

int Localization::GetLanguageIndex(std::string_view name) {
    const Localization& table = Instance();
    const auto it = std::find(table.languages.begin(), table.languages.end(), name);
    return it == table.languages.end() ? 0 : static_cast<int>(it - table.languages.begin());
}
