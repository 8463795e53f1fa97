#include "FrameAssembler.h"

#include <algorithm>
#include <cstring>

FrameAssembler::FrameAssembler(FrameDirection direction, size_t maxPayload)
    : direction_(direction), maxPayload_(maxPayload)
{
}

void FrameAssembler::Clear()
{
    data_.clear();
    read_ = 0;
    skip_ = 0;
}

void FrameAssembler::Compact()
{
    if (read_ == 0)
        return;
    if (read_ == data_.size()) {
        data_.clear();
    } else {
        data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(read_));
    }
    read_ = 0;
}

void FrameAssembler::Append(const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    if (skip_) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(skip_, size));
        skip_ -= n;
        bytes += n;
        size -= n;
    }
    if (!size)
        return;
    // Consumed bytes are moved out only once they make up half the buffer, so
    // taking many frames from one large read costs one move, not one per frame.
    if (read_ > 0 && read_ >= data_.size() / 2)
        Compact();
    data_.insert(data_.end(), bytes, bytes + size);
}

FrameAssembler::Result FrameAssembler::Next(FrameView& frame)
{
    for (;;) {
        if (skip_) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(skip_, Buffered()));
            skip_ -= n;
            read_ += n;
            if (skip_)
                return Result::NeedMore;
        }
        if (Buffered() < FrameHeaderSize) {
            if (Buffered() == 0)
                Clear();
            return Result::NeedMore;
        }
        const uint8_t* head = data_.data() + read_;
        const TFrameHeader h = DecodeFrameHeader(head);

        const bool toClient = direction_ == FrameDirection::ToClient;
        // Length is not bounded on the wire; keep the arithmetic in 64 bits.
        uint64_t payload = h.Length;
        bool valid = true;
        if (toClient) {
            if (h.Length < ReplyLengthBias) {
                // Describes no reply: only the header is consumed.
                read_ += FrameHeaderSize;
                ++dropped_;
                continue;
            }
            payload = h.Length - ReplyLengthBias;
            valid = h.Magic == ReplyMagic && h.Code >= FirstReplyCode && h.Code <= LastReplyCode;
        } else {
            valid = h.Magic == CommandMagic && h.Code >= FirstCommandCode &&
                    h.Code <= LastCommandCode;
        }

        if (payload > maxPayload_) {
            read_ += FrameHeaderSize;
            skip_ = payload;
            ++dropped_;
            return Result::Oversize;
        }
        if (!valid) {
            // A wrong magic or code still owns its payload; it is consumed,
            // not searched for the next magic.
            read_ += FrameHeaderSize;
            skip_ = payload;
            ++dropped_;
            continue;
        }
        if (Buffered() < FrameHeaderSize + payload)
            return Result::NeedMore;

        frame.Header = h;
        frame.Payload = head + FrameHeaderSize;
        frame.Size = static_cast<size_t>(payload);
        read_ += FrameHeaderSize + frame.Size;
        return Result::Frame;
    }
}
