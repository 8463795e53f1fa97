/*
 * Copies a channel record to and from five bytes, each field at its offset from
 * TChannelRecordOffset.
 */
#include "ChannelRecord.h"

TChannelRecord ReadChannelRecord(const uint8_t* p)
{
    return {p[crUse], p[crKpga], p[crKpreamp], p[crMode], p[crPreampOn]};
}

void WriteChannelRecord(uint8_t* p, const TChannelRecord& record)
{
    p[crUse] = record.Use;
    p[crKpga] = record.Kpga;
    p[crKpreamp] = record.Kpreamp;
    p[crMode] = record.Mode;
    p[crPreampOn] = record.PreampOn;
}
