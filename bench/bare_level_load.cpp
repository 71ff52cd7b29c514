// bare_level_load: the yardstick for the headless start of a level. It does only what any
// program that plays a level must: read the level file (default: the build's
// assets/level/levels.json) and parse it as the catalogue does (RapidJSON, iterative
// parse), then count the levels and quit. It links nothing but the C++ library.
//
//   bare_level_load [FILE]
#include <rapidjson/document.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : TAVRONA_LEVEL_FILE;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "bare_level_load: cannot open %s\n", path.c_str());
        return 1;
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("levels") ||
        !document["levels"].IsArray()) {
        std::fprintf(stderr, "bare_level_load: %s is not a level file\n", path.c_str());
        return 1;
    }
    std::printf("%u levels\n", document["levels"].Size());
    return 0;
}
