#pragma once
// The proposal editor of a payment or collection run: the run's name, due-by date, house bank,
// payment kind and items per line; on the left the run's lines, on the right first the filter
// of the mode and, once applied, the candidate open items that the user moves into the run.

#include "app/payments/ZVKandidaten.h"

#include "app/payments/ZVBelegFreigabe.h"
#include "app/payments/ZVZeilen.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QSet>
#include <QtCore/qnamespace.h>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class TbetragRec;
class TKonto;
class TKontoselector;
class TMkSpeedEdit;
class TOPHeader;
class TZahlungsverkehr;
class TZahlungsZeileDetail;

class TUVA;
class TListenSpalten;
class TfmZahlungsverkehrD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungsverkehrD(QWidget* owner = nullptr);
    ~TfmZahlungsverkehrD() override;

    // zMode: 0 payment, 1 collection, 2 dunning; laufID 0: a new run.
    void Oeffnen(TZVModus modus, int32_t laufID);
    int32_t LaufID() const;
    TZahlungsverkehr& Lauf() { return *fLauf; }

    void FormShow() override;
    // After the editor was closed: the proposal cleaned up and the totals recomputed.
    void Schliessen();
    void DoOk() override;
    void DoCancel() override;

    // Writes the run (a new one gets its number of the proposal); refuses a run without house bank.
    void SpeichereZV();
    void GlobalRefresh();
    void FilterAnwenden();
    // "Aktualisieren" (F5): the candidates built anew while they are shown, both panes read again
    // on the rows they stood on.
    void RefreshData();
    // The filter page of the mode again, the candidates gone; refresh: both panes read anew.
    void ResetFilterAnsicht(bool refresh = false);
    void SetAenderbar(bool b);
    // The candidates marked (or the current one) into the run; neueZeile: one line per item.
    void AddMarkierteOP(bool neueZeile);
    // One candidate; sign 1 only items not below 0, -1 only credits, 0 any. The detail's id or 0.
    int32_t AddOP(int32_t opID, bool neueZeile, int vorzeichen);
    // The selected line with its details.
    void ZeileLoeschen();
    void SummenAnzeigen();
    // Warns when the house bank lacks the IBAN, BIC or creditor id its SEPA kind needs.
    void CheckSEPAHausbank();
    // "neu Aufteilen": every line group split again by the run's items per line.
    void AlleZeilenNeuAufteilen();
    // "<<": every due candidate into the proposal after the due-date dialog. "<<<" (batch): one
    // new proposal per chosen weekday of the coming days, each with the items due by its day.
    void AutomatischHinzufuegen(bool batch = false);
    // "Ändern": the detail dialog of the selected line; a line it left without items goes.
    void ZeileAendern();
    // The amount dialog for the item opID: a new detail (detailID 0) or the amounts of that
    // detail changed. Answers the line the item went into (0: nothing done).
    int32_t OpenZahlungsDialog(QWidget* owner, int32_t opID, int32_t detailID);
    // "&Teilbetrag auswählen": the selected candidate with the amounts of the amount dialog.
    void TeilbetragZahlen();
    // "OP &bearbeiten...": the selected candidate's open item in its editor; its rows anew after OK.
    void OPBearbeiten();
    // "ZV-&Info": the execution data of the selected line, for a Swiss house bank or an Austrian
    // one's foreign transfers; false when the run offers none.
    bool ZVInfoMoeglich();
    void ZVInfo();
    // The proposals of the selected line (alle: of the whole run) to inactive or back.
    void VorschlaegeInaktiv(bool alle, bool inaktiv);
    // "Konto Suchen:": the candidate list on the first row of the account, or of its matchcode
    // when the list is not in account order; the field emptied, the list focused.
    void KontoGesucht(TKonto& konto);
    // Leaving "&Fällig per:": empty is today, a past date only in dunning or with the program
    // ini's "ZVDatumKleinerHeute"; a new date renews the candidates that depend on it.
    void DatumVerlassen();
    // A house bank chosen: refused (the old one shown again) when the run has lines and the new
    // bank is of another nation; a stored run is saved with it, a new one takes its kinds anew.
    void HausbankVerlassen();
    // The program ini's permission of a due date before today.
    bool ZVDatumKleinerHeute = false;
    // Type-ahead in the candidates' matchcode order: the characters typed since the timer last
    // ran out select the first row whose matchcode starts with them.
    QString searchMatch;
    int JumpBack = -1;
    QTimer* tiSearch;

    bool eventFilter(QObject* o, QEvent* e) override;

    // Contractor liability: prozentsatz (20, 5 or 25) of the detail's invoice rebooked from the
    // subcontractor to the company's social-insurance vendor, both new items added to the run
    // and marked as split from the detail (one transaction).
    void GKKUmbuchungErstellen(TZahlungsZeileDetail& zvzd, bool userEdit, Currency prozentsatz);
    // Removes the details split from zvzd and their rebooking; with userEdit the change is noted
    // on zvzd. Raises when the rebooking was processed.
    void GKKUmbuchungRueckgaengig(TZahlungsZeileDetail& zvzd, bool userEdit);
    // "HFU": the run's subcontractors checked, the choice of the selection form saved.
    void nbHFUClick();
    // "Alle DLZ-AGH Zahlungen löschen".
    void AlleHFUZahlungenLoeschen();
    // Set while a contractor-liability payment is added: the run keeps its contractor-list time.
    bool addHFUZahlung = false;
    QPushButton* nbHFU;
    // "UVA": a payment line to the tax office for the VAT return chosen in "UVA-Übersicht".
    void nbUVAClick();
    // The payable amount of the return as a new line (one transaction for item and movement);
    // a line that cannot be added leaves no proposal movement behind.
    void UVAZahlungErstellen(TUVA& uva);
    QPushButton* nbUVA;
    QAction* miAlleHFUZahlungenlschen;
    // "AZ" and "Ako&ntozahlung durchführen": an on-account payment entered in "Neue
    // Zahlungsvorschlagszeile" added to the run with its own proposal as the payment.
    void NeuerOP();
    QPushButton* sbAddNeuerOP;
    QAction* miNeuerOP;
    // "&Automatisch berechnen" of the candidate list: the automatic addition without the batch.
    QAction* miAutomatischeZahlung;
    // After proposals were switched: a run that is booked now is read through the index of all
    // runs, and the opening list shows all runs on it; else both panes are refreshed.
    void ZVNachStatusaenderungLaden();

    // The items the last automatic addition left out for want of the archive's release; their
    // candidate rows say so by their icon until the candidates are built anew.
    QSet<int32_t> FErrorliste;
    // The icon of a candidate's first column (-1: none): 10 without bank connection outside
    // dunning; with the archive active the state of the item's document: 0 present, 4 released,
    // 2 left out unreleased by the last automatic addition, 6 not released, each one higher when
    // the user may not see it, 9 a payment item without document that needs a release.
    int KandidatenBild(TOPHeader& op, const QString& bankKennzeichen);
    // "im Belegarchiv anzeigen..." (Alt+B) and a click on the icon: the selected candidate's
    // document; shown while the archive is active, offered when the user may see the document.
    void KandidatenBelegAnzeigen();
    void BelegarchivBefehlSetzen();
    QAction* miBelegarchiv;
    // The icon's index on a candidate row's first column.
    static constexpr int BildRolle = Qt::UserRole + 2;

    TZVModus zMode = zvZahlung;
    QLineEdit *edBezeichnung, *edDatum, *edAnzOP;
    QComboBox *edHausbank, *edLiZahlart, *edKuZahlart;
    QTreeWidget *lvZahlOP, *lvJournalOP;
    // The two panes; the user's width of the left one is kept in the profile.
    QSplitter* spSplitter;
    QWidget* pnLeft;
    int fLinksBreite = 0;
    QStackedWidget* nbFilters;
    QWidget *pgZahlung, *pgEinzieher, *pgMahnung, *pgNichtAenderbar, *pgListe;
    QLabel *lbNichtAenderbar1, *lbNichtAenderbar2, *lbSumme, *lbSummeSkonto;
    QRadioButton *rbnurGleicheBLZ, *rbnurHausZahlung, *rbOhneHausZahlung, *rbAlleZahlung;
    QCheckBox *cbAuslandUeberw, *cbAuslandScheck, *cbInlandUeberw, *cbInlandScheck, *cbOhneZahlung, *cbMitUeberweisungssperre,
        *cbKeineOPinZukunftZahlung, *cbOptimiert;
    QLineEdit *edZAVonKonto, *edZABisKonto, *edTageInZukunftZahlung;
    QRadioButton *rbnurGleicheBLZEinz, *rbnurHausEinziehung, *rbOhneHausEinziehung, *rbAlleEinziehung;
    QCheckBox *cbAbbuchung, *cbEinzug, *cbKuOhne, *cbMitEinziehungssperre, *cbKeineOPinZukunftEinzieher, *cbOptimiertE;
    // Shown with "O&hne Zahlung": the kind an item without one gets in the run.
    QRadioButton *rbOhneAlsAbbucher, *rbOhneAlsEinzieher;
    QLineEdit *edEiVonKonto, *edEiBisKonto, *edTageInZukunftEinzieher;
    QCheckBox *cbNurZuMahnende, *cbEinzieherMahnen;
    QLineEdit *edMahnFilterDatum, *edRechnungVon, *edRechnungBis, *edVonKonto, *edBisKonto;
    // "nach Matchcode" of each page: the account range holds matchcodes instead of numbers.
    QCheckBox *cbZAnachMatchcode, *cbEInachMatchcode, *cbMAnachMatchcode;
    // "&Filter..." of each page edits the mode's stored value filter; the three "Filter
    // &verwenden" boxes mirror each other and are offered only while that filter exists.
    // The payment group of each page ("Zahlgrp:", "Zahlgruppe:"), its name beside it: only the
    // partners of that group are candidates; F4 browses the groups of the page's partners.
    TMkSpeedEdit *edZahlart2, *edZahlart3, *edZahlart;
    QLabel *lbZahlart2Name, *lbZahlart3Name, *lbZahlartName;
    // Leaving a group field: it shows the group's code and name, both empty for none; a run
    // without lines takes the house bank the group names.
    void ZahlgruppeVerlassen(TMkSpeedEdit* feld, QLabel* name, bool fuerKunde);
    QPushButton *nbFilter, *nbFilterE, *nbFilterM;
    QCheckBox *cbUseFilter, *cbUseFilterE, *cbUseFilterM;
    bool AntirekursUseFiler = false;
    // Set while the editor starts its new run again itself: the candidates and their pane stay.
    int FilterNeuLock = 0;
    QLabel* lbFiltereinstellung;
    void FilterBearbeiten();
    void FilterPruefen();
    QRadioButton *rbTmpSortKtonr, *rbTmpSortMatchcode, *rbTmpSortDatum;
    QCheckBox* cbImmerSkonto;
    TMkSpeedEdit* edKontoSuche;
    // The line list's order, kept in the run: account number, matchcode, nation - postcode - town.
    QRadioButton *rbSortKtonr, *rbSortMatchcode, *rbSortPlzOrt;
    // A line order chosen: the run and its lines are stored again, so the lines take its sort key.
    void ZeilenSortierungGewaehlt(TSortiertNach nach);
    // "Datumssortierung" of the payment and the dunning page: the date the candidates' date order uses.
    QButtonGroup *rgSort_ZV, *rgSort_MA;
    QPushButton *nbFilterAnwenden, *nbZVDruck, *nbCancel, *sbAddOne, *sbAddOneNew, *sbAddAll, *sbAddAllBatch, *sbRemOne, *nbNeuAufteilen;
    // "Ku": items of the other partner kind; in payment mode its popup adds the customers with a
    // negative balance to the candidates, to be paid back.
    QPushButton* sbAddOther;
    QMenu* pmKu;
    QAction *miAlleKundenmitNegativemSaldo, *miEinzelneGutschriftauswaehlen;
    // "Export in &Tabelle" of the line list (Ctrl+T) and of the candidates.
    QAction *miExportZeilen, *miExportKandidaten;
    // "Spalteneditor..." (F4) of the line list and of the candidates.
    QAction *miSpaltenZeilen, *miSpaltenKandidaten;
    QAction* miAktualisieren;
    TListenSpalten* SpaltenZeilen() const { return fSpaltenZeilen; }
    TListenSpalten* SpaltenKandidaten() const { return fSpaltenKandidaten; }
    QAction *miAendern, *miTeilbetragZahlen, *miOPBearbeiten, *miZeileAufInaktiv, *miZeileAufVorschlag, *miAlleInaktivenAufVorschlag, *miZVInfo;

