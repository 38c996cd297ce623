#include "base/records/SSTypes.h"

#include <cstring>

const double NullDateTime = -693593.0;

const char* const tyStrMap[32] = {
    "Char", "Integer", "Float", "Date", "Time", "BCD", "Money", "Logical", "Numeric", "BFloat",
    "LString", "ZString", "Note", "LVar", "Unsigned", "AutoInc", "Bit", "NumericSTS",
    "NumericSA", "Currency", "Timestamp", "BLOB", "22?", "23?", "24?", "WString", "WZString",
    "GUID", "NumericSLB", "NumericSLS", "30?", "NumericSTB"};

void DateTimeToSSDate(TDateTime value, TSSDate& d)
{
    if (value.Value() == NullDateTime) {
        std::memset(&d, 0, sizeof d);
        return;
    }
    int y = 0, m = 0, day = 0;
    value.DecodeDate(y, m, day);
    d.day = uint8_t(day);
    d.month = uint8_t(m);
    d.year = uint16_t(y);
}

void DateTimeToSSTime(TDateTime value, TSSTime& t)
{
    int h = 0, mi = 0, s = 0, ms = 0;
    value.DecodeTime(h, mi, s, ms);
    t.hour = uint8_t(h);
    t.min = uint8_t(mi);
    t.sec = uint8_t(s);
    t.hsec = uint8_t(ms / 10);
}

void DateTimeToSSDateTime(TDateTime value, TSSDate& d, TSSTime& t)
{
    DateTimeToSSDate(value, d);
    DateTimeToSSTime(value, t);
}

TDateTime SSDateToDateTime(const TSSDate& d)
{
    if (d.day == 0 && d.month == 0 && d.year == 0)
        return TDateTime(NullDateTime);
    return TDateTime::EncodeDate(d.year, d.month, d.day);
}

TDateTime SSTimeToDateTime(const TSSTime& t)
{
    return TDateTime::EncodeTime(t.hour, t.min, t.sec, t.hsec * 10);
}

TDateTime SSDateTimeToDateTime(const TSSDate& d, const TSSTime& t)
{
    return TDateTime(SSDateToDateTime(d).Value() + SSTimeToDateTime(t).Value());
}
