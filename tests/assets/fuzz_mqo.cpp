// libFuzzer: arbitrary bytes as an MQO file, loaded and deleted. Texture
// names in the input are looked up relative to a scratch directory.
#include "assets/mqo_model.h"
#include "assets/texture_pool.h"
#include "support/fuzz_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = writeFuzzFile("model.mqo", data, size);
    if (path.empty())
        return 0;
    std::freopen("/dev/null", "w", stdout);
    MqoModel *model = static_cast<MqoModel *>(std::calloc(1, sizeof(MqoModel)));
    mqoLoadModel(model, path.c_str(), 0.64);
    mqoLoadModel(model, path.c_str(), 1.0);   // appending to a model in use
    mqoDeleteModel(model);
    std::free(model);
    mqoResetTexturePool();
    return 0;
}
