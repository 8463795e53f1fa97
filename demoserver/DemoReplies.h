#pragma once
// The data the demo answers with instead of station states: catalogue and
// file blocks, the station file, and the one parameter block it knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t BlockHeaderSize = 12;
constexpr size_t FileBlockBytes = 1488;
constexpr uint32_t FileBlockDelayMs = 1000;
// A station file above this is no station file; it is not sent.
constexpr size_t MaxStationFileBytes = 16u * 1024u * 1024u;
constexpr size_t SystemConfigReplySize = 1168;

// The file sent for every station, from the working folder.
inline const char* DefaultStationFile() { return "map1.log"; }

// A block of a catalogue or file answer, as the whole reply frame.
std::vector<uint8_t> BlockFrame(uint32_t code, int32_t station, int32_t blockCount,
                                int32_t blockIndex, const uint8_t* data, size_t size);

// Reads a regular file of 1 byte up to MaxStationFileBytes whole. Anything
// else (missing, empty, not a regular file, unreadable, larger, cut short
// while read) gives false, at once: a FIFO is never waited on.
bool LoadStationFile(const std::string& path, std::vector<uint8_t>& out);

// A parameter read for the system configuration: the client's request
// (station, character size 2, name length, name) whose name after its last
// "\" is that file, or the bare name after four bytes.
bool AsksForSystemConfig(const uint8_t* payload, size_t size);
// The payload of the answer to it.
std::vector<uint8_t> SystemConfigReply();
