#pragma once
// The computed advance VAT return of one own tax office and period: its switches, its totals,
// its self-assessment lines, and the small derivations the print side and the payment runs read
// (period texts, the rate list, the remittance text of the payment).

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "app/vat/UVAFinanzOnline.h"

#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TUVABerechnung;
class TKontoBewegung;
class TObjectPipeline;
class TNation;
class TUVA;

// A booking of the period that is not processed yet stops the return.
QK_DECLARE_EXCEPTION(EUVAVerarbeitenException, Exception);

// The sign views of the rebooking lists: all movements, the negative ones, the positive ones.
enum TUmbListArt : int { ulaAlle = 0, ulaNegativ = 1, ulaPositiv = 2 };

// One self-assessment line of the return (the chamber levy "KU" and the like).
class TSelbstBemDaten {
public:
    TbetragRec Betrag;
    // The code (its record id), its short text (empty without code) and how FinanzOnline takes it.
    int32_t Kennzeichen_ID = 0;
    QString Kennzeichen_Short;
    QString XMLCode;
    bool XMLNegativ = false, XMLNull = false;
    TDateTime Von, Bis;
    // "mmyyyy" for one month, "mm" + "mmyyyy" for a span, empty without a start.
    QString Text() const;
};

// One line of the EU sales list: a customer's VAT id (normalised), its period (for a quarterly
// list the quarter's first month) and the kind of supply, with the sum in the home currency.
class TZMDaten {
public:
    Currency Betrag;
    bool LetzterDatensatz = false;
    int Seite = 0, Zeile = 0;
    QString UIDNR;
    int32_t UID_Periode = 0;
    // The account numbers of the line, each followed by a blank.
    QString Ktonr;
    // "D" triangular transaction, "R" service, "W" goods, or a code of the delivery type.
    QString ZMKennzeichen;
    // The customer's account row; 0 for lines from a G/L account.
    int32_t Kunde_Konto_ID = 0;
    bool Dreiecksgeschaeft() const { return ZMKennzeichen == QLatin1String("D"); }
    bool SonstigeLeistung() const { return ZMKennzeichen == QLatin1String("R"); }
};

// One aggregated item of the rebooking lists: one tax account, VAT detail and rate.
class TUmbuchungsDaten {
public:
    explicit TUmbuchungsDaten(const TWaehrungDaten* waehrung);
    TbetragRec Basis;
    TbetragRec Betrag;
    TbetragRec MwstBerechnet;
    // The tax account (account row) and its number.
    int32_t Konto_ID = 0;
    QString Ktonr;
    std::unique_ptr<TUVADetail> UVA_Detail;
    Currency MwstProzent;
};

class TUVAData {
public:
    explicit TUVAData(TUVABerechnung* parent);
    ~TUVAData();
    TUVAData(const TUVAData&) = delete;
    TUVAData& operator=(const TUVAData&) = delete;

    TUVABerechnung* Parent() const { return FParent; }

    // Switches set by the caller before the computation.
    int32_t von = 0;
    int32_t bis = 0;
    bool isKammerUmlage = false;
    bool isZM = false;
    bool Jahreserklaerung = false;
    bool MitDetails = false;
    bool IstVerprobung = false;
    bool IstUVA = false;
    bool Monatssumme = true;
    bool Probedruck = false;
    bool Stapeldruck = false;
    bool NurUmNachbuchungen = false;
    bool mitU31 = false;
    // A repayment of a credit and its bank connection; a credit transfer to another tax account.
    bool Rueckzahlung = false;
    Currency Rueckzahlungsbetrag;
    // The bank text of the repayment as the print shows it.
    QString RueckzahlungBank;
    QString Rueckzahlung_Name, RueckzahlungBank_BLZ, RueckzahlungBank_Ktonr, RueckzahlungBank_IBAN, RueckzahlungBank_BIC;
    bool Umbuchung = false;
    Currency Umbuchungsbetrag;
    QString UmbuchungFASTNR_ZU;
    bool ichUebermittleRechnungen = false;
    bool InEURDrucken = false;
    QString WaehrungIE;
    QString UVAModus;
    // Restrictions of the computation to one VAT detail or one VAT account (0: none).
    int32_t NurDiesesUVADetail = 0;
    int32_t NurDiesesUVAKonto = 0;

