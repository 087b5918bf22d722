#pragma once
// Fuzz input as a command line: one argument per line, after the program's
// name; argv ends with a null pointer as main's does.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class FuzzArgv {
public:
    FuzzArgv(const char *program, const uint8_t *data, size_t size)
    {
        static const bool quiet = [] {
            // --help texts are not under test.
            return std::freopen("/dev/null", "w", stdout) != nullptr;
        }();
        (void)quiet;
        words_.push_back(program);
        std::string word;
        for (size_t i = 0; i < size && words_.size() < MAX_WORDS; i++) {
            if (data[i] == '\n') {
                words_.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(data[i]);
            }
        }
        if (!word.empty() && words_.size() < MAX_WORDS)
            words_.push_back(word);
        for (std::string &w : words_)
            pointers_.push_back(&w[0]);
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char **argv() { return pointers_.data(); }

private:
    static const size_t MAX_WORDS = 48;
    std::vector<std::string> words_;
    std::vector<char *> pointers_;
};
