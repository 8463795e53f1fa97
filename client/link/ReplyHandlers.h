#pragma once
// What the frame reader does with a Cluster's replies.
#include "CommonTexts.h"
#include "StationState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

void OnAccessReply(int rackIndex, int32_t length, const uint8_t* payload);
void OnStationStates(int rackIndex, int32_t length, const uint8_t* payload);
void OnClusterNotice(int rackIndex, int32_t length, const uint8_t* payload);

// Replies of the catalogue, file and parameter requests. Each gives the
// ReplyStatus it reports, or nothing when the reply leaves it as it is.
std::optional<int32_t> OnCatalogueBlock(int rackIndex, int32_t length, const uint8_t* payload);
std::optional<int32_t> OnFileChunk(int rackIndex, int32_t length, const uint8_t* payload);
std::optional<int32_t> OnParamValues(int rackIndex, int32_t length, const uint8_t* payload);
std::optional<int32_t> OnParamWriteAck(int rackIndex, int32_t length, const uint8_t* payload);

// The alarms that the change from oldState to newState raises, in the order
// they are raised.
std::vector<TErrorType> StationAlarmCodes(const TStationState& oldState,
                                          const TStationState& newState);
