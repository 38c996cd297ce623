#pragma once
#include <functional>
// Printing the trial balance (list 43) and the account sheet (list 17): their pipeline factories
// fill the lists of the print forms from the current computation, and two public functions run
// them by name, as the command line's actions do, on any medium of the print chain.

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <memory>
#include <vector>

class TDruckInfo;
class TKoreFibuMixedSaldoMgr;
class TKontoBlattBerechnung;
struct TStaticKontoData;
struct TKontoSaldoDaten;
class TDataPipeline;
class TPipelineMgr;
class TObjectListPipeline;
class TObjectPipeline;
class TSaldenlisteBerechnung;

namespace Bilanzlisten {

inline constexpr uint16_t kSaldenliste = 43;
inline constexpr uint16_t kKontoblatt = 17;
// The customer, vendor and asset-account trial balances print on the trial balance's pipeline,
// the customer, vendor and cash sheets and the mass-mailing sheet on the account sheet's.
inline bool IstSaldenliste(int id) { return id == kSaldenliste || id == 44 || id == 45 || id == 253; }
inline bool IstKontoblatt(int id) { return id == kKontoblatt || id == 46 || id == 47 || id == 87 || id == 120; }

// The cost-accounting detail of the trial balance's lines, for the forms' "KoreSumme" below a line
// and its "AnzahlKorezeilen": made when a form first reads it, for a profit-and-loss account only,
// over the trial balance's from date to the end of its to date's month, grouped by the accounts',
// cost centres' and cost objects' public-sector numbers. The details of the last two accounts are
// kept; a detail also serves the other accounts it holds.
class TSaldenlisteKore {
public:
    TSaldenlisteKore(const QDate& von, const QDate& bis);
    ~TSaldenlisteKore();
    TSaldenlisteKore(const TSaldenlisteKore&) = delete;
    TSaldenlisteKore& operator=(const TSaldenlisteKore&) = delete;

    // NeedNewKoreList: the detail of the line's account, made when neither kept one holds it;
    // none for a line of another kind or without account.
    const TKoreFibuMixedSaldoMgr* NeedNewKoreList(const TKontoSaldoDaten& z);
    // The detail's period list as the forms read it (KoreFibuSaldo::Felder); none as above.
    const std::vector<QVariantList>* Zeilen(const TKontoSaldoDaten& z);
    // The entries of the period list of the kept detail that holds the line's account (the
    // newest first), after NeedNewKoreList; 0 when none does.
    int AnzahlKorezeilen(const TKontoSaldoDaten& z);
    // Whether a kept detail holds the account; how many details were made.
    bool Haelt(int32_t kontoID) const;
    int Berechnungen() const { return fBerechnungen; }

private:
    struct TDetail;
    const TDetail* gehalten(int32_t kontoID) const;
    QDate fVon, fBis;
    std::unique_ptr<TDetail> fNeu, fAlt;
    int fBerechnungen = 0;
};

// The account sheet form's list of movements: the lines of the accounts in that order. The form
// sums the opening, carry-forward and movement lines per account itself, so the closing and total
// lines of the computation stay out of its list. Answers the account of the row the list stands
// on (0 past its end).
std::function<int32_t()> KontoblattZeilenSetzen(TObjectPipeline& p, TKontoBlattBerechnung& b, const std::vector<int32_t>& konten);
// A form with a master over the accounts: "Basis" lists the customers, vendors or G/L accounts of
// the accounts (by the sheet's kind) and the list below it the lines of the one it stands on.
// Answers the account row the master stands on (0 past its end).
std::function<int32_t()> KontoblattBasisSetzen(TObjectPipeline& basis, TObjectPipeline& zeilen, TKontoBlattBerechnung& b,
                                               const std::vector<int32_t>& konten);
// The list of lines of the one account that konto answers (the one its master stands on), made
// again when it answers another.
void KontoblattZeilenDesKontos(TObjectPipeline& p, TKontoBlattBerechnung& b, std::function<int32_t()> konto);
// The form's archive pipelines of the account konto answers (the one "Basis" or the list stands
// on): "ArchivBelege", the archived documents of the account's lines (with an active archive and
// the documents chosen for the print), and below it "ArchivBelegSeiten", the pages of the current
// document with their pictures.
void KontoblattArchivSetzen(TPipelineMgr& m, TKontoBlattBerechnung& b, std::function<int32_t()> konto);
// The form's single record "KontoBlattDruckInfo": the run's options as the computation holds them
// while it prints (the archive's print options among them, for the form to decide on) and
// "AktuelleAnzahlBelege", the archive documents of the account the sheet stands on (konto).
void KontoblattDruckInfoSetzen(TPipelineMgr& m, TKontoBlattBerechnung& b, std::function<int32_t()> konto);
// The form's detail pipelines of a line: "KoreBewegung", the cost movements, and "OPBewegung", the
// open-item movements of the movement that the current row of zeilen answers (its
// "KontoBewegung.ID"), read again when that movement changes; a line without movement has none.
void KontoblattBeziehungenSetzen(TPipelineMgr& m, const TDataPipeline& zeilen);

// The account sheet's before-print routine, offered to the forms by this name and set by the
// sheet's factory: the report's first group (the account) starts a new page exactly when the
// computation asks for a page per account. The letters of list 120 keep a page per letter.
inline constexpr const char* kKontoblattVorDruck = "TStaticKontoData.OnBeforePrint";

// Computes and prints on the job's medium; true when the output was produced. Raises
// EValidationViolation with the reason when the options or the medium fail.
bool SaldenlisteDrucken(TSaldenlisteBerechnung& b, TDruckInfo& di);
bool KontoblattDrucken(TKontoBlattBerechnung& b, TDruckInfo& di);

// The range of the public function: both numbers must name accounts of one kind, whose sheet
// is printed (StaticData.KontoArt); an unknown number, one over 12 characters or two kinds raise
// EValidationViolation.
void KontoblattBereich(TStaticKontoData& s);

// The job of a public function's medium: "Vorschau", "PDF" (ziel: the file) or "Drucker" (ziel:
// the queue or an ipp:// address).
void DruckauftragSetzen(TDruckInfo& di, const QString& medium, const QString& ziel, const QString& dokument);

// A date parameter of a public function: a date, or text "dd.MM.yyyy".
QDate DatumAus(const QVariant& v);

// The factories and the public functions "SaldenlisteDrucken" (von, bis, medium, ziel[, von-,
// bis-Konto]), "KontoblattDrucken" (von-, bis-Konto, von, bis, medium, ziel) and the cost tables'
// "KoreTabellenExportieren" (von, bis[, ordner]: the export folder). Once per process.
void Installieren();
void Entfernen();

} // namespace Bilanzlisten
