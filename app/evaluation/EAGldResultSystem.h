#pragma once
// The object "System" of an evaluation's formulas: captions, headings and formulas read the
// state of the running computation through it (the column, the row and the evaluation).

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <utility>

class TEAGldResultSpalteInfo : public TPersistent {
    QK_OBJECT(TEAGldResultSpalteInfo, TPersistent, TClassInfo)
public:
    int32_t Nr = 0;
    TDateTime Von_Datum, Bis_Datum;
    QString Bezeichnung, ZusatzBezeichnung, KoreBezeichnung, KoreCode, DatumAlsBezeichnung;
};

class TEAGldResultZeileInfo : public TPersistent {
    QK_OBJECT(TEAGldResultZeileInfo, TPersistent, TClassInfo)
public:
    QString Konto_IDs;
    int32_t Level = 0, FormatLevel = 0, Position = 0;
    QString Nummerierung, ErsteUnterNummerierung, LetzteUnterNummerierung;
    QString KontoCode, KontoBezeichnung, KoreCode, KoreBezeichnung, ProfitcenterSummeCode, ProfitcenterSummeBezeichnung;
};

class TEAGldResultAuswertungInfo : public TPersistent {
    QK_OBJECT(TEAGldResultAuswertungInfo, TPersistent, TClassInfo)
public:
    QString Bezeichnung, Bezeichnung_Spaltendefinition, KoreBezeichnung, ProfitcenterBezeichnung;
    TDateTime Von_Datum, Bis_Datum;
};

class TEAGldResultSystem : public TPersistent {
    QK_OBJECT(TEAGldResultSystem, TPersistent, TClassInfo)
public:
    TEAGldResultSpalteInfo* SpalteInfo() { return &fSpalte; }
    // The row info is filled when a formula first reads it: most never do.
    TEAGldResultZeileInfo* ZeileInfo()
    {
        if (fZeileFuellen)
            std::exchange(fZeileFuellen, nullptr)(fZeile);
        return &fZeile;
    }
    // Replaces a fill not yet done; nullptr drops it (the row it reads is going away).
    void ZeileInfoFuellen(std::function<void(TEAGldResultZeileInfo&)> fuellen) { fZeileFuellen = std::move(fuellen); }
    TEAGldResultAuswertungInfo* AuswertungInfo() { return &fAuswertung; }
    // The marker of a cell or row without text.
    static QString LeerStr();

private:
    TEAGldResultSpalteInfo fSpalte;
    TEAGldResultZeileInfo fZeile;
    std::function<void(TEAGldResultZeileInfo&)> fZeileFuellen;
    TEAGldResultAuswertungInfo fAuswertung;
};