protected:
    // The lists' layouts are kept per editor (payment, collection, dunning): they are registered
    // once the mode has named the form.
    bool AddCustomizedListViewInCreate() override { return false; }
    void AddCustomizedListView() override;

private:
    TListenSpalten* fSpaltenZeilen = nullptr;     // owned by the form's list of customised lists
    TListenSpalten* fSpaltenKandidaten = nullptr;
    // The line list's first caption for its order, kept under a caption the user gave it.
    void zeilenTitelSetzen(TSortiertNach nach);
    void laufAnzeigen();
    // A new run of the mode in memory: the proposal's house bank, today, the mode's kind and the
    // next proposal number.
    void neuenLaufAnlegen();
    // A new run takes the items per line its house bank sets for its kind.
    void anzahlOPVonHausbank();
    // The current proposal saved and cleaned up, a new one started on the date (as if typed in)
    // with its candidate list built.
    void neuerVorschlag(TDateTime datum);
    // Removes the proposal's empty lines and runs and recomputes the totals of its runs.
    static void vorschlagAbschliessen(int32_t findIt);
    void laufUebernehmen();
    TSortiertNach zeilenSortierung() const;
    void zahlartenFuellen();
    // The house banks the run may take: all, or those of its nation once it has lines.
    void hausbankenFuellen();
    void zeilenFuellen();
    void kandidatenFuellen();
    // The candidate rows of every account under the pane's filter, with the offset customers
    // where they count.
    void kandidatenBerechnen();
    // The address hint of a candidate's account.
    static QString adressHinweis(TKonto& konto);
    TZVKandidatenFilter filterAusMaske() const;
    bool istAenderbar() const;
    void sbAddOtherClick();
    void AlleKundenMitNegativemSaldo();
    // "OP-Auswahl" of the other partner kind; the chosen items are added, credits first.
    void KundenOPAuswaehlen();
    // Neither the run nor the line is issued; in dunning also a letter past the customer's last level.
    bool zeileLoeschbar(TZahlungsverkehrZeile& z) const;
    // A letter of level stufe lies past the last level of the customer's dunning kind.
    static bool ueberLetzterStufe(int32_t stufe, const TKonto& konto);
    void zahlartGewechselt();
    // The item's proposal movements removed again (the item stays).
    static void BewegungenEntfernen(int32_t opID, const std::vector<int32_t>& bewegungen);
    // The item as a new line (or extending its partner's) paid by its proposal movement
    // zahlBewegungID, after davor; on any failure or when no line took it the movements are
    // removed again. An empty result when nothing was added.
    ZVLauf::TZVZeileErgebnis ZeileMitBewegung(int32_t opID, const TbetragRec& betrag, ZVLauf::TZVZeilenArt art, int32_t zahlBewegungID,
                                              const std::vector<int32_t>& bewegungen, const std::function<void()>& davor);
    // Both panes refreshed, the line list on the line, the totals shown, the candidates focused.
    void ZeileZeigen(int32_t zeileID);

    // The item into the run with these amounts (replacing the amounts of aendernDetailID), with
    // the special deduction on the G/L account sonderKontoID when one is given.
    ZVLauf::TZVZeileErgebnis zeileMitBetraegen(TOPHeader& op, const TbetragRec* betrag, const TbetragRec* skonto, TFaelligkeitsart fa,
                                               bool neueZeile, int32_t aendernDetailID, const TbetragRec* sonder = nullptr,
                                               int32_t sonderKontoID = 0);
    // The user's view settings of the mode's editor: sort, discount, block and future-item boxes.
    void profilLaden();
    void profilSpeichern() const;
    QString profilName() const;
    // The run's header rows that a dunning proposal does without.
    void kopfZeilenZeigen();
    // A typed key of the candidate list in matchcode order; true when it was taken.
    bool matchcodeTaste(const QString& text);

    QFormLayout* fKopf = nullptr;
    QHBoxLayout* fAnzZeile = nullptr;
    std::unique_ptr<TZahlungsverkehr> fLauf;
    // The archive's payment release of the candidates.
    ZVLauf::TFreigabeliste fFreigabe;
    std::unique_ptr<TZVKandidatenListe> fKandidaten;
    TKontoselector* fKontoSuche = nullptr;
    bool fNeu = true;
    bool fListeAktiv = false;
    // The mode has a stored value filter (FilterPruefen).
    bool fWertFilterDa = false;
    // The house bank the user chose for a new run: the next new runs of the editor take it.
    int32_t fReInitHausbank = 0;
    bool AntiRekurs = false;
    bool GoingDown = false;
    // The opening list shows all runs since this run was booked by a switch of its proposals.
    bool fIndexAlle = false;
};

namespace Zahlungsverkehr {
// Opens the editor of the run modally (0: a new run of the mode); the run's id afterwards (0
// when a new run was not kept).
int32_t EditorOeffnen(TZVModus modus, int32_t laufID);
// A list of the run windows: whole rows, no tree lines, the columns' captions.
QTreeWidget* Liste(QWidget* owner, const char* name, const QStringList& spalten);
// What the user types into the field is shown in upper case (account numbers and matchcodes).
void Grossschreiben(QLineEdit* feld);
// The side dialogs' "&OK" (default; F12) and "Abbrechen" (Esc) at the end of the row.
void OkAbbrechen(TFormBase* form, QHBoxLayout* zeile, QPushButton*& ok, QPushButton*& abbrechen, const std::function<void()>& beiOk,
                 const std::function<void()>& beiAbbrechen);
} // namespace Zahlungsverkehr
