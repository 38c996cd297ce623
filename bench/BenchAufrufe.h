#pragma once
// Counts the engine calls made while an object of it lives, by wrapping the engine's entry
// points; a filter on the operation code counts only some (the writes, say).

#include "base/records/MkDBAPIW.h"

#include <cstdint>

class TBenchAufrufe {
public:
    using TFilter = bool (*)(int16_t op);
    explicit TBenchAufrufe(TFilter filter = nullptr)
    {
        s_filter = filter;
        s_anzahl = 0;
        s_call = BtrvCall;
        s_callID = BtrvCallID;
        BtrvCall = call;
        BtrvCallID = callID;
    }
    ~TBenchAufrufe()
    {
        BtrvCall = s_call;
        BtrvCallID = s_callID;
    }
    TBenchAufrufe(const TBenchAufrufe&) = delete;
    TBenchAufrufe& operator=(const TBenchAufrufe&) = delete;
    int64_t Anzahl() const { return s_anzahl; }

    // Inserts, updates and deletes, whatever lock bias the operation carries.
    static bool Schreibt(int16_t op) { return op % 100 == 2 || op % 100 == 3 || op % 100 == 4; }

private:
    static void zaehle(int16_t op)
    {
        if (!s_filter || s_filter(op))
            ++s_anzahl;
    }
    static int16_t call(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn)
    {
        zaehle(op);
        return s_call(op, pos, data, len, k, kl, kn);
    }
    static int16_t callID(int16_t op, void* pos, void* data, int32_t* len, void* k, uint8_t kl, int8_t kn, void* id)
    {
        zaehle(op);
        return s_callID(op, pos, data, len, k, kl, kn, id);
    }
    static inline int64_t s_anzahl = 0;
    static inline TFilter s_filter = nullptr;
    static inline TBtrvCall s_call = nullptr;
    static inline TBtrvCallID s_callID = nullptr;
};
