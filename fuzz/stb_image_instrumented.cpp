// The picture library compiled into the picture fuzz target itself, so that the fuzzer sees its
// branches and AddressSanitizer its memory (the packaged library is built without either). The
// executable's copy takes the place of the shared library's for every caller.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
