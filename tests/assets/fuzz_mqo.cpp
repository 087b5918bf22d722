// libFuzzer: arbitrary bytes as an MQO file, loaded and deleted. Texture
// names in the input are looked up relative to a scratch directory.
#include "assets/mqo_model.h"
#include "assets/texture_pool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/fuzz_mqo_" + std::to_string(getpid()) + "/model.mqo";
    static bool ready = false;
    if (!ready) {
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        std::atexit([] {
            std::remove(path.c_str());
            rmdir(path.substr(0, path.rfind('/')).c_str());
        });
        ready = true;
    }
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    std::freopen("/dev/null", "w", stdout);
    MqoModel *model = static_cast<MqoModel *>(std::calloc(1, sizeof(MqoModel)));
    mqoLoadModel(model, path.c_str(), 0.64);
    mqoLoadModel(model, path.c_str(), 1.0);   // appending to a model in use
    mqoDeleteModel(model);
    std::free(model);
    mqoResetTexturePool();
    return 0;
}
