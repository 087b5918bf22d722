// libFuzzer: arbitrary bytes as a station's reply, fed to the classroom's
// reply reader in pieces whose sizes the first byte picks; whatever comes,
// the reader holds no more than its caps.
#include <cstddef>
#include <cstdint>

#include "reply_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t BODY_MAX = 4096;
    const size_t piece = 1 + data[0] % 64;
    ReplyReader r(BODY_MAX);
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    for (size_t at = 0; at < size - 1 && r.m_state == REPLY_READING; at += piece) {
        const size_t n = piece < size - 1 - at ? piece : size - 1 - at;
        if (replyFeed(r, bytes + at, n) > n)
            __builtin_trap();
        if (r.m_body.size() > BODY_MAX || r.m_line.size() > REPLY_HEADER_BYTES_MAX ||
            r.m_headerLines > REPLY_HEADER_LINES_MAX + 1)
            __builtin_trap();
    }
    replyClosed(r);
    if (r.m_state == REPLY_READING || (r.m_state == REPLY_FAILED && !r.m_body.empty()))
        __builtin_trap();
    return 0;
}
