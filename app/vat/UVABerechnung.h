#pragma once
// The computation of the advance VAT return of one own tax office and period: the VAT-coded
// account movements are read once in index order and aggregated per tax account, VAT detail and
// rate; the tax is computed from the bases and rounded once per group; the totals and every
// form field follow from those items. Also the rebooking of the tax to the payment-liability
// account, written together with the mark of the period in one transaction.

#include "app/vat/UVAData.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/UVAVerpDaten.h"

#include "datamodel/records/DMandantKlBewegung.h"

#include <array>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TBaseBelegart;
class TBaseBuchungsjahr;
class TBaseHausfinanzamt;
class TUVAXmlSchreiber;

class TUVABerechnung {
public:
    TUVABerechnung();
    ~TUVABerechnung();
    TUVABerechnung(const TUVABerechnung&) = delete;
    TUVABerechnung& operator=(const TUVABerechnung&) = delete;

    TUVAData& UVARecord() { return FUVAData; }

    // Computes the return for UVARecord's tax office, von and bis. Raises
    // EUVAVerarbeitenException for an unprocessed booking unless in trial print.
    void BerechneUVA();
    // Computes the returns of the client's other own tax offices into AlleAnderenUVA.
    void AddAndereUva();

    // Asks before a return with bookings at rates its VAT details do not have is issued; a No
    // is the silent abort "Abbruch durch Enduser".
    void CheckFalscherProzentsatz();

    using Liste = std::vector<std::unique_ptr<TUmbuchungsDaten>>;
    // By sign view and tax kind; the three views of one kind are parallel.
    Liste& UmbuchungList(TUmbListArt ula, TMwstart art) { return FListen[ula][art]; }

    // The reconciliation entries of the last computation, sorted after its scan (owned).
    std::vector<std::unique_ptr<TUVAVerpDaten>> UVAVerpDaten;
    // The entry of a movement counted under a VAT detail (its own, or the one the reverse-charge
    // correction moved it to): tax office, tax kind, period (0 without month sums), VAT account,
    // that detail and rate; none before the first such movement.
    TUVAVerpDaten* FindUVAVerpDaten(TBaseKontoBewegung& kb, int32_t detailID);
    // The amounts as the computation counts them; `vorzeichen` is the sign it gave them.
    static void AddDetail(TUVAVerpDaten& e, TBaseKontoBewegung& kb, Currency netto, Currency mwst, int vorzeichen = 1);
    // While a form field is computed its contributing details are registered as pending (rate -1:
    // every entry of the detail) and confirmed under the field's name when the field is done.
    void RegistriereUVAKennzeichen(const QString& name, int32_t detailID, Currency prozent);
    void BestaetigeUVAKennzeichen(const QString& name);

    // Settings of the rebooking.
    int32_t Umb_Belegart = 0;
    QString Umb_Belegnummer;
    bool Umb_MitDruck = false;
    bool Umb_DruckAufBilschirm = false;

    // Warns about a missing chamber-levy account and asks before manual rebookings of the last
    // day on the payment-liability account are removed; a refusal is the silent abort.
    void CheckUmbuchung();
    // Removes manual rebookings and writes the rebooking entries, in one transaction; their
    // headers are stored into the VAT-return record of the tax office and month bis.
    bool SteuerUmbuchen();
    // With Umb_MitDruck, the journal of the last rebooking's vouchers; called once its
    // transaction is committed, so that a print cannot hold or undo the books.
    void DruckeUmbuchungsjournal();
    // Issues the return: marks the periods printed, removes the automatic rebookings of an
    // earlier issue and rebooks the tax, all in one transaction (nothing of it stays on failure).
    void UVAAbschliessen();
    // The pieces of an issue, each inside the caller's transaction: the month's record (made
    // when missing and asked for), its mark as printed (with the return's totals in month bis),
    // and the automatic rebooking entries an earlier issue left on it.
    std::unique_ptr<TUVA> UVAPeriode(int32_t periode, bool anlegen) { return uvaRecord(periode, anlegen); }
    void PeriodeGedrucktMarkieren(TUVA& u, TDateTime jetzt);
    static bool HatAutomatischeUmbuchungen(const TUVA& u);
    static void AutomatischeUmbuchungenLoeschen(TUVA& u);

