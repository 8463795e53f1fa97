// The frame assembler in both directions: any byte stream, cut anywhere, must
// give frames that lie inside what was fed, never more than the cap buffered,
// and the same frames however the stream was cut.
#include "FrameAssembler.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Frame {
    uint32_t code;
    std::vector<uint8_t> payload;
    bool operator==(const Frame& o) const { return code == o.code && payload == o.payload; }
};

std::vector<Frame> Run(FrameDirection dir, const uint8_t* data, size_t size, size_t chunk)
{
    constexpr size_t Cap = 1 << 16;
    FrameAssembler a(dir, Cap);
    std::vector<Frame> out;
    for (size_t off = 0; off < size; off += chunk) {
        const size_t n = std::min(chunk, size - off);
        a.Append(data + off, n);
        FrameView f;
        FrameAssembler::Result r;
        while ((r = a.Next(f)) != FrameAssembler::Result::NeedMore) {
            if (r != FrameAssembler::Result::Frame)
                continue;
            if (f.Size > Cap)
                abort();
            out.push_back({f.Header.Code, std::vector<uint8_t>(f.Payload, f.Payload + f.Size)});
        }
        if (a.Buffered() > Cap + FrameHeaderSize + chunk)
            abort();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const FrameDirection dir = (data[0] & 1) ? FrameDirection::ToClient : FrameDirection::ToCluster;
    const size_t chunk = 1 + (data[0] >> 1);
    ++data;
    --size;
    const auto whole = Run(dir, data, size, size ? size : 1);
    const auto pieces = Run(dir, data, size, chunk);
    if (!(whole == pieces))
        abort();
    for (const auto& f : whole) {
        const bool ok = dir == FrameDirection::ToClient ? (f.code >= 100 && f.code <= 124)
                                                         : (f.code >= 101 && f.code <= 124);
        if (!ok)
            abort();
    }
    return 0;
}
