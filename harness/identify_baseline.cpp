/*
 * Judges measured error counts against a stored table. Rows measured on several seed ranges are
 * pooled while the worst range is kept, and compareToBaseline tests a new run by a rule chosen
 * from the row's noise kind. The table is tab-separated text in which rendering and name together
 * identify a row. Writing reads the old table first, replaces or appends rows, and renames a
 * complete new file into place.
 */
#include "harness/identify_baseline.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

// Indexed by BaselineNoise and stored as words in the table, so the order must follow the enum,
// and renaming one makes existing tables unreadable.
const char *const BASELINE_NOISE_NAMES[3] = {"seeds", "none", "time"};

namespace {

const char *const HEADER =
    "# ar-identify's baseline (written by ar-identify --write-baseline). Per goal row: the bad events\n"
    "# and their chances pooled over the seed ranges named, and the worst of those ranges. A run is\n"
    "# worse when its count is improbable at the worst range's rate (one-sided p < 0.001), a\n"
    "# photograph row when it rises at all, the time when over 1.5 times the slowest range's.\n";
// readBaseline skips this line by exact match. After a change here, a table with the old heading
// is refused as a bad row.
const char *const COLUMNS = "rendering\trow\tnoise\tbad\tof\tworst bad\tworst of\tseeds";

bool wholeNumber(const std::string &text, unsigned long long low, unsigned long long high, unsigned long long &value)
{
    // Digits only, so the signs and spaces strtoull accepts are refused. Ten digits hold
    // 4294967295 and cannot overflow the 64-bit value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

double rate(double bad, long of)
{
    return of > 0 ? bad / of : 0.0;
}

std::vector<std::string> split(const std::string &line, char at)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, at)) parts.push_back(part);
    // getline yields no last empty part, so "a," would give just "a". Adding it keeps an empty
    // final field, and makes parseSeedRanges refuse a trailing comma.
    if (!line.empty() && line.back() == at) parts.push_back("");
    return parts;
}

bool number(const std::string &text, double &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be one finite number of at least 0: "1.5x", "-1" and "nan" all fail.
    return !text.empty() && end && *end == '\0' && errno == 0 && std::isfinite(value) && value >= 0.0;
}

}  // namespace

// ---- seeds ----------------------------------------------------------------

bool parseSeedRanges(const std::string &text, std::vector<SeedRange> &ranges)
{
    ranges.clear();
    for (const std::string &part : split(text, ',')) {
        const size_t dash = part.find('-');
        unsigned long long first, last;
        // Without a dash, substr(0, npos) is the whole part, so "7" becomes 7-7. With one, first
        // is the lower bound for last, so "9-3" is refused. On failure, ranges may already hold
        // the earlier parts.
        if (!wholeNumber(part.substr(0, dash), 1, 4294967295ull, first)) return false;
        last = first;
        if (dash != std::string::npos && !wholeNumber(part.substr(dash + 1), first, 4294967295ull, last)) return false;
        ranges.push_back({(unsigned)first, (unsigned)last});
    }
    return !ranges.empty();
}

std::string seedRangesText(const std::vector<SeedRange> &ranges)
{
    std::string text;
    for (const SeedRange &r : ranges)
        text += (text.empty() ? "" : ",") + std::to_string(r.first) + "-" + std::to_string(r.last);
    return text;
}

SeedRange drawSeedRange(int count)
{
    std::random_device entropy;
    // The upper bound leaves room for the whole range: with count 100, first is at most 999999899
    // and last 999999998.
    std::uniform_int_distribution<unsigned> pick(IDENTIFY_DRAWN_SEED_MIN, IDENTIFY_DRAWN_SEED_MAX - (unsigned)count);
    const unsigned first = pick(entropy);
    return {first, first + (unsigned)count - 1};
}

// ---- rows -----------------------------------------------------------------

std::vector<BaselineRow> poolRanges(const std::vector<std::vector<BaselineRow>> &perRange,
                                    const std::vector<SeedRange> &ranges)
{
    std::vector<BaselineRow> pooled;
    if (perRange.empty()) return pooled;
    // Rows are matched by position, so each range must list the same rows in the same order.
    pooled = perRange[0];
    for (size_t i = 0; i < pooled.size(); i++) {
        BaselineRow &p = pooled[i];
        p.seeds = seedRangesText(ranges);
        p.worstBad = p.bad;
        p.worstOf = p.of;
        for (size_t r = 1; r < perRange.size(); r++) {
            const BaselineRow &o = perRange[r][i];
            p.bad += o.bad;
            p.of += o.of;
            // Compares rates, not counts: 2 of 100 followed by 1 of 20 pools to 3 of 120, and the
            // worst becomes 1 of 20. On a tie the earlier range stays.
            if (rate(o.bad, o.of) > rate(p.worstBad, p.worstOf)) {
                p.worstBad = o.bad;
                p.worstOf = o.of;
            }
        }
        if (p.noise == NOISE_TIME) {
            // A time is no count: the mean ratio; the worst is the slowest.
            p.bad /= (double)perRange.size();
            p.of = 1;
        }
    }
    return pooled;
}

