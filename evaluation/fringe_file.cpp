#include "evaluation/fringe_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

const char *const FRINGE_FILE = "Fringes.txt";
const char *gFringeFileOut = FRINGE_FILE;

static const char WRITE_ERROR[] = "エラー！出力ファイルをオープンできません\n";
static const char READ_ERROR[] = "エラー！入力ファイルをオープンできません\n";

std::string formatFringeFile(const FringeRecord &r)
{
    char text[160];
    std::snprintf(text, sizeof text, "leftDiffractionAngle\n%g\nrightDiffractionAngle\n%g\nimageAngle\n%g\n",
                  r.leftDiffractionAngle, r.rightDiffractionAngle, r.imageAngle);
    return text;
}

// Permissions a plain fopen would have given (mkstemp makes 0600).
static mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeFringeFile(const char *path)
{
    const std::string target = mapPath(path);
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        std::printf("%s", WRITE_ERROR);
        return false;
    }
    FILE *fp = fdopen(fd, "w");
    if (!fp) {
        close(fd);
        unlink(temp.c_str());
        std::printf("%s", WRITE_ERROR);
        return false;
    }
    const std::string text = formatFringeFile(masterFringes);
    bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    ok = std::fflush(fp) == 0 && ok;
    ok = fchmod(fd, newFileMode()) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = std::fclose(fp) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        std::printf("%s", WRITE_ERROR);
    }
    return ok;
}

// Next whitespace-separated word of the file; false at the end.
static bool readWord(FILE *fp, std::string &word)
{
    word.clear();
    int c;
    while ((c = std::fgetc(fp)) != EOF && std::isspace(c)) {
    }
    while (c != EOF && !std::isspace(c)) {
        word += static_cast<char>(c);
        c = std::fgetc(fp);
    }
    return !word.empty();
}

// The word as a number in the console stream's syntax; false when any of it
// is not part of the number.
static bool parseNumber(const std::string &word, double &value)
{
    std::istringstream in(word);
    double v;
    if (!(in >> v) || in.peek() != std::char_traits<char>::eof())
        return false;
    value = v;
    return true;
}

bool readFringeFile(const char *path)
{
    FILE *fp = openFile(path, "r");
    if (!fp) {
        std::printf("%s", READ_ERROR);
        return false;
    }
    double *fields[] = {&masterFringes.leftDiffractionAngle, &masterFringes.rightDiffractionAngle};
    std::string label, number;
    for (double *field : fields) {
        if (!readWord(fp, label))
            break;
        std::cout << label << "\n";
        double value;
        if (!readWord(fp, number) || !parseNumber(number, value))
            break;
        *field = value;
        std::cout << value << "\n";
    }
    std::fclose(fp);
    return true;
}

void resetFringeFile()
{
    gFringeFileOut = FRINGE_FILE;
}
