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
    silenceStdout();
    MqoModel *model = static_cast<MqoModel *>(std::calloc(1, sizeof(MqoModel)));
    // Texture names in the input resolve beside the model, in a folder of its own.
    static const std::string name = writeFuzzFile("model.mqo", nullptr, 0);
    for (double scale : {0.64, 1.0}) {   // the second appends to a model in use
        FILE *fp = openFuzzStream(data, size);
        if (fp)
            mqoLoadModelFromStream(model, fp, name.c_str(), scale);
    }
    mqoDeleteModel(model);
    std::free(model);
    mqoResetTexturePool();
    return 0;
}
