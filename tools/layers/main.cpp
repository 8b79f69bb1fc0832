// tossway-layers <source root> [<stamp file>]: lists every climbing include or class declaration of the product's
// folders and fails when there is one; on success it touches the stamp, so the build reruns it only when a source
// changes.
#include <fstream>
#include <iostream>

#include "tools/layers/LayerCheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tossway-layers <source root> [<stamp file>]\n";
        return 2;
    }
    const std::vector<Layers::Climb> climbs = Layers::FindClimbs(argv[1]);
    for (const Layers::Climb& c : climbs)
        std::cerr << c.Text() << " (" << c.layer << "/ may use only " << Layers::AllowedText(c.layer) << ")\n";
    if (!climbs.empty()) {
        std::cerr << climbs.size() << " include(s) or declaration(s) climb the layers (docs/LAYERS.md)\n";
        return 1;
    }
    if (argc > 2) std::ofstream(argv[2]) << "layers hold\n";
    return 0;
}
