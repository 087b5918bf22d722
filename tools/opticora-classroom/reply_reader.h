#pragma once
// Reads a station's HTTP reply from the bytes as they come, every part of
// it capped: a station that never ends a header line, or sends 200,000 of
// them, costs no more than these few kilobytes.

#include <cstddef>
#include <string>

const size_t REPLY_HEADER_BYTES_MAX = 16384;   // a trainer's reply headers take some 300 bytes
const size_t REPLY_HEADER_LINES_MAX = 100;     // the status line and the headers, and a chunked body's trailers
const size_t REPLY_CHUNK_LINE_MAX = 64;        // a chunk's size in hex with extensions

enum ReplyState { REPLY_READING, REPLY_DONE, REPLY_FAILED };

struct ReplyReader {
    explicit ReplyReader(size_t bodyMax) : m_bodyMax(bodyMax) {}

    // What has been read so far, the state after it.
    ReplyState m_state = REPLY_READING;
    int m_status = 0;
    std::string m_body;
    bool m_tooLarge = false;     // the body went beyond bodyMax (failed)
    bool m_keepAlive = true;     // the connection may carry the next request
    const char *m_problem = "";  // why it failed

    // internal state
    enum Part { STATUS_LINE, HEADERS, BODY_LENGTH, BODY_TO_CLOSE, CHUNK_SIZE, CHUNK_DATA, CHUNK_END, TRAILERS };
    Part m_part = STATUS_LINE;
    size_t m_bodyMax;
    std::string m_line;          // the line being read
    size_t m_headerBytes = 0, m_headerLines = 0;
    bool m_chunked = false;
    long long m_length = -1;     // Content-Length; -1 for none
    size_t m_left = 0;           // of the body or the chunk
};

// Takes size bytes of the reply; returns how many were taken (the rest
// belong to what follows the reply) and sets the state.
size_t replyFeed(ReplyReader &r, const char *data, size_t size);

// The station closed the connection: a body read to the close ends here,
// any other part fails.
void replyClosed(ReplyReader &r);