    // Compute the chamber levy up to the return's end also outside a quarter's end.
    bool KammerumlageBenutzerBisDatum = false;
    // The document archive's print options for the forms, and whether the archive (or its file
    // variant) was active when the return was made.
    bool BelegArchivExterneUIDStattBelegnummerDrucken = false;
    bool BelegArchivPDFMitLinks = false;
    const bool BelegArchivAktiv;

    // Set by the computation.
    bool Berichtigte_UVA = false;
    // The chamber levy: the base booked before the return's first month (bands), the exempt input
    // tax, the levy on the whole base and on that first part, what was self-assessed in the year,
    // and base, rate and levy of each band.
    Currency KammerumlageFuerUVA_Anfang, KammerumlageFuerUVA_Befreit;
    Currency KammerumlageFuerUVA_Berechnet_Orig, KammerumlageFuerUVA_Berechnet_Orig_Anfang;
    Currency KUNeuInfo_BisherBezahl;
    std::array<Currency, 6> KUNeuInfo_Bemessung{}, KUNeuInfo_Prozent{}, KUNeuInfo_Betrag{};
    bool PlusMinusTrennenBei090 = false;
    bool IstKUNeu = false;
    int Nr() const { return 1; }

    // The own tax office is copied; set InEURDrucken first, it decides the home currency.
    THausfinanzamt* Hausfinanzamt() const { return FHausfinanzamt.get(); }
    void SHausfinanzamt(TBaseHausfinanzamt* value);
    // The currency of the return (of the tax office's nation, or the client's domestic one).
    const TWaehrungDaten* Waehrung() const { return FWaehrung ? &*FWaehrung : nullptr; }
    // The country rule of the tax office's nation.
    TLandesregel Landesregel() const { return FLandesregel; }
    QString NationName() const { return FNationName; }

    // Totals of the last computation (none before it).
    TbetragRec* Summe() const { return FSumme.get(); }
    TbetragRec* SummeU() const { return FSummeU.get(); }
    TbetragRec* SummeV() const { return FSummeV.get(); }
    TbetragRec* AkontoSumme() const { return FAkontoSumme.get(); }
    TbetragRec* KammerumlageFuerUVA_Berechnet() const { return FKammerumlageBerechnet.get(); }
    // The chamber-levy base of the return.
    TbetragRec* KammerumlageFuerUVA() const { return FKammerumlage.get(); }
    void NeueSummen();

    // The credit at the tax office the user entered, and the tax office a credit goes to.
    Currency FAGuthaben;
    int32_t UmbuchungFA_ID = 0;
    QString UmbuchungText;
    // The self-assessment lines of the stored return of period bis (an Austrian return); for a
    // batch print also the repayment or transfer of a credit.
    void BerechneSelbstbemessung(bool stapeldruck);
    // A consolidation client: the members' self-assessment files of period bis, stored into the
    // client's return record; false (and nothing done) for other clients.
    bool BerechneKonsolidierteSelbstbemessung(int32_t periode);
    // The current client's figures list of the record's month becomes its corrected variant, so
    // that a consolidation client refuses the month until this client prints it again.
    static void KonsolidierteUVABerichtigung(const TBaseUVA& uva);
    // Adds an amount to the line of the code and period, or a new line; without code no line.
    void AddSelbstBemessungK(const TBaseSelbstbemkennzeichen* kennzeichen, Currency value, TDateTime bis, TDateTime von);

    // Self-assessment lines; SelbstBemessung(i) is none when i is not below the count.
    std::vector<std::unique_ptr<TSelbstBemDaten>>& SelbstBemessungen() { return FSelbstBemessung; }
    int SelbstBemessungCount() const { return int(FSelbstBemessung.size()); }
    TSelbstBemDaten* SelbstBemessung(int index) const;
    TbetragRec* SelbstBemessungSumme() const { return FSelbstBemessungSumme.get(); }

