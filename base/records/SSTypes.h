#pragma once
// The engine's 4-byte date and time, the names of its data types and the date-time bounds.

#include "base/utils/MinMax.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <cstdint>

#pragma pack(push, 1)
// All four bytes zero is the empty date.
struct TSSDate {
    uint8_t day;
    uint8_t month;
    uint16_t year;
};
struct TSSTime {
    uint8_t hsec;
    uint8_t sec;
    uint8_t min;
    uint8_t hour;
};
#pragma pack(pop)
static_assert(sizeof(TSSDate) == 4 && sizeof(TSSTime) == 4);

using TSSName = QString;          // at most 20 characters
using TSSDataFieldName = QString; // at most 41 characters
using TSSLocation = QString;      // at most 64 characters

enum TBits : uint8_t {
    bit0, bit1, bit2, bit3, bit4, bit5, bit6, bit7, bit8, bit9, bit10, bit11, bit12, bit13, bit14,
    bit15, bit16, bit17, bit18, bit19, bit20, bit21, bit22, bit23, bit24, bit25, bit26, bit27,
    bit28, bit29, bit30, bit31
};

// The engine data type code (0 to 31) of dictionary fields and key segments.
using TDataType = uint8_t;

extern const double NullDateTime; // 01.01.0001, the empty date
// MaxDateTime (31.12.9999 23:59:59.999) comes from MinMax.
extern const char* const tyStrMap[32];

void DateTimeToSSDate(TDateTime value, TSSDate& d);
void DateTimeToSSTime(TDateTime value, TSSTime& t);
void DateTimeToSSDateTime(TDateTime value, TSSDate& d, TSSTime& t);
// Raise EConvertError for an impossible date or time.
TDateTime SSDateToDateTime(const TSSDate& d);
TDateTime SSTimeToDateTime(const TSSTime& t);
TDateTime SSDateTimeToDateTime(const TSSDate& d, const TSSTime& t);
