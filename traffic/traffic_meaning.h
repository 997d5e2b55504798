#pragma once
#include "traffic/traffic_record.h"

// Fill in kind, what and fields of a record whose direction and bytes are set
// and whose bytes make a whole frame of that kind.
void describePacket(TrafficRecord &record);
void describeServoFrame(TrafficRecord &record);
void describeServoAnswer(TrafficRecord &record, int servo);
void describeJunk(TrafficRecord &record, bool incomplete);

// The remote key's name for a key code ("BTN_C", "BTN_STAR_A", "grab1"); empty when none has it.
QString remoteKeyName(int code);
