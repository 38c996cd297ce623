#pragma once
// The cost booking of one general-ledger account movement: its header, the target lines edited
// cell by cell in place (every cell written at once), the open rest, the rebuild buttons, and the
// check of the whole split when it is confirmed or closed.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QRect;
class QPushButton;
class QTableWidget;
class QToolButton;
class TKontoBewegung;
class TKoreBewegung;
class TBuchenHlpKoreBewList;
class TZFlowZeileItem;

class TfmKoreJournalD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmKoreJournalD(QWidget* owner = nullptr);
    ~TfmKoreJournalD() override;

    // Columns of the line list, in the order a row is edited.
    enum Spalte { spDatum, spProfitcenter, spKostenstelle, spUmlage, spZ1, spZ2, spZ3, spKostentraeger, spKostenart, spTyp, spBetrag,
                  spProzent, spMenge, spEinheit, spAnzahl };
    // How a cell editor was left.
    enum Ende { enBestaetigt = 1, enAbbruch = 2, enBeendet = 3, enZurueck = 6, enWeiter = 7, enHoch = 8, enRunter = 9 };

    // Loads the split of the account movement (change mode).
    void LadenKontoBewegung(int32_t kontoBewegungID);
    // Loads the journal entry of a cost movement (change mode); with an account movement its split.
    void LadenKoreBewegung(int32_t koreBewegungID);
    // A new calculatory cost booking: an empty entry of the cost journal in the current fiscal
    // year, its date prefilled with the month of the latest cost booking.
    void NeuKalkulatorisch();
    // After the posting interface showed the form hidden before (also after an error): no new
    // entry of its own any more, loaded empty in new mode.
    void NachFernlauf();
    // The date a new entry starts from: the month and year of the latest cost booking's entry
    // (the current fiscal year's first day without one), the day left to type ("__.mm.yyyy").
    static QString DatumVorgabe();

    // The check of the whole entry; raises the first failing message.
    void DatenPruefen();
    void DoOk() override;
    // OK's check and save run once before a written split is shown: an error stays unshown while
    // the form is hidden, and nothing counts as confirmed.
    void VorabSpeichern();
    void DoCancel() override;
    void FormCloseQuery(bool& canClose) override;

    // The open rest in displayed sign, and the total.
    Currency NochOffen() const;
    Currency Gesamt() const { return fGesamt; }
    int KoreVorzeichen() const { return fKoreVorzeichen; }
    // The ids of the target lines in key order.
    const std::vector<int32_t>& Zeilen() const { return fZeilen; }

    // Cell editing (the list's commands call these; tests reach them through the keys).
    void ZelleOeffnen(int zeile, int spalte);
    void NeueZeile();
    void ZeileLoeschen();
    void RestAufteilen();
    // "&Zeile aufteilen ...": the selected row over months.
    void ZeileAufteilen();
    // A double-click at pos of the list: the cell under it, the last column as the one before.
    void ZelleBei(const QPoint& pos);
    // "Export in &Tabelle": the list's shown columns and rows into a workbook of the export
    // folder, which is then opened.
    void ExportInTabelle();
    // "Löschen" (Ctrl+Del) of a free booking: the whole entry, asked as the cost journal asks.
    void EintragLoeschen();
    // The detail forms' first, previous, next and last (-2, -1, 1, 2): the neighbouring cost
    // booking in the order of the cost movements, the entry shown saved first as on closing.
    // Not while a booking waits on the form; false when there is nothing to step to.
    bool Blaettern(int richtung);
    QToolButton* sbPrev;
    QToolButton* sbNext;
    QAction *miFirst, *miPrev, *miNext, *miLast;

    // 1 written, 2 the user deleted the cost booking and asked to cancel the G/L booking.
    uint8_t RemoteStatus = 0;
    // Set by a remote caller: shown only when the written split is incomplete.
    bool fBeiAllesOKNichtOeffnen = false;
    // Cost movements of the line being corrected; enables "laut korrgierter KB".
    TBuchenHlpKoreBewList* FKoreKorrListe = nullptr;
    // The workflow document line being booked: its cost lines are the split the form posts
    // (also for "&Zurücksetzen laut Stamm"); whether its document lets the cost type come from
    // the account's distribution.
    const TZFlowZeileItem* FZFlowBuchungZeile = nullptr;
    bool FZFlowKoartAusSachkonto = false;
    // Opened from the cost-accounting journal: closing a complete split without OK is no failure.
    bool fVonBrowse = false;
    // Confirmed with OK; the form started on a new entry.
    bool Bestaetigt() const { return okClicked; }
    bool NeuerBeleg() const { return fNewJournal; }

    QLineEdit* edBelegnummer;
    QLineEdit* edJournalDatum;
    QLineEdit* edGesamtBetrag;
    QLabel* lbsollbuchung;
    QLineEdit* edNochOffen;
    QLineEdit* edNochOffenProz;
    QLineEdit* edKoreBuchungstext;
    // "&Umbuchen": a free booking re-allocates from the source movement of the panel "Umbuchen von:".
    QCheckBox* cbUmbuchen;
    QGroupBox* pnVon;
    QLineEdit* edVonKostenstelle;
    QLineEdit* edVonKostenart;
    QLineEdit* edVonKostentraeger;
    QLineEdit* edVonKoartTyp;
    QLineEdit* edVonMenge;
    QLineEdit* edVonProfitcenter;
    // The saved source movement, 0 while there is none.
    int32_t VonBewegungID() const { return fVonID; }
    // The source's currency (number and name) and the form's rate, read only.
    QLineEdit* edWEH;
    QLineEdit* edWEHBez;
    QLineEdit* edKurs;
    double Kurs() const { return fKurs; }
    // The entry's document in the archive (shown while the archive is active): its id, the
    // field's choice from the archive and "..." that shows it.
    QLineEdit* edtExtBelegnummer;
    QAction* acBelegAuswahl;
    QPushButton* btShowBeleg;
    QTableWidget* lvZeilen;
    // The row menu "&Ändern", "Neu", "&Löschen", "Export in &Tabelle", "&Zeile aufteilen ...".
    QMenu* pmZeile;
    QAction* miExportInTabelle;
    QAction* miDelete = nullptr;
    QLineEdit* edZelle;
    // The selected row's codes with their descriptions, read only.
    QLineEdit* edDetailKst;
    QLineEdit* edDetailKtr;
    QLineEdit* edDetailKoart;
    QLineEdit* edDetailPrf;
    QLineEdit* edDetailUmlageKst;
    QLineEdit* edDetailZusatzfeld[3];
    // The selected row's additional fields, each part shown only when the client configures it;
    // written back to the row when another row is shown and before the entry is checked.
    QGroupBox* pnZusatzfelder;
    QLineEdit* edDatum_1;
    QLineEdit* edDatum_2;
    QLineEdit* edText_1;
    QLineEdit* edText_3;
    QLineEdit* edkoreZusatzfeld4;
    QLineEdit* edkoreZusatzfeld4Bez;
    QLineEdit* edMassnahmenID;
    QPushButton* nbReset;
    QPushButton* nbRestAufteilen;
    QPushButton* nbAufteilungVonKB;
    QPushButton* nbLautKorrBuchung;
    // "&Merkmale...": the user-defined attributes of the selected row, shown when the client
    // describes attributes for cost movements.
    QPushButton* nbMerkmale;
    QPushButton* nbOk;
    QPushButton* nbCancel;

    void FormShow() override;
    void FormClose(TCloseAction& action) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool FormShortCut(QKeyEvent* key) override;

