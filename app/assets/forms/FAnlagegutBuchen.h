#pragma once
// The window in which one fixed asset is entered and kept: its master data, the depreciation
// parameters of the category shown, the preview of its years and the overview of its categories
// and sub-records. Every change goes into the asset's managers in memory and is recomputed there;
// saving validates and writes the whole asset in one step.

#include "app/assets/AfaManager.h"

#include "base/forms/FBaseDetail.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMkDataSource;
class TMkDateEdit;
class TMkNumericEdit;
class TMkSpeedEdit;
class TKontoselector;
class TAnlageGruppe;
class TbetragRec;
class TBetragEingabeComp;
class TCustomNumericEdit;
class TKontoBewegung;
class TfmAnlagegutbewegungD;

class TfmAnlagegutBuchen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAnlagegutBuchen(QWidget* owner = nullptr);
    ~TfmAnlagegutBuchen() override;

    void Load() override;
    void Save() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void DoCancel() override;
    // Beside the position: the tree's width and the preview's column widths, though modal.
    bool RememberPosSize() override { return true; }
    void RestorePosSize() override;
    void StorePosSize() override;

    // The asset to load: index number and key in that index (set by the opener).
    int8_t fKeyNo = 0;
    TKeyBuffer fKeyBuffer {};

    // Whether a movement is offered for entering an asset: not against a customer or one of the
    // depreciation accounts in `afaKontoFilter` (",id,id,"), not a discount; without `alle` not
    // marked "no asset" and not yet paid; with `alle` not of an entry carrying depreciation.
    static void IntLieferantenFilter(TKontoBewegung& kb, const QString& afaKontoFilter, bool alle, bool& displayIf);
    // The acquisition value a purchase movement gives: its net amount (with the non-deductible
    // tax booked on the line after it), less the cash discount taken when the invoice was paid
    // (`rate`, 0 without one).
    static std::unique_ptr<TbetragRec> AnschaffungswertAusKB(TKontoBewegung& kb, double& rate);

    // A posted movement booking entry hands over (not owned): a new asset takes its data, an
    // existing one is asked after showing whether its acquisition value follows the movement.
    TKontoBewegung* FVorlageKB = nullptr;

    TAfaManager* AfaManager() const { return fAfaManager.get(); }
    TAfaManager* AktAfaManager() const { return fAktAfaManager; }
    TAfaAnlagegutKategMgr* AktKateg() const { return fAktKateg; }

    // Commands.
    void Uebernehmen();
    void Speichern();
    void Loeschen();
    void NeuerAbgang();
    // A new subsidy (or hidden reserve) of the category shown.
    void NeuerSonderposten(bool subvention);
    // A new additional investment of the asset shown (or of the one owning the investment or
    // the sums shown), with the next free number.
    void NeueZusatzinvestition();
    // Moves the asset shown (or the one owning the investment or the sums shown) to another G/L
    // account from a fiscal year on, as asked in the transfer dialog; saved with the asset.
    void Umbuchen();
    // Undoes the transfer that created the successor of the asset shown; saved with the asset.
    void UmbuchenRueckgaengig();
    void Anzeigen();
    void JahrBearbeiten(QTreeWidgetItem* row);
    void Blaettern(bool vor);
    // "Änderungen speichern?" when something changed; false when the user cancels (or the
    // save he asked for failed: the window stays open with its data).
    bool AskSave();
    bool IsChanged(bool zurueckschreiben);
    void UpdateCloseCaption();

    // Master data.
    TMkNumericEdit* edZusatzCode = nullptr;
    QLabel* lbLautHauptanlagegut = nullptr;
    QLineEdit *edSachkontoNr = nullptr, *edCode = nullptr, *edMatchcode = nullptr, *edBezeichnung1 = nullptr,
              *edBezeichnung2 = nullptr, *edInventarNr = nullptr, *edSeriennummer = nullptr;
    TMkDateEdit *edAnschaffungsdatum = nullptr, *edInbetriebnahmedatum = nullptr;
    // Start of the fiscal year from which a transferred asset stands on its account.
    QLineEdit* edUmbuchungsdatum = nullptr;
    // The vendor as typed (or chosen in the account search) with the name and address taken
    // from its account, and the purchase invoice.
    TMkSpeedEdit* edLieferant = nullptr;
    TKontoselector* FKSL = nullptr;
    QLineEdit *edLieferantName = nullptr, *edLieferantAnschrift = nullptr, *edRechnungsnummer = nullptr;
    QCheckBox* cbIstZinsen = nullptr;
    // The preview in the client's second currency.
    QCheckBox* cbAlternativWaehrung = nullptr;
    // The journal entry and movement of the purchase the asset is linked to; the context menu
    // of the removal button also offers movements a purchase search would normally hide.
    QLineEdit* edSearchBewegung = nullptr;
    QToolButton* btnSearchBewegung = nullptr;
    QPushButton* nbJournalHeaderEntfernen = nullptr;
    QAction* miAlleKontobewegungen = nullptr;
    // The purchase document's barcode in the document archive (shown while the archive is on).
    QLabel* lbExtBelegnummer = nullptr;
    QWidget* pnExtBelegnummer = nullptr;
    QLineEdit* edExtBelegnummer = nullptr;
    QToolButton *btnBelegAuswahl = nullptr, *btnShowBeleg = nullptr;
    // Page "Zusatzdaten".
    TBetragEingabeComp* beVersicherungswert = nullptr;
    QPlainTextEdit* edNotiz = nullptr;
    // Asset groups: four hierarchies of up to four levels; each level's edit looks its code up
    // below the group chosen one level higher (level 1 below the hierarchy's root).
    std::array<std::array<TMkSpeedEdit*, 4>, 4> edGruppe {};
    std::array<QLabel*, 4> lbGruppe {};
    std::array<QLineEdit*, 4> edGruppeBezeichnung {};
    // The cost-accounting lines of the asset shown, edited through the context menu.
    QTreeWidget* lvAfaKore = nullptr;
    QAction *miKoreAendern = nullptr, *miKoreNeu = nullptr, *miKoreLoeschen = nullptr;
    // Feature codes of the statistics survey, each with its description.
    QComboBox *edLSEMerkmal = nullptr, *edLSEDavonMerkmal = nullptr;
    QLabel *lbLSEMerkmal = nullptr, *lbLSEDavonMerkmal = nullptr, *lbLSEMerkmalInfo = nullptr, *lbLSEDavonMerkmalInfo = nullptr;
    // Depreciation parameters of the category shown.
    QLineEdit* edAfaKategorie = nullptr;
    TMkNumericEdit *edGesamtNutzungsdauer = nullptr, *edGesamtAbschreibungsProzentsatz = nullptr;
    // The amount entries in the client's currencies: the book currency and, for a client with a
    // second currency, a second line in it; all share the one hidden exchange-rate edit.
    TBetragEingabeComp *beAnschaffungswert = nullptr, *beSteuerbeguenstigung = nullptr, *beBuchwertanfang = nullptr,
                       *beFbIGBetrag = nullptr;
    TCustomNumericEdit* edKurs = nullptr;
    // The line of an amount entry the user types the book currency (or the second one) into.
    static TCustomNumericEdit* ErsteZeile(TBetragEingabeComp* be);
    static TCustomNumericEdit* ZweiteZeile(TBetragEingabeComp* be);
    QRadioButton *rbLinear = nullptr, *rbDegressiv = nullptr, *rbLinearProzent = nullptr;
    QCheckBox *cbMonatsgenau = nullptr, *cbGWG = nullptr, *cbGWGSofortAbgang = nullptr, *cbMitBewertungsreserve = nullptr;
    // Option pages: tax relief, start values of an asset taken over from earlier books, FbIG.
    QTabWidget* pcOptionen = nullptr;
    QWidget *tsOptionen = nullptr, *tsSteuerbeguenstigung = nullptr, *tsAnfangswerte = nullptr, *tsFbIG = nullptr;
    QRadioButton *rbKeineStBeguenstigung = nullptr, *rbIFB = nullptr, *rbVorzeitigeAbschreibung = nullptr,
                 *rbInvestitionspraemie = nullptr;
    TMkNumericEdit* edSteuerBegProzent = nullptr;
    QCheckBox* cbVorzeitigeOhneBewRes = nullptr;
    TMkNumericEdit* edRestnutzungsdauer = nullptr;
    TMkNumericEdit* edFbIGProzent = nullptr;
    QTreeWidget* lvVorschau = nullptr;
    QTreeWidget* tvUebersicht = nullptr;
    QSplitter* spUebersicht = nullptr;
    QTabWidget* pcAll = nullptr;
    QWidget *tsStammdaten = nullptr, *tsZusatzdaten = nullptr, *tsBewegungen = nullptr;
    QToolButton *sbPrev = nullptr, *sbNext = nullptr;
    // The archive documents of the asset shown; its data source holds a copy of that asset.
    QPushButton* nbBelegarchiv = nullptr;
    TMkDataSource* dsAnlagegut = nullptr;
    QPushButton *nbClose = nullptr, *nbOK = nullptr, *nbDelete = nullptr, *nbUebernehmen = nullptr, *nbSave = nullptr,
                *nbZusatzfunktionen = nullptr, *bnAbgang = nullptr;
    QMenu* pmZusatzfunktionen = nullptr;
    QAction *miNeuerAbgang = nullptr, *miNeueZusatzinvestition = nullptr, *miNeueSubvention = nullptr,
            *miNeueStilleRuecklage = nullptr, *miUmbuchen = nullptr, *miUmbuchenRueckgaengig = nullptr;