    TDateTime vonDatum() const;
    TDateTime bisDatum() const;
    // The tax office's settings of the fiscal year that holds 31 December of the year of bis.
    TBaseHausfinanzamtBJ* HausfinanzamtBJ();
    // Empty for a quarterly return, else the long month name of von.
    QString UVAMonat();
    // "n." for a quarterly return (or the EU sales list), else empty.
    QString UVAQuartal();
    // The rates of the tax office's nation, each "#0.00" followed by ",".
    QString Mwst_Prozente_Liste();
    // The remittance text of the payment of this return.
    QString SEPA_Verwendungszweck();

    // The value of form field ukz over the sign view ula: the bases (netto) or the taxes.
    Currency BerechneUVAKennzeichen(bool netto, int ukz, TUmbListArt ula = ulaAlle);
    // The sum over the items of one list that match rate selector prozent (a rate; -1 any; -2
    // other rates; -3 other rates with 5 % counted as standard) and detail code.
    Currency SummeUVADetail(bool netto, TUmbListArt ula, Currency prozent, int code, TMwstart mwstart);

    // The EU sales list of von..bis: fills the lines and returns the number of real ones (the list
    // is padded to ten for the form); errors gets one line per VAT id that fails its check.
    int BerechneZM(QString& errors);
    std::vector<std::unique_ptr<TZMDaten>>& ZMDaten() { return FZMDaten; }
    const std::vector<std::unique_ptr<TZMDaten>>& ZMDaten() const { return FZMDaten; }
    int ZMCount() const { return int(FZMDaten.size()); }
    TZMDaten* FindOrCreateZMDaten(const QString& uidnr, int32_t periode, const QString& art);
    // The movements of the list's scan in key order (from von to bis, the tax office's G/L side)
    // that pass ZMFilter.
    void ZMBewegungen(const std::function<void(TKontoBewegung& kb, TNation& hfNation, TNation& mwstNation)>& je);
    // Whether a movement of the scan belongs on the list; reads its VAT nation into mwstNation.
    bool ZMFilter(TKontoBewegung& kb, TNation& hfNation, TNation& mwstNation);
    // The U13 file of the list (or its withdrawal) and the list of its lines in the client's
    // folder "FBFON/"; the XML is checked against the authority's schema into ZMXMLPruefung.
    bool ErstelleZMFiles(bool rueckziehung);
    QByteArray ErstelleZMXML(bool rueckziehung, TDateTime jetzt, bool& schreiben);
    QByteArray ErstelleZMCSV();
    QString ZMXMLFileName;
    TXMLPruefErgebnis ZMXMLPruefung;

    // Binds the print pipeline sender to the movements of the reconciliation entry that the
    // pipeline master stands on; the rows follow the master as it moves.
    void needDetailData(TObjectPipeline& sender, const TObjectPipeline& master) const;

    // Returns of the client's other own tax offices (owned).
    std::vector<std::unique_ptr<TUVABerechnung>>& AlleAnderenUVA() { return FAlleAnderenUVA; }

private:
    Currency kennzeichenWert(bool netto, int ukz, TUmbListArt ula);
    Currency feldWert(bool netto, int ukz, TUmbListArt ula);
    // The name of the form field being computed ("22B"; "LOCKED" while nothing registers).
    QString FCurrUVAKennzeichen;
    int jahr() const { return von / 100; }
    bool vereinnahmt2022();

