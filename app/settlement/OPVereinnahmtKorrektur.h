#pragma once
// Repairs the tax that becomes due on payment: paid open items whose collected cash-basis tax or
// base is not zero get the missing transfer posted, and tax lines left on the VAT interim
// accounts that no item accounts for are reversed. The administration's correction dialog sets
// the options and starts one run.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TJournalHeader;
class TOPHeader;

// The journal check's repair of a single open item, run silently before the item is corrected.
// The database maintenance installs it; without it the item is corrected as it stands.
using TOPJournalKorrekturOP = std::function<void(TOPHeader& oph)>;
void SetOPVereinnahmtJournalKorrektur(TOPJournalKorrekturOP korrektur);

class TOPVereinnahmtNichtNullKorrektur {
public:
    TOPVereinnahmtNichtNullKorrektur();
    ~TOPVereinnahmtNichtNullKorrektur();

    // Counter account of the correction postings (own copy; none frees it).
    TBaseKonto* LGegenKonto() const { return FGegenKonto.get(); }
    void SGegenKonto(TBaseKonto* value);
    TDateTime LbuchenAbDatum() const { return FbuchenAbDatum; }
    void SbuchenAbDatum(TDateTime value) { FbuchenAbDatum = value; }
    bool LBJEnde() const { return FBJEnde; }
    void SBJEnde(bool value) { FBJEnde = value; }
    bool LAnzahlungsRechnungen() const { return FAnzahlungsRechnungen; }
    void SAnzahlungsRechnungen(bool value) { FAnzahlungsRechnungen = value; }
    bool LVereinnahmtRechnungen() const { return FVereinnahmtRechnungen; }
    void SVereinnahmtRechnungen(bool value) { FVereinnahmtRechnungen = value; }
    int32_t LBelegart_ID() const { return FBelegart_ID; }
    void SBelegart_ID(int32_t value) { FBelegart_ID = value; }
    bool LNurZuweisungenAufloesen() const { return FNurZuweisungenAufloesen; }
    void SNurZuweisungenAufloesen(bool value) { FNurZuweisungenAufloesen = value; }

    // Runs the correction; a locked document date stops it with the lock's error, what was
    // posted before stays (each posting is complete in itself).
    void Start();

    // The document date of a correction posting: the later of the item's last movement and the
    // earliest posting date, or the end of that date's fiscal year.
    TDateTime KorrekturDatum(TDateTime letzteBewegung) const;

private:
    void zuweisungenAufloesen();
    void korrigiere(TOPHeader& oph);
    void storniere(int32_t zeileID);
    // A new processed voucher of the run's document type, numbered by its year and month.
    void kopfVorbereiten(TJournalHeader& kopf, TDateTime datum, const QString& quelle);
    bool verwendet(int32_t zeileID) const;

    std::unique_ptr<TBaseKonto> FGegenKonto;
    TDateTime FbuchenAbDatum;
    bool FBJEnde = false;
    bool FAnzahlungsRechnungen = false;
    bool FVereinnahmtRechnungen = false;
    int32_t FBelegart_ID = 0;
    bool FNurZuweisungenAufloesen = false;
    std::vector<int32_t> fUsedJZList;
};