private:
    void laden();
    void zeilenLesen();
    void summenZeigen();
    Currency zeilenSumme() const;
    bool zelleVerfuegbar(int spalte) const;
    int naechsteZelle(int spalte, int schritt) const;
    void zelleSchliessen(int ende);
    void zelleSchreiben(TKoreBewegung& k, int spalte, const QString& text);
    // The code cells: whether a text names a record, and the code chosen from the table's browse
    // at bei (empty when cancelled).
    static bool codeSpalte(int spalte);
    static bool codeBekannt(int spalte, const QString& text);
    static QString codeWaehlen(int spalte, const QRect& bei);
    // "Z&4:" from the browse of additional field 4.
    void z4Waehlen();
    void z4Bezeichnung();
    bool fZ4Auswahl = false;
    void betragSetzen(TKoreBewegung& k, Currency angezeigt);
    void restRegel(TKoreBewegung& k, Currency restVorher);
    void restDazu(int32_t id);
    void weiterNachZeile(int zeile);
    void zurListe();
    void allesLoeschen();
    void zuruecksetzen();
    void blaetternZeigen();
    // The header edits of a free booking written to its entry (number, date, text), checked first.
    void kopfSchreiben();
    void archivZeigen();
    void belegAuswaehlen();
    void belegAnzeigen();
    // An id entered must be known to an active archive.
    void belegPruefen(const QString& nr);
    QString fBelegVorher;
    // A new free entry's journal header, written when its first row is (own transaction).
    void kopfAnlegen();
    void datumVerlassen();
    void umbuchenGeklickt();
    void vonLaden();
    // The source's cost type decides whether a quantity is taken; a new source takes its kind.
    void vonKostenartVerlassen();
    void waehrungZeigen();
    void detailZeigen();
    void zusatzfelderEinrichten();
    void merkmaleBearbeiten();
    void zusatzfelderZurueckschreiben();
    int32_t fZusatzZeileID = 0;
    // The list's column widths in the user's profile.
    void spaltenLaden();
    void spaltenSpeichern();
    // Checks the source panel and writes the source movement: the negated sum of the lines.
    void vonSchreiben();
    // The lines of a free booking in the client's currency of cost amounts (on OK only).
    void waehrungAngleichen();
    // OK (bestaetigt) and closing: the panel and header written, the entry checked, the source
    // written; the currency put right only on OK.
    void speichern(bool bestaetigt);

    std::unique_ptr<TKontoBewegung> fKontoBewegung;
    int32_t fJournalID = 0;
    int fKoreVorzeichen = 1;
    int fModus = 0;
    // The client's options for the optional columns: allocation target, additional fields 1-3, quantity.
    bool fUmlageAktiv = false, fMengeAktiv = false;
    bool fZusatzAktiv[3] = {false, false, false};
    // Whether the row's cost type takes a quantity.
    bool mitMenge(int32_t koreBewegungID) const;
    Currency fGesamt;
    std::vector<int32_t> fZeilen;
    bool okClicked = false;
    bool GoingDown = false;
    bool NeueKoreZeile = false;
    // The form started on a new entry.
    bool fNewJournal = false;
    int32_t fVonID = 0;
    // The document date the entry was loaded with; a change offers to re-date the lines.
    TDateTime origBelegdatum;
    double fKurs = 0;
    int fEditZeile = -1, fEditSpalte = -1;
    QString FEnterText;
};