private:
    void ShowAfaManager(TAfaManager* m, bool mitHauptkategorie);
    void ShowKategMgr(TAfaAnlagegutKategMgr* k);
    // Controls into the shown asset's record and the category record (without a category: into
    // a new one); `pruefen` validates the entries.
    void AnlagegutZurueckschreiben(bool pruefen);
    void KategorieZurueckschreiben(TAnlagegutKateg& r);
    void KategorieAnzeigen(const TAnlagegutKateg* r);
    void VorschauFuellen();
    void BaumFuellen();
    // The main asset of the manager shown (the owner of an additional investment or of the sums).
    TAfaManager* hauptManager() const;
    void Speicherjob();
    void NutzungsdauerGeaendert();
    void ProzentGeaendert();
    bool IstLinear() const;
    // The main asset's category record of the category shown, for an additional investment.
    TAnlagegutKateg* hauptKategorieSatz() const;
    // Account, code and names of a main asset go to its additional investments at once.
    void Synchronisieren();
    void SachkontoVerlassen();
    void InbetriebnahmeGeaendert();
    void ZustandAktualisieren();
    // The vendor's name and address from the account chosen.
    void LieferantGewaehlt();
    void LSEInfosAnzeigen();
    // The live cost-accounting lines of the asset shown; none to edit for an additional investment.
    void KoreFuellen();
    void KoreNeu();
    void KoreAendern();
    void KoreLoeschen();
    void ShowJournalLink();
    void JournalLinkEntfernen();
    bool PrivateMessage(TPrivateMessage* msg) override;
    // Controls of their own kind (boxes, lists, plain edits) tell the window when they are left,
    // as the data-bound edits do.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The purchase movements of the asset's G/L account in the fiscal year shown; the one chosen
    // is taken over.
    void BewegungSuchen();
    // The movement's data into the fields, each asked before it replaces a different value;
    // the asset is linked to it unless it already has a purchase.
    void BewegungUebernehmen(TKontoBewegung& kb);
    // A new asset made from the movement booking entry handed over.
    void VorlageUebernehmen();
    // An existing asset opened from booking entry: its acquisition value after the payment.
    void VorlageNachAnzeigen();
    // "Soll ... ersetzt werden?" for a field; false without a question when the old value is
    // empty (true then) or the same, and after "Nein für alle" (`antwort`).
    bool AskReplace(const QString& was, const QString& alt, const QString& neu, int& antwort);
    bool AskReplace(const QString& was, TDateTime alt, TDateTime neu, int& antwort);
    bool AskReplace(const QString& was, Currency alt, Currency neu, int& antwort);
    // The acquisition value entered as if typed: the tax relief follows, the field is left.
    void AnschaffungswertSetzen(const TbetragRec& wert);
    // Leaving the acquisition date: an empty date put into service follows it.
    void AnschaffungsdatumVerlassen();
    // The fiscal year the window shows: the asset list's, else the client's current one.
    TBuchungsjahr* AnzeigeJahr();
    // The archive's document choice below the barcode edit, and the document shown.
    void BelegAuswaehlen();
    void BelegAnzeigen();
    // The group chosen in hierarchy h on level l (both from 0); none without one.
    TAnlageGruppe* Gruppe(int h, int l) const;
    // The parent a level's code is looked up below: the root, else the group one level higher.
    std::unique_ptr<TAnlageGruppe> GruppenVorgaenger(int h, int l) const;
    // Resolves the code of a level anew under its current parent; empties it when it does not.
    void GruppeAufloesen(int h, int l);
    void GruppeVerlassen(int h, int l);
    // Deeper levels only below a chosen group; designation of the deepest choice.
    void GruppenAktualisieren();
    void GruppenFuellen(TAnlagegut& a);
    // Tax relief and FbIG: amount from percentage and back, on the acquisition value.
    void BetragAusProzent(TMkNumericEdit* prozent, TBetragEingabeComp* betrag);
    void ProzentAusBetrag(TBetragEingabeComp* betrag, TMkNumericEdit* prozent);
    // The amount entries show a second line only for a client with two currencies.
    void WaehrungenAnzeigen();
    // An amount into its entry without telling the window (all parts, as stored).
    static void BetragSetzen(TBetragEingabeComp* be, const TbetragRec* wert);
    void SteuerbegArtGeklickt();
    // Remaining useful life and start book value of an asset taken over from earlier books.
    void RestnutzungsdauerBerechnen();
    // The start book value and remaining useful life of the manager shown into their edits,
    // without the useful life and percentage following each other.
    void StartwerteZeigen();
    // A new asset put into service before the register's first fiscal year brings start values.
    bool StartwerteMoeglich();

    std::unique_ptr<TAfaManager> fAfaManager;
    TAfaManager* fAktAfaManager = nullptr;
    TAfaAnlagegutKategMgr* fAktKateg = nullptr;
    // The category record the controls show while the asset has no category yet.
    std::unique_ptr<TAnlagegutKateg> fNeueKateg;
    std::unique_ptr<TfmAnlagegutbewegungD> fmAnlagegutBewegungD;
    bool noQuerry = false;
    bool antirekurs = false;
    int antirekursProzent = 0;
    bool lockPage = false;
    bool AntiRekursExtBelegnummer = false;
    // The asset whose unreadable link was dropped: it shows "Fehler" until the link is removed.
    const TAnlagegut* fJournalFehlerBei = nullptr;
    // The ids of the depreciation accounts whose movements the search leaves out (",id,").
    QString currKBAfaKontoFilter;
    Currency OrigGesamtNutzungsdauer;
};
