// The shipped voice files: each cue's file exists and is a PCM WAV of speech:
// 16 kHz mono 16-bit, 1-15 s long, and not silence.

#include "voice/voice_advice.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
struct WavData {
    int format = 0;
    int channels = 0;
    long rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }

// Walks the RIFF chunks; every size is checked against the bytes that are
// really there. Returns an empty text when fmt and data were both found.
std::string readWav(const char *path, WavData &wav)
{
    FILE *file = openFile(path, "rb");
    if (!file)
        return "cannot open " + mapPath(path);
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);

    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return "no RIFF/WAVE header";
    if (le32(&bytes[4]) != bytes.size() - 8)
        return "RIFF size does not match the file size";
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
            return "chunk runs past the end of the file";
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            if (size < 16)
                return "fmt chunk too short";
            wav.format = le16(&bytes[body]);
            wav.channels = le16(&bytes[body + 2]);
            wav.rate = le32(&bytes[body + 4]);
            wav.bits = le16(&bytes[body + 14]);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = int16_t(le16(&bytes[body + 2 * i]));
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        return "fmt or data chunk missing";
    return "";
}

class VoiceFileTest : public ::testing::TestWithParam<int> {};

TEST_P(VoiceFileTest, IsSpeechLengthPcmAndNotSilence)
{
    const char *path = voiceCuePaths[GetParam()];
    SCOPED_TRACE(path);
    WavData wav;
    const std::string problem = readWav(path, wav);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(wav.format, 1) << "PCM";
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 16000);
    ASSERT_EQ(wav.bits, 16);

    const double seconds = double(wav.samples.size()) / wav.rate;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 15.0);

    // Speech: a clear peak, and loud 20 ms frames as well as quiet ones (a
    // steady tone or noise would be loud throughout).
    double sum = 0, peak = 0;
    for (int16_t s : wav.samples) {
        sum += double(s) * s;
        peak = std::fmax(peak, std::fabs(double(s)));
    }
    const double rms = std::sqrt(sum / std::fmax(1.0, double(wav.samples.size()))) / 32768.0;
    EXPECT_GT(peak / 32768.0, 0.1);
    EXPECT_GT(rms, 0.01);

    const size_t frame = size_t(wav.rate / 50);
    int loud = 0, frames = 0;
    for (size_t at = 0; at + frame <= wav.samples.size(); at += frame, ++frames) {
        double frameSum = 0;
        for (size_t i = at; i < at + frame; ++i)
            frameSum += double(wav.samples[i]) * wav.samples[i];
        if (std::sqrt(frameSum / frame) > peak * 0.0316)  // within 30 dB of the peak
            ++loud;
    }
    ASSERT_GT(frames, 0);
    EXPECT_GT(double(loud) / frames, 0.3);
    EXPECT_LT(double(loud) / frames, 0.98);
}

INSTANTIATE_TEST_SUITE_P(EveryCue, VoiceFileTest, ::testing::Range(0, int(VOICE_CUE_COUNT)));
}