    // The FinanzOnline files of the computed return: the U30 declaration and the list of its
    // figures in the client's folder "FBFON/" of the export folder (none in reconciliation mode).
    bool ErstelleExportFiles();
    QByteArray ErstelleU30XML(TDateTime jetzt);
    QByteArray ErstelleKennzahlenCSV();
    // The offsetting instructions of the self-assessed duties (SB): needed tells whether the file
    // is to be sent, meldungen collects the codes FinanzOnline does not take.
    QByteArray ErstelleSBXML(TDateTime jetzt, bool& noetig, QString& meldungen);
    QByteArray ErstelleSBCSV();
    QString UVASBXMLFileName;
    TXMLPruefErgebnis SBPruefung;
    // The repayment request (RZ) and the credit transfer (UEB) when the return asks for them.
    QByteArray ErstelleRZXML(TDateTime jetzt);
    QByteArray ErstelleUEBXML(TDateTime jetzt);
    // The number of tax office and tax number, and the identification of the sender.
    std::pair<QString, QString> FinanzOnlineNummern();
    QString U30SchemaName() const;
    // The German return: the ELSTER user data for manual upload in the client's folder, then,
    // when the folder holds the certificate "CERT.pfx", the message built and sent by the transfer
    // kit (true when sent; false without certificate or when the password is not given).
    bool ErstelleExportFilesDE();
    QByteArray ErstelleElsterManuell();
    // The data part the transfer kit builds its signed message around (no declaration).
    QByteArray ErstelleElsterDatenteil();
    // The codes of the German form with their values as the ELSTER file writes them (Kz09 and
    // Kz83 always, every other code only when not zero), in the order of their numbers.
    std::vector<std::pair<QString, QString>> ElsterKennzahlen();

    // The return was taken over from an income-surplus calculation.
    bool EAUebernahme = false;
    // The path of the U30 file last written and its schema check.
    QString UVAXMLFileName;
    TXMLPruefErgebnis UVAXMLPruefung;
    QString UVARZXMLFileName, UVAUMBXMLFileName;
    TXMLPruefErgebnis RZPruefung, UEBPruefung;

    // Whether movement m on the payment-liability account belongs to a manual rebooking.
    static bool IstHaendischeUmbuchung(TBaseKontoBewegung& m);
    // The open item of the payment-liability account for one rebooking movement p.
    void ZahllastOPBuchen(TBaseKontoBewegung& p, bool soll);

    // The chamber levy by bands on a base; the levy already self-assessed in the year.
    Currency BerechneKUNeu(Currency basis, bool mitInfo);
    Currency BerechneKUBisherBezahlt();

    // Whether the down-payment movement kb is still open in its VAT period: paid in its own
    // voucher and no invoice of the open item reported in that period or before.
    bool istAkontoOffen(TBaseKontoBewegung& kb);

    // The scan's step for one movement (IstUVAKontoBewegung); whether a reconciliation entry came of it.
    bool ZaehltBewegung(TBaseKontoBewegung& kb);

