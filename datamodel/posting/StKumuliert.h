#pragma once
// Sums of postings per tax case and their cost-accounting shares, built before they are booked,
// and the hooks through which the data model hands a cost-accounting posting to the program's
// cost-accounting booking (registered at its start; none until then).

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TbetragRec;
class TKonto;
class TUVADetail;

// One cost-accounting share of an accumulated amount.
class TKoreKumuliert {
public:
    TKoreKumuliert();
    ~TKoreKumuliert();
    TKoreKumuliert(const TKoreKumuliert&) = delete;
    TKoreKumuliert& operator=(const TKoreKumuliert&) = delete;

    int32_t KstID = 0;
    int32_t KtrID = 0;
    int32_t KoartID = 0;
    QString KstCode;
    QString KtrCode;
    QString KoartCode;
    QChar koreTyp;
    // Absent until the user sets it.
    std::unique_ptr<TbetragRec> Betrag;
};

// The sum of one tax case.
class TSteuerKumuliert {
public:
    TSteuerKumuliert();
    ~TSteuerKumuliert();
    TSteuerKumuliert(const TSteuerKumuliert&) = delete;
    TSteuerKumuliert& operator=(const TSteuerKumuliert&) = delete;

    std::unique_ptr<TKonto> Konto;
    QString Bezeichnung;
    TMwstart MwstArt = maKeine;
    Currency mwst_prozent;
    std::unique_ptr<TBaseMwstBereich> mwst_Bereich;
    std::unique_ptr<TUVADetail> uva_Detail;
    std::unique_ptr<TBaseHausfinanzamt> Hausfinanzamt;
    std::unique_ptr<TbetragRec> Betrag;
    std::unique_ptr<TbetragRec> BetragNetto;
    std::unique_ptr<TbetragRec> AliqBasis;
    std::unique_ptr<TbetragRec> AliqBasisNetto;
    std::vector<std::unique_ptr<TKoreKumuliert>> KoreListe;
    std::unique_ptr<TbetragRec> KoreGesamt;
    std::unique_ptr<TBaseOPHeader> EntOPH;
    bool normal = false;
    bool Steuerbuchung = false;
    std::unique_ptr<TKonto> UstUmbuchungsKto;
    std::unique_ptr<TKonto> UVAKto;
};

enum TRemoteStatus : int32_t { rsNix = 0, rsOK = 1, rsAbbruch = 2, rsFehler = 3 };

using TRemoteKoreBuchung = std::function<void(QStringList& vonArgs, QStringList& toArgs)>;
using TRemoteKoreBuchung2 = std::function<void(TBaseKontoBewegung* KontoBew, bool bjCheck)>;
using TRemoteKoreBuchung3 = std::function<void(TBaseKontoBewegung* KontoBew, TBaseKostenstelle* xchgKst, bool bjCheck)>;
using TRemoteKoreBuchung3Ext = std::function<void(
    TBaseKontoBewegung* KontoBew, TBaseKostenstelle* XChgKst, TBaseKostentraeger* XChgKtr, TBaseKostenart* XChgKoart,
    TBaseProfitcenter* XChgProfit, TBaseKoreZusatzfeld1* XChgZusatz1, TBaseKoreZusatzfeld2* XChgZusatz2,
    TBaseKostenstelle* XChgUmlNachKst, bool RestAufteilen100, bool bjCheck, Extended gesamtMenge, TDateTime Datum)>;

// Registered by the program at its start.
extern TRemoteKoreBuchung ExtRemoteKoreBuchung;
extern TRemoteKoreBuchung2 ExtRemoteKoreBuchung2;
extern TRemoteKoreBuchung3 ExtRemoteKoreBuchung3;
extern TRemoteKoreBuchung3Ext ExtRemoteKoreBuchung3Ext;
// Set while a correction run re-posts cost bookings.
extern bool glbKoreKorrModus;

// The registered cost booking of an account movement; raises when the program registered none
// (a cost booking must never be dropped silently).
void RemoteKoreBuchung2(TBaseKontoBewegung* KontoBew, bool bjCheck);
