/*
 * Makes a uniquely named directory when constructed and deletes it when destroyed; an empty path()
 * means it could not be made, so check that before using file().
 */
#pragma once
// A scratch directory for files under test, removed with its content.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
public:
    ScratchDir()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/opticora-test-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable string.
        const char *made = mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};
