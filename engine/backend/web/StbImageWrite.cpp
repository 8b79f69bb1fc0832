// The web build's copy of stb_image_write (the desktop links Debian's libstb, which carries it).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