    TUVABerechnung* FParent;
    std::unique_ptr<THausfinanzamt> FHausfinanzamt;
    std::optional<TWaehrungDaten> FWaehrung;
    TLandesregel FLandesregel = lrKeine;
    QString FNationName;
    std::unique_ptr<TbetragRec> FSumme, FSummeU, FSummeV, FAkontoSumme, FKammerumlageBerechnet, FKammerumlage;
    std::unique_ptr<TbetragRec> FSelbstBemessungSumme;
    std::vector<std::unique_ptr<TSelbstBemDaten>> FSelbstBemessung;
    std::vector<std::unique_ptr<TUVABerechnung>> FAlleAnderenUVA;
    std::vector<std::unique_ptr<TZMDaten>> FZMDaten;
    // Read once per return: the per-year settings are records of the database.
    std::optional<bool> FVereinnahmt2022;
    QString FMwstProzenteListe;
    bool FMwstProzenteListeDa = false;
};

// The empty date of the record layer (or no date at all).
bool UVADatumLeer(TDateTime d);

// A VAT id without "-", "/", "." and blanks.
QString NormalisiereUIDNR(const QString& uidnr);
// Whole units: halves to even (rundeGerade) or away from zero.
int64_t UVAGanzeEinheiten(Currency betrag, bool rundeGerade);

// The amount's transaction part in the given currency: when its transaction currency is another,
// its domestic part converted at the rate of datum (callers pass the last day of the document
// month), in cents. Primary and euro parts stay.
void UmrechnenZumMonatsende(TbetragRec& betrag, const TWaehrungDaten* waehrung, TDateTime datum);
// The last day of the date's month.
TDateTime UVAMonatsende(TDateTime datum);
// A figure of the return: an amount of the return is held in the tax office's nation's currency,
// so its figure is the part in its own currency, whatever currency the books keep.
inline Currency UVAWert(const TbetragRec& betrag) { return betrag.LBetragPrimaer(); }
inline Currency UVAWert(const TbetragRec* betrag) { return betrag ? betrag->LBetragPrimaer() : Currency(); }
// The same for the three parts (book, euro, own) of an amount in the return's currency.
inline Currency UVAWert(const Currency (&teile)[3]) { return teile[2]; }
// A figure of the return as an amount of its currency, the book and euro parts at today's rate.
TbetragRec UVABetrag(Currency wert, const TWaehrungDaten* waehrung);

// A self-assessed amount of a period record (group "Selbstbem1" to "Selbstbem8", "UserBetrag") in
// the currency w (none: the record's own): its part in w, when the record keeps another currency
// its own part converted at today's rate; 0 for a record without currency.
Currency UVASatzBetrag(TUVA& u, const QString& gruppe, const TWaehrungDaten* w = nullptr);
// Stores wert, in the record's own currency, as the group's three parts (book and euro part at
// today's rate).
void UVASatzBetragSchreiben(TUVA& u, const QString& gruppe, Currency wert);
// Gives the record the currency w: every group's own part converted at today's rate, its book and
// euro parts kept, so no amount is read in a currency it was not entered in.
void UVASatzWaehrungSetzen(TUVA& u, int32_t waehrungID);
// The six edited lines' groups, "Selbstbem1" to "Selbstbem6".
QString UVASatzGruppe(int zeile);
// The six edited lines of a period record: code, from, to (the amount is group UVASatzGruppe).
struct TUVASatzZeile {
    int32_t* kennz;
    TSSDate* von;
    TSSDate* bis;
};
std::array<TUVASatzZeile, 6> UVASatzZeilen(TBaseUVA& u);

// The recipient of a repayment: the company's first and second name lines, at most 37 characters.
QString UVARueckzahlungEmpfaenger();
// Why FinanzOnline would refuse the name of a repayment's recipient (element NAMEE: letters,
// digits, umlauts, ß, blank and . , - ( ) = ' * / ´ `, 1 to 37 of them); empty when it takes it.
QString UVARueckzahlungNameFehler(const QString& name);

// Keeps only the digits 0 to 9.
QString NurZiffern(const QString& text);
// Every character that is not a blank, a digit or a Latin letter becomes a blank.
QString NurBuchstabenUndZiffern(const QString& text);
// Half away from zero to whole cents.
Currency UVARundeCent(Currency betrag);
// base x rate / 100, rounded to whole cents half away from zero.
Currency UVASteuer(Currency basis, Currency prozent);
