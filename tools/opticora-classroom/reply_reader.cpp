// A station's reply, read with caps.
//
// [SECTION] Lines and headers
// [SECTION] The reader

#include "reply_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Lines and headers
//-----------------------------------------------------------------------------

void fail(ReplyReader &r, const char *problem)
{
    r.m_state = REPLY_FAILED;
    r.m_problem = problem;
    r.m_body.clear();
    r.m_keepAlive = false;
}

// The value of "Name: value" when the line names it, trimmed; else null.
const char *headerValue(const std::string &line, const char *name)
{
    const size_t length = std::strlen(name);
    if (line.size() <= length || strncasecmp(line.c_str(), name, length) != 0 || line[length] != ':')
        return nullptr;
    const char *v = line.c_str() + length + 1;
    while (*v == ' ' || *v == '\t')
        v++;
    return v;
}

bool statusLine(ReplyReader &r, const std::string &line)
{
    // "HTTP/1.1 200 OK"
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ')
        return false;
    for (int i = 9; i < 12; i++)
        if (line[i] < '0' || line[i] > '9')
            return false;
    r.m_status = std::atoi(line.c_str() + 9);
    r.m_keepAlive = line[7] == '1';
    return r.m_status >= 200;
}

void header(ReplyReader &r, const std::string &line)
{
    if (const char *v = headerValue(line, "Content-Length")) {
        char *end = nullptr;
        const long long n = std::strtoll(v, &end, 10);
        r.m_length = (end != v && *end == '\0' && n >= 0 && v[0] != '-') ? n : -2;
    } else if (const char *v = headerValue(line, "Transfer-Encoding")) {
        r.m_chunked = strcasecmp(v, "chunked") == 0;
        if (!r.m_chunked)
            r.m_length = -2;   // a coding this reader does not undo
    } else if (const char *v = headerValue(line, "Connection")) {
        if (strcasecmp(v, "close") == 0)
            r.m_keepAlive = false;
        else if (strcasecmp(v, "keep-alive") == 0)
            r.m_keepAlive = true;
    }
}

// The headers ended: where the body starts.
void bodyStarts(ReplyReader &r)
{
    if (r.m_length == -2)
        return fail(r, "a body length this reader cannot follow");
    if (r.m_chunked) {
        r.m_part = ReplyReader::CHUNK_SIZE;
    } else if (r.m_length >= 0) {
        if ((unsigned long long)r.m_length > r.m_bodyMax) {
            r.m_tooLarge = true;
            return fail(r, "a body beyond the cap");
        }
        r.m_left = static_cast<size_t>(r.m_length);
        r.m_part = ReplyReader::BODY_LENGTH;
        if (r.m_left == 0)
            r.m_state = REPLY_DONE;
    } else {
        r.m_part = ReplyReader::BODY_TO_CLOSE;
        r.m_keepAlive = false;
    }
}

// One whole line of the status, the headers, a chunk size or the trailers.
void line(ReplyReader &r, const std::string &text)
{
    switch (r.m_part) {
    case ReplyReader::STATUS_LINE:
        if (!statusLine(r, text))
            return fail(r, "no HTTP status line");
        r.m_part = ReplyReader::HEADERS;
        return;
    case ReplyReader::HEADERS:
        if (text.empty())
            return bodyStarts(r);
        return header(r, text);
    case ReplyReader::CHUNK_SIZE: {
        char *end = nullptr;
        const unsigned long long n = std::strtoull(text.c_str(), &end, 16);
        if (end == text.c_str() || (*end != '\0' && *end != ';' && *end != ' ') || text[0] == '-')
            return fail(r, "a bad chunk size");
        if (n == 0) {
            r.m_part = ReplyReader::TRAILERS;
            return;
        }
        if (n > r.m_bodyMax - r.m_body.size()) {
            r.m_tooLarge = true;
            return fail(r, "a body beyond the cap");
        }
        r.m_left = static_cast<size_t>(n);
        r.m_part = ReplyReader::CHUNK_DATA;
        return;
    }
    case ReplyReader::CHUNK_END:
        if (!text.empty())
            return fail(r, "a chunk longer than its size");
        r.m_part = ReplyReader::CHUNK_SIZE;
        return;
    case ReplyReader::TRAILERS:
        if (text.empty())
            r.m_state = REPLY_DONE;
        return;
    default:
        return;
    }
}

bool inLines(ReplyReader::Part part)
{
    return part != ReplyReader::BODY_LENGTH && part != ReplyReader::BODY_TO_CLOSE && part != ReplyReader::CHUNK_DATA;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The reader
//-----------------------------------------------------------------------------

size_t replyFeed(ReplyReader &r, const char *data, size_t size)
{
    size_t at = 0;
    while (at < size && r.m_state == REPLY_READING) {
        if (!inLines(r.m_part)) {
            size_t n = size - at;
            if (r.m_part != ReplyReader::BODY_TO_CLOSE)
                n = std::min(n, r.m_left);
            if (r.m_body.size() + n > r.m_bodyMax) {
                r.m_tooLarge = true;
                fail(r, "a body beyond the cap");
                return at;
            }
            r.m_body.append(data + at, n);
            at += n;
            if (r.m_part == ReplyReader::BODY_TO_CLOSE)
                continue;
            r.m_left -= n;
            if (r.m_left == 0) {
                if (r.m_part == ReplyReader::BODY_LENGTH)
                    r.m_state = REPLY_DONE;
                else
                    r.m_part = ReplyReader::CHUNK_END;
            }
            continue;
        }
        const char *end = static_cast<const char *>(std::memchr(data + at, '\n', size - at));
        const size_t n = (end ? static_cast<size_t>(end - (data + at)) + 1 : size - at);
        const bool chunkLine = r.m_part == ReplyReader::CHUNK_SIZE || r.m_part == ReplyReader::CHUNK_END;
        const size_t lineMax = chunkLine ? REPLY_CHUNK_LINE_MAX : REPLY_HEADER_BYTES_MAX;
        if (!chunkLine)
            r.m_headerBytes += n;
        if (r.m_line.size() + n > lineMax || r.m_headerBytes > REPLY_HEADER_BYTES_MAX) {
            fail(r, chunkLine ? "a chunk size line beyond its cap" : "reply headers beyond their byte cap");
            return at;
        }
        r.m_line.append(data + at, n);
        at += n;
        if (!end)
            continue;
        r.m_line.pop_back();
        if (!r.m_line.empty() && r.m_line.back() == '\r')
            r.m_line.pop_back();
        if (!chunkLine && ++r.m_headerLines > REPLY_HEADER_LINES_MAX) {
            fail(r, "reply headers beyond their line cap");
            return at;
        }
        const std::string text = std::move(r.m_line);
        r.m_line.clear();
        line(r, text);
    }
    return at;
}

void replyClosed(ReplyReader &r)
{
    if (r.m_state != REPLY_READING)
        return;
    if (r.m_part == ReplyReader::BODY_TO_CLOSE)
        r.m_state = REPLY_DONE;
    else
        fail(r, "the station closed before the reply's end");
    r.m_keepAlive = false;
}
