#pragma once
// The EU VAT questions of a posting: the delivery type a VAT-return line belongs to, the
// default and replacement lines of a delivery type, whether a line may be used with a delivery
// type, and whether a movement counts as a sale to a private person. The caller sets the
// document date, the tax office's country and the VAT country first.
//
// Every VAT-return line (and delivery-type country row) returned is the helper's own scratch
// record, valid until its next call: callers that keep one copy it.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TNation;
class TUVADetail;
class TLieferart;
class TLieferartNation;
class TLieferartBestimmung;

// A delivery type of this value asks for any delivery type of its side.
inline constexpr int LieferartBeliebig = 255;

struct TLieferartHlpInfo {
    TKUUIDLieferart KUUidLieferart = lkOhne;
    TLIUIDLieferart LIUidLieferart = llOhne;
    // The counter line (input-tax side only); the helper's scratch record.
    TUVADetail* GegenUVADetail = nullptr;
    bool UIDNummerPflicht = false;
    QString ZMKennzeichen;
    int32_t LB_ID = 0;
    TBestimmung Bestimmung_Nr = beSonderfall;
    QString SteuerfreiText;
};

class TLieferartHlp {
public:
    TLieferartHlp();
    ~TLieferartHlp();
    TLieferartHlp(const TLieferartHlp&) = delete;
    TLieferartHlp& operator=(const TLieferartHlp&) = delete;

    TDateTime Belegdatum() const { return FBelegdatum; }
    void SetBelegdatum(TDateTime value) { FBelegdatum = value; }
    TNation* Hausfinanzamt_Nation() const { return FHausfinanzamt_Nation.get(); }
    // Keeps a copy; none drops it.
    void SetHausfinanzamt_Nation(TBaseNation* value);
    TNation* Mwst_Nation() const { return FMwst_Nation.get(); }
    // Keeps a copy of value, or of the tax office's country for a private buyer (who is taxed
    // there); none drops it.
    void SetMwst_Nation(TBaseNation* value, bool privat);
    int32_t Mwst_Nation_ID() const;
    void FreeAll();

    TLieferartHlpInfo KULieferartInfo(int kuUIDLieferart, TBaseUVADetail* uvaDetail);
    TLieferartHlpInfo LILieferartInfo(int liUIDLieferart, TBaseUVADetail* uvaDetail);
    TUVADetail* KUErsatzUVADetail(int kuUIDLieferart, TBaseUVADetail* uvaDetail);
    TUVADetail* LIErsatzUVADetail(int liUIDLieferart, TBaseUVADetail* uvaDetail);
    TUVADetail* KUDefaultUVADetail(TKUUIDLieferart lieferart, bool auchCode1);
    TUVADetail* LIDefaultUVADetail(TLIUIDLieferart lieferart, bool auchCode1);
    TUVADetail* UVADetail(TMwstart mwstArt, int32_t code);
    TUVADetail* UVADetail(TBaseLieferart* lieferart, TMwstart mwstArt);
    TUVADetail* DefaultUVADetailFuerMWS(TSteuerkontoart steuerart);
    TLieferartNation* LieferartNation(TBaseLieferart* lieferart, bool mitErsatz);
    // The determination of the delivery type's row (valid at the document date) for the VAT
    // country: that country's own first, else home, EU or third country; false without one.
    bool Bestimmung(TBaseLieferart* lieferart, bool vorsteuer, TLieferartBestimmung& b);
    bool USTUVADetailFilter(TKUUIDLieferart ku, TBaseUVADetail* uvaDetail);
    bool VSTUVADetailFilter(TLIUIDLieferart li, TBaseUVADetail* uvaDetail);

    static bool GetIstPrivat(TBaseKontoBewegung* kb, TBaseKontoBewegung* gkb);
    // One line per determination of every VAT-return line ("!FEHLT!" for a line none uses),
    // Windows-1252; an existing file is replaced. Raises EInOutError when it cannot be written.
    static void ExportAlleUVADetails(const QString& ziel);

    // The delivery-type codes of the default lines.
    static QString KUCode(TKUUIDLieferart lieferart);
    static QString LICode(TLIUIDLieferart lieferart);

private:
    enum TSeite { seKunde, seLieferant };
    bool LieferartNationErlaubt(const TBaseLieferartNation& ln) const;
    // The row itself when valid at the document date, else its replacement (none when absent).
    TBaseLieferartNation* EffektiveZeile(TBaseLieferartNation& ln, std::unique_ptr<TLieferartNation>& ersatz) const;
    bool NordirlandRegel(TSeite seite, const TBaseLieferartNation& ln) const;
    bool MwstNationEU() const;
    // The determination of the effective row by the document date; fills b, false when none.
    bool BestimmungNachDatum(const TBaseLieferartNation& ln, TSeite seite, TLieferartBestimmung& b) const;
    TUVADetail* intUVADetail(const QString& code, int32_t subCode, int art);
    TUVADetail* DefaultUVADetail(const QString& code, bool auchCode1, int art, int fallback);
    TUVADetail* LeseInScratch(int32_t id);
    TUVADetail* KopieInScratch(TBaseUVADetail& d);
    void LieferartInfo(int ku, int li, TLieferartHlpInfo& info, bool alleGueltig, TBaseUVADetail* uvaDetail);
    TUVADetail* ErsatzUVADetail(int ku, int li, TBaseUVADetail* uvaDetail);
    bool intUVADetailFilter(TSeite seite, int ku, TBaseUVADetail* uvaDetail, int li);
    QString HFANationCode() const;

    TDateTime FBelegdatum;
    std::unique_ptr<TNation> FHausfinanzamt_Nation;
    std::unique_ptr<TNation> FMwst_Nation;
    std::unique_ptr<TUVADetail> fTmpUVAD;
    std::unique_ptr<TLieferartNation> FTmpLieferartNation;
    std::unique_ptr<TLieferartNation> FTmpErsatz;
};

// The process-wide helper, created on first use.
TLieferartHlp* glbLieferartHlp();
