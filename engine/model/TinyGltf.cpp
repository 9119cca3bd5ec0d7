// The one place the glTF library's code is compiled.
#define TINYGLTF_IMPLEMENTATION
#include "engine/model/TinyGltf.h"