double binomialTail(long k, long n, double q)
{
    // Tested before q, because at least 0 successes is certain even at q = 0. The q tests then
    // keep log(0) out of the sum.
    if (k <= 0) return 1.0;
    if (k > n) return 0.0;
    if (q <= 0.0) return 0.0;
    if (q >= 1.0) return 1.0;
    // Each term is computed in logarithms, since the factorials would overflow for large n. For k
    // = 2, n = 3, q = 0.5 the terms are 0.375 and 0.125, which give 0.5. The final min removes
    // rounding above 1.
    double sum = 0.0;
    for (long i = k; i <= n; i++)
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) + i * std::log(q) +
                        (n - i) * std::log1p(-q));
    return std::min(1.0, sum);
}

BaselineVerdict compareToBaseline(const BaselineRow &run, const BaselineRow &base)
{
    BaselineVerdict v = {false, true, 0.0};
    switch (run.noise) {
    case NOISE_TIME:
        // With a slowest range of 1.2 the limit is 1.8, and a run at exactly 1.8 still passes.
        v.worse = run.bad > base.worstBad * BASELINE_TIME_SLACK;
        break;
    case NOISE_NONE:
        // The same photographs each run; another set is no comparison.
        v.compared = run.of == base.of;
        v.worse = v.compared && run.bad > base.bad;
        break;
    default: {
        // Given the events of both, the run's share is binomial at its share
        // of the chances when both have one rate: the worst range's.
        const long k = std::lround(run.bad), kBase = std::lround(base.worstBad);
        // Without chances on either side there is no rate to compare.
        if (run.of <= 0 || base.worstOf <= 0) {
            v.compared = false;
            break;
        }
        // Example: 12 bad of 1000 against a worst range of 0 of 1000 gives a share of 0.5 and p =
        // 0.5^12 = 0.00024, which is worse. With 9 bad, p is 0.00195 and the run passes.
        v.p = binomialTail(k, k + kBase, (double)run.of / (double)(run.of + base.worstOf));
        v.worse = rate(run.bad, run.of) > rate(base.worstBad, base.worstOf) && v.p < BASELINE_P_MAX;
    }
    }
    return v;
}

// ---- the file ---------------------------------------------------------------

bool readBaseline(const std::string &path, std::vector<BaselineRow> &rows, std::string &problem)
{
    rows.clear();
    std::ifstream in(path);
    if (!in) return true;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        lineNumber++;
        if (line.empty() || line[0] == '#' || line == COLUMNS) continue;
        const std::vector<std::string> f = split(line, '\t');
        BaselineRow r;
        double of = 0.0, worstOf = 0.0;
        int noise = -1;
        // The size test protects f[2]. noise stays -1 for a wrong field count or an unknown word,
        // and the check below refuses both.
        for (int n = 0; n < 3 && f.size() == 8; n++)
            if (f[2] == BASELINE_NOISE_NAMES[n]) noise = n;
        if (f.size() != 8 || noise < 0 || !number(f[3], r.bad) || !number(f[4], of) || !number(f[5], r.worstBad) ||
            !number(f[6], worstOf)) {
            problem = path + ":" + std::to_string(lineNumber) + ": not a baseline row (" + COLUMNS + ")";
            return false;
        }
        r.rendering = f[0];
        r.name = f[1];
        r.noise = noise;
        r.of = std::lround(of);
        r.worstOf = std::lround(worstOf);
        r.seeds = f[7];
        rows.push_back(r);
    }
    return true;
}

bool writeBaseline(const std::string &path, const std::vector<BaselineRow> &rows, std::string &problem)
{
    std::vector<BaselineRow> all;
    // A table that does not parse stops the write here, so its rows are not lost by being
    // overwritten.
    if (!readBaseline(path, all, problem)) return false;
    for (const BaselineRow &r : rows) {
        bool replaced = false;
        for (BaselineRow &o : all)
            if (o.rendering == r.rendering && o.name == r.name) {
                o = r;
                replaced = true;
            }
        if (!replaced) all.push_back(r);
    }
    // Written beside and moved over it, so a failed write keeps the old table.
    const std::string temporary = path + ".new";
    FILE *fp = std::fopen(temporary.c_str(), "w");
    if (!fp) {
        problem = "cannot write " + temporary;
        return false;
    }
    std::fprintf(fp, "%s%s\n", HEADER, COLUMNS);
    for (const BaselineRow &r : all)
        std::fprintf(fp, "%s\t%s\t%s\t%.6g\t%ld\t%.6g\t%ld\t%s\n", r.rendering.c_str(), r.name.c_str(),
                     BASELINE_NOISE_NAMES[r.noise], r.bad, r.of, r.worstBad, r.worstOf, r.seeds.c_str());
    const bool written = !std::ferror(fp);
    // fclose flushes the last rows and can fail even when ferror saw nothing. It stands first so
    // that the file is closed before it is renamed or removed.
    if (std::fclose(fp) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

const BaselineRow *findRow(const std::vector<BaselineRow> &rows, const std::string &rendering, const std::string &name)
{
    // The result points into rows and is valid only until that vector changes.
    for (const BaselineRow &r : rows)
        if (r.rendering == rendering && r.name == name) return &r;
    return nullptr;
}
