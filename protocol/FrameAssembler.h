#pragma once
// Turns a byte stream into whole frames. Both programs use it: the client for
// replies (payload = Length - 3), a Cluster for commands (payload = Length).
#include "Protocol.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class FrameDirection {
    ToCluster, // commands: CommandMagic, payload = Length
    ToClient,  // replies: ReplyMagic, payload = Length - 3
};

// A whole frame. Payload points into the assembler's buffer and stays valid
// until the next call to Append() or Next().
struct FrameView {
    TFrameHeader Header;
    const uint8_t* Payload = nullptr;
    size_t Size = 0;
};

class FrameAssembler {
public:
    // Nothing larger than this is ever buffered: a bigger frame is counted away.
    static constexpr size_t DefaultMaxPayload = 16u * 1024u * 1024u;

    enum class Result {
        NeedMore, // no whole frame yet
        Frame,    // a frame was taken
        Oversize, // a header announced a payload above the cap; it is being skipped
    };

    explicit FrameAssembler(FrameDirection direction, size_t maxPayload = DefaultMaxPayload);

    void Append(const void* data, size_t size);

    // Takes the next whole, valid frame. Frames with a wrong magic, a code
    // outside the range of the direction, or (towards the client) a Length
    // below 3 are consumed and dropped here, never returned.
    Result Next(FrameView& frame);

    void Clear();

    // Bytes held for frames not yet complete (not counting skipped ones).
    size_t Buffered() const { return data_.size() - read_; }
    bool Idle() const { return Buffered() == 0 && skip_ == 0; }

    // What was dropped, for logs and tests.
    uint64_t DroppedFrames() const { return dropped_; }

private:
    void Compact();

    FrameDirection direction_;
    size_t maxPayload_;
    std::vector<uint8_t> data_;
    size_t read_ = 0;      // start of unconsumed bytes in data_
    uint64_t skip_ = 0;    // payload bytes still to be thrown away
    uint64_t dropped_ = 0;
};
