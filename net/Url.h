#pragma once
// The configuration asset "Url": the game server's base addresses, read from assets/config/Url.json.
//
// The asset directory is the one given to SetAssetDirectory (tests), else the build's asset root
// (Engine::AssetRoot: $TOSSWAY_ASSETS, the installed copy, the configured default). A missing or malformed asset is logged once and yields empty addresses, so every post
// fails with the transport's error instead of reaching some built-in host.
#include <optional>
#include <string>
#include <string_view>

class Url {
public:
    // The base addresses of the deployments: scheme, host and optional path, no trailing slash.
    struct Environment {
        std::string editor;
        std::string android;
        std::string ios;
        std::string debug;
    };

    bool debugMode = false; // selects webAPI.debug
    Environment webAPI;

    // The cached asset, loaded on first use; main thread only. Writes to it (the embedded server's address,
    // a --server flag) take effect for controllers constructed afterwards.
    static Url& Instance();
    // The base address every controller is constructed with: webAPI.debug in debug mode, else webAPI.android.
    static std::string WebAPI();

    static void SetAssetDirectory(std::string directory); // forgets the cached instance
    static void SetInstance(Url url);                     // replaces the cached instance (tests, the app)
    static void ResetInstance();                          // the next read loads the asset again

    // The asset's JSON: {"debugMode": bool, "webAPI": {"editor", "android", "ios", "debug"}}; missing members
    // keep their defaults. Throws std::runtime_error when the text is not JSON of that shape.
    static Url FromJson(std::string_view json);
    static std::optional<std::string> FindAssetFile(); // the file Instance() would read, if any

private:
    static Url Load();
};
