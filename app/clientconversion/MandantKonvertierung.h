#pragma once
// The conversion service of client databases: the per-table decisions and record rewrites while
// an older client database is rebuilt into the current layouts, the saved filters of a dropped
// table, and the third pass of repairs when the converted client is opened.

#include "base/records/SSMkAccConv.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

class TNamedAccess;

namespace MandantKonvertierung {

// The service for DMandant::ConvertService: one proxy with its own conversion instance per
// conversion, and the third pass.
std::shared_ptr<IDBConvert> CreateConvertService();

// One part of a period written as free text: 1 start month, 2 start year, 3 end month, 4 end
// year; empty when the text gives no valid answer.
QString ZeitraumTeil(const QString& text, int teil);

// The backup of an older client database before its conversion: a zip archive of the folder's
// files in its sub-folder "Konvertierung"; raises when it cannot be made. Answers the archive.
QString VorKonvertierungSichern(const QString& dir, int build);
inline constexpr const char* SicherungsOrdner = "Konvertierung";

// The file the saved filters of the dropped table "BrowserFilter" travel in.
inline constexpr const char* FilterDatei = "Filter.tmp";

} // namespace MandantKonvertierung

// The state of one conversion, owned by its proxy: the handlers the driver calls per table and
// record.
class TConvert : public TObject {
public:
    TConvert();
    ~TConvert() override;

    void Wire(TConvertProxy* proxy);

    void BeforeConvert(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void CheckFirst(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void CheckSecond(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void BeforeFirst(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void AfterFirst(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void AfterSecond(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void LostTable(TRecord* oldRec, TRecord* newRec, bool& doDefault);
    void GetOldBuild(int& build) const { build = fOldBuild; }
    void Completed();

    // The main line of a journal header: remembered for every header of the conversion (a
    // fixed window of headers would let lines of interleaved headers lose their main line).
    void HauptzeileMerken(int32_t header, int32_t zeile);
    int32_t HauptzeileSuchen(int32_t header) const;

    int OldBuild() const { return fOldBuild; }

private:
    void ErsterDurchlauf(const QString& tabelle, TRecord* oldRec, TRecord* newRec);
    void ZweiterDurchlauf(const QString& tabelle, TRecord* oldRec, TRecord* newRec);
    void RootCodeVergeben(TRecord* oldRec, TRecord* newRec);

    int fOldBuild = 0;
    bool fBuildGelesen = false;
    std::unique_ptr<TNamedAccess> fNAFibu;
    std::unique_ptr<QFile> fFilterStream;
    bool doneSelbstbem = false;
    QStringList FinanzUsedList;
    std::map<int32_t, int32_t> fHauptzeilen;
    TConvertProxy* FProxy = nullptr;
    int32_t cnt = 0;
};
