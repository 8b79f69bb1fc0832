// Writes the fuzzer's seed corpus into the folder given as the only argument: for every record and list type
// one populated value and one empty value, each prefixed with the type's index byte.

#include <cstdio>
#include <fstream>
#include <string>
#include <typeindex>

#include "net/records/GeneratedResolver.h"
#include "net/records/RecordCodec.h"
#include "net/records/RecordTypeList.h"
#include "tests/net/records/RecordSamples.h"

using namespace TosswayWebAPI::ServerShared;

namespace {

void Write(const std::string& dir, const std::string& name, size_t index, const std::string& bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(index));
    out << bytes;
}

template <class T>
void WriteSeeds(const std::string& dir, std::string_view name) {
    const auto all = GeneratedResolver::Formatters();
    const RecordFormatter* f = GeneratedResolver::GetFormatter(std::type_index(typeid(T)));
    const size_t index = static_cast<size_t>(f - all.data());
    std::string file(name);
    for (char& c : file) c = (c == '<' || c == '>') ? '_' : c;
    Write(dir, file + "-sample", index, Encode(RecordSamples::SampleMaker(static_cast<int>(index)).Make<T>()));
    Write(dir, file + "-empty", index, Encode(T{}));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
#define TOSSWAY_SEED(Type, Name) WriteSeeds<Type>(dir, Name);
    TOSSWAY_RECORD_TYPES(TOSSWAY_SEED)
    TOSSWAY_RECORD_LIST_TYPES(TOSSWAY_SEED)
#undef TOSSWAY_SEED
    return 0;
}