    // A consolidation client: the months of the fiscal year a member has corrected since it
    // printed them are marked corrected and not printed on the client's return records.
    static void UpdateKonsolidierungBerichtigteUVA(TBaseBuchungsjahr* jahr, TBaseHausfinanzamt* hf);
    // A consolidation client: the figures list one month of every member client wrote when it
    // printed its return, added to the lists.
    void LeseKonsolidierteUVA(int32_t periode);

private:
    // What the German return's files say of the client, its office and its period.
    struct TElsterAngaben {
        int jahr = 0;
        QString bufa, stnr, zeitraum, anmeldename, firma, strasse, plz, ort, telefon, email, land;
        bool deutsch = false;
    };
    TElsterAngaben ElsterAngaben();
    void ElsterAnmeldungSchreiben(TUVAXmlSchreiber& x, const TElsterAngaben& a, bool datenteil);
    void verarbeiteKontoBewegung(TBaseKontoBewegung& kb);
    void repariereMwstBereich(TBaseKontoBewegung& kb);
    // The record class of the movement, copied from the bare row at most once and only when asked.
    using TVolleBewegung = std::function<TKontoBewegung&()>;
    // Net and tax of a movement in the return's currency (all three parts), signed by the rule:
    // for the rebooking lists by the movement's own rate, for the reconciliation entries by the
    // rate of its document month's last day (the two differ only in the transaction part).
    struct TBetragsteile {
        Currency netto[3], mwst[3], nettoVerp[3], mwstVerp[3];
    };
    TBetragsteile betragsteile(TBaseKontoBewegung& kb, const TVolleBewegung& voll, int vorzeichen);
    void addAkonto(TBaseKontoBewegung& kb, const TBetragsteile& teile, int vorzeichen);
    void addUmbuchung(TBaseKontoBewegung& kb, TUVADetail& detail, TMwstart art, const Currency (&netto)[3],
                      const Currency (&mwst)[3]);
    using TVerpSchluessel = std::tuple<int32_t, int, int32_t, int32_t, int32_t, int64_t>;
    TVerpSchluessel verpSchluessel(TBaseKontoBewegung& kb, int32_t detailID) const;
    void verpDatenAddieren(TBaseKontoBewegung& kb, const TUVADetail& det, const Currency (&netto)[3], const Currency (&mwst)[3],
                           int vorzeichen);
    void UVAVerpDatenSortieren();
    void UVAVerpDatenLeeren();
    TUVADetail* detail(int32_t id);
    TUVADetail* berichtigungsDetail();
    void berechneMwst();
    void gruppenRundung();
    void berechneSummen();
    void berechneKammerumlage();
    bool istBerechneteVorsteuer(const TUVADetail& d) const;
    QString gruppenSchluessel(const TUmbuchungsDaten& item) const;
    std::vector<int32_t> haendischeUmbuchungen();
    // The return record of a month of the tax office, made when missing and asked for.
    std::unique_ptr<TUVA> uvaRecord(int32_t periode, bool anlegen);

    TUVAData FUVAData;
    std::array<std::array<Liste, 3>, 3> FListen;
    std::vector<std::unique_ptr<TUVADetail>> FDetails;
    std::unique_ptr<TUVADetail> FBerichtigungsDetail;
    // The vouchers of the scan: one record object, whether each is a rebooking, and those not processed.
    std::unique_ptr<TBaseJournalHeader> FKopf;
    std::unordered_map<int32_t, bool> FKopfUmbuchung;
    std::unordered_set<int32_t> FUnverarbeitet;
    // The client's first VAT area, read once per scan (0: not read yet, -1: the client has none).
    int32_t FErsterMwstBereich = 0;
    std::map<TVerpSchluessel, TUVAVerpDaten*> FVerpSuche;
    // The entries by VAT detail, and those with a registration not yet confirmed.
    std::unordered_map<int32_t, std::vector<TUVAVerpDaten*>> FVerpNachDetail;
    std::vector<TUVAVerpDaten*> FVerpOffen;
    std::unordered_map<int32_t, QString> FVerpKontonummern;
    int32_t FVerpNaechsteUID = 1;
    // The processing moment of the last rebooking (none before one).
    TDateTime FUmbuchungsMoment;
    bool FUmgebucht = false;
    bool FBerichtigungsDetailGesucht = false;
    bool FOSSAmt = false;
    bool FGanzeEinheiten = false;
};

// Whether a single account movement counts in a VAT return of its tax office: the scan's step of
// a trial computation of its period, run on that movement alone.
bool IstUVAKontoBewegung(TBaseKontoBewegung& kb);

// The namespace of the ELSTER VAT return of a year.
QString ElsterNamensraum(int jahr);

// The codes (Kennzahlen) of the German form an item of the return stands on: that of its base and
// that of its tax, 0 where the form has none; by tax kind, VAT line and rate, for the years of the
// return's first and last month.
struct TElsterKz {
    int netto = 0;
    int steuer = 0;
};
TElsterKz ElsterKzZu(TMwstart art, int code, Currency satz, int jahrVon, int jahrBis);

// Moves the payment-liability side of the current fiscal year's automatic tax rebookings of an
// own tax office to its output- and input-tax interim accounts; returns the movements moved.
int UVAZwischenkontenUmbuchen(int32_t hausfinanzamtID);

// Whether the client is a consolidation client (its consolidation table has a row).
bool IstKonsolidierungsmandant();
// Its member clients' codes, in the order of the consolidation table.
std::vector<int32_t> KonsolidierungsMandanten();
// The lines after the heading of a member's exchange file (in "FBFON/" + code); none when the
// file is missing.
std::optional<QStringList> KonsolidierungsDatei(int32_t code, const QString& name);
// An amount of an exchange file: a point and no grouping; anything else stops the read.
Currency KonsolidierungsBetrag(const QString& text, const QString& datei);
