#include "engine/backend/desktop/DriverPin.h"

#if defined(TOSSWAY_SANITIZED)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Engine::DriverPin {

void KeepLoadedLibrariesUntilExit() {
#if defined(TOSSWAY_SANITIZED)
    // RTLD_NOLOAD only adds a reference to an object already loaded; RTLD_NODELETE keeps it through dlclose. The
    // handles are never closed on purpose.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace Engine::DriverPin
