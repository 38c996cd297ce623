#pragma once
// The accounting-evaluations window: one window per list id, in which the standard lists are
// chosen, parameterised and printed. The list id selects the page, the caption, the options, the
// user's stored settings and the proposed print form; each page's "Weiter" prints through the
// common print frame.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TUVADruck;
class TCustomNumericEdit;
class TDateEdit;
class TAdresse;
class TBaseFormular;
class TFormular;
class TPropCollector;
class TSpeedEdit;
namespace Auswertung {
struct TSeitenAufbau;
}
class TfmUmsatzlisteFilter;
class TValueFilter;
class QSlider;

class TfmBuchhaltungAuswertung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBuchhaltungAuswertung(QWidget* owner = nullptr);
    ~TfmBuchhaltungAuswertung() override;

    // The window of the list (einKonto: the single-account sheet), brought to the front when it is
    // open, else created, switched to the list and shown.
    static TfmBuchhaltungAuswertung* Oeffnen(int16_t listenId, bool einKonto, QWidget* owner = nullptr);
    // The open window of the list; none when it is closed.
    static TfmBuchhaltungAuswertung* Offen(int16_t listenId, bool einKonto);
    // Closes every open evaluation window.
    static void AlleSchliessen();
    // Where the next window opens, relative to the main window's area: each one 14 pixels right
    // and 30 down of the one before; back to the start when the last one closes.
    static QPoint Kaskade();

    // Switches a freshly created window to one list: page, caption, presets, stored settings and
    // the proposed form. Called once, right after creation.
    void SetMode(int16_t mode);
    int16_t InternalMode = 0;
    bool fNurEinKonto = false;
    // The payment run the run windows hand in for its proposal list (lists 35, 58, 59).
    int32_t fChangeToZV = 0;
    // The proposal list of a payment run (collection 35, payment 58, dunning 59) in a modal
    // window of its own, centred on the main window; with a form code that form of the list when
    // the client has it, else the list's proposed one.
    static void ZVListeZeigen(int32_t laufID, int16_t listenId, QWidget* owner = nullptr, int32_t formularCode = 0);
    // Turns an account edit's number into the account's matchcode (toMatchcode) or its matchcode
    // into the number, for accounts of kind kontoart (customers 0, vendors 1, G/L accounts 2);
    // a text that leads to no account of the kind stays as it is.
    static void UpdateedKontoToMC(QLineEdit* ed, bool toMatchcode, int kontoart);

    // The print form for the list: with a code that form, else the list's proposed form, else the
    // program's own standard form of the list.
    void InitFormularVorschlag(int32_t code);
    // The form whose index-1 key opens a form browse of the list on the form the edit's text names:
    // the chosen form when its code is the text, else the list's form of that code, else a key
    // built from the list and the code.
    static std::unique_ptr<TBaseFormular> MakeFormularKey(int16_t listenId, const QString& eingabe, const TBaseFormular* gewaehlt);
    // The chosen print form; none while the program's standard form (or nothing) is chosen.
    TFormular* Formular() const { return fFormular.get(); }

    // The profile key of the stored settings: "PropColl " with the list id, "PropColl KB" for the
    // single-account sheet.
    QString ProfilSchluessel() const;

    // The lists whose print forms carry option values of their own (trial balances, open items,
    // balance confirmations, due-date lists).
    static bool MitFormularEinstellungen(int16_t listenId);
    // The option values of the form in the print-form edit, then the user's values for the options
    // the form leaves open.
    void LadeFormularEinstellungen();
    // The loaded form's values into the form (while its flags are edited), else the user's values.
    void SpeichereFormularEinstellungen();
    // "Admin": the form flags shown; from then on a save writes them into the form.
    void FormularflagsBearbeiten();
    // "Einstellungen &Zurücksetzen": the chosen form's option values removed.
    void EinstellungenZuruecksetzen();
    // The trial-balance form flags: which options the user may change with this form.
    QCheckBox *cbAdminSort, *cbAdminFilter, *cbAdminUmNachbuchugen, *cbAdminUmsatzliste, *cbAdminBudget, *cbAdminGuvBilanz,
        *cbAdminNullSaldo, *cbAdminSLVorjahr;
    QAction *miAdmin, *miEinstellungenZuruecksetzen;

    // "&Filter...": the editor of the user's stored filters of the window's list, then the
    // availability of the "Filter &verwenden" boxes again.
    void nbFilterClick();
    // The "Filter &verwenden" boxes enabled only while the user keeps a filter of the list that
    // is not empty (the trial balance's also needs its form flag, the cost-account sheet's month
    // sums off).
    void FilterVerfuegbarkeit();
    // Whether the page's "Filter &verwenden" box is enabled and checked.
    bool FilterVerwenden(QCheckBox* cb) const;
    // The user keeps a filter of the list that is not empty (as last read).
    bool fFilterVorhanden = false;

    // "Weiter" of the active page, as F12 presses it.
    void Drucken();
    void nbSLDruckClick();
    void nbKontoblattdruckClick();
    void nbJournalDruckClick();
    // False when nothing was printed (the print dialog cancelled).
    bool nbOPDruckClick();
    void nbVereinnahmtTestClick();
    // "Exp": the month balances with their structure levels into the export folder's file.
    void nbGUVExportClick();
    void nbGUVDruckClick();
    void nbBuchungszaehlerDruckenClick();
    void nbUVADruckClick();
    void nbAfaDruckClick();
    // The valuation-reserve list the depreciation page selects (list 84 only; 0 otherwise).
    int AfaBewResModus() const;
    void nbTeilwertDruckClick();
    void nbGetraenkesteuerDruckClick();
    void nbMossDruckClick();
    void nbDGNDruckClick();
    void nbDruckenLeistungsbilanzClick();
    void nbKoreJournalDruckClick();
    void nbKonzUmDruckClick();
    void nbDruckenRatenClick();
    void nbMixDruckClick();
    void nbKoreKontoblattDruckClick();
    void nbKoreKreuzDruckClick();
    void nbKoreTestClick();
    void nbZahlungsanalyseDruckClick();
    // The display of the period's statistics file: name and time when it exists.
    void ZabilDateiAnzeigen();
    // "Webseite jetzt öffnen": the period's file name to the clipboard, the statistics office's
    // upload portal (an address of the program's settings) in the browser.
    void nbLBOpenURLClick();
    // Opens the web page of the program's settings (section abschnitt, key "PortalURL"; standard
    // when the key is missing) in the browser; anything but an http(s) address is refused.
    static void webseiteOeffnen(const QString& abschnitt, const QString& standard = QString());
    void nbUVAFinanzoeffnenClick();

    // Print-form edit (F4 or its button: the forms of the window's list) and its name.
    QLabel* lbFormular;
    TSpeedEdit* edFormular;
    QLabel* edFormularBez;
    QStackedWidget* nbAll;
    QWidget *tsSaldenListe, *tsKontoblatt, *tsErfassungsjournal, *tsOPNachKonto, *tsGUV, *tsBuchungszaehler, *tsUVA,
        *tsAfa, *tsAfaTeilwert, *tsGetraenkesteuer, *tsMoss, *tsZahlungsbilanz,
        *tsKoreJournal, *tsKonzernkontoUmsatz, *tsRaten, *tsKoreFibuMixedSaldo, *tsKoreKontoblatt, *tsKoreKreuz, *tsZahlungsanalyse, *tsNichtVerfuegbar;
    // The employer numbers of all vendors checked against the contractor list: only "&Weiter".
    QWidget* tsDienstgebernummern;
    QPushButton* nbDGNDruck;
    QLabel* lbNichtVerfuegbar;
    QPushButton* nbNichtVerfuegbar;

    // Trial balance.
    QLineEdit* edSaldoIndex;
    QLabel* lbSaldoIndexName;
    QLabel* lbZAIndexName = nullptr;
    QComboBox* edSLBuchungsjahr;
    TDateEdit *edSLVon, *edSLBis;
    QLineEdit *edSLKontoVon, *edSLKontoBis;
    QRadioButton *rbSLnachKtonr, *rbSLnachMatchcode;
    QRadioButton *rbKBnachKtonr, *rbKBnachMatchcode;
    QCheckBox *cbMitNull, *cbSLBestandsKto, *cbSLAufwandsKto, *cbOhneNullsaldo, *cbSaldenBilanz, *cbSLBudget,
        *cbSLVorjahr;
    // The turnover list of customers and vendors with its options dialog, and the G/L list of the
    // current personal collective accounts.
    QCheckBox *cbUmsatzliste, *cbPersSammel;
    QCheckBox* cbUseSLFilter = nullptr;
    QPushButton* nbSLFilter = nullptr;
    QPushButton* nbUmsatzlisteFilter;
    // The options dialog, created on first use and kept with the window.
    TfmUmsatzlisteFilter* UmsatzlisteFilter();
    QPushButton* nbSLDruck;

    // Account sheet.
    QLineEdit* edKBIndex;
    QLabel* lbKBIndexName;
    QComboBox* edKBBJ;
    TDateEdit *edKBVon, *edKBBis;
    QLabel *lbKBKontoVon, *lbKBKontoBis;
    QLineEdit *edKBKontoVon, *edKBKontoBis;
    QCheckBox* cbKBMitFW = nullptr;
    QCheckBox* cbKBUseFilter = nullptr;
    QPushButton* nbKBFilter = nullptr;
    // "nur &Um-/Nachbuchungen" (the adjustment view) and "nur Zahlungen" (settlements only).
    QCheckBox *cbUmNachbuchung, *cbNurZahlungen;
    QCheckBox *cbTagMonatsSummen, *cbKBNewPage, *cbNurMitBuchung, *cbGegenkonten, *cbGegenkontenAlsZeile,
        *cbImmerMitGegenKontobezeichnung, *cbVerwendungszweck, *cbKontoVieleJahre;
    // The customers' sheets by letter: the minimum balance and the area code (hidden) a customer
    // needs to get one, preset from the cash-report settings.
    TCustomNumericEdit* edKontoblattMindestbetrag;
    QLabel* lbKontoblattWaehrung;
    QLineEdit* edKontoblattBereich;
    QPushButton* nbKontoblattdruck;

    // Entry journal, processing protocol and booking journal.
    QComboBox* edErfBJ;
    TDateEdit *edVJVon, *edVJBis;
    QLineEdit *edVJKontoVon, *edVJKontoBis;
    QCheckBox* cbErfassugnAktBenutzer;
    QCheckBox* cbMitEAIntern;
    QCheckBox* cbUseJFilter = nullptr;
    QPushButton* nbJFilter = nullptr;
    QWidget *pnErfassung, *pnVerarbeitet, *pnBuchjournal;
    QLineEdit *edZeilennummerVon, *edZeilennummerBis;
    TDateEdit *edVerarbeitetVon, *edVerarbeitetBis;
    QRadioButton *cbBuchjournal, *cbBelegartJournal, *cbBelegdatumjournal;
    TSpeedEdit* edBelegart = nullptr;
    QLabel* lbBelegartName = nullptr;
    int32_t fBelegartID = 0;
    // The document type the edit held before another order emptied it.
    QString fBelegartGemerkt;
    QPushButton* nbJournalDruck;

    // Open items.
    QLineEdit* edOPIndex;
    QLabel* lbOPIndexName;
    QLineEdit *edOPVonKto, *edOPBisKto;
    QRadioButton *rbOPnachKtonr, *rbOPnachMatchcode;
    QCheckBox* cbAlleOP;
    QCheckBox* cbOPUseFilter = nullptr;
    QPushButton* nbOPFilter = nullptr;
    TDateEdit* edOPAm;
    QCheckBox* cbOPAuchBezahlte;
    TDateEdit *edBezahlteOPAb, *edOPDatumBis;
    // The form flags of the open-item lists: the four tax filters of the items and "real" movements.
    QCheckBox *cbOPUstAkonto, *cbOPUstVereinnahmt, *cbOPUstOhneAkonto, *cbOPOhneUstVereinnahmt, *cbRealOne;
    QCheckBox* cbOPNachNummer;
    // Offsetting (customers' and vendors' lists without key date, forms below code 100) and the
    // customers' dunning information, for the forms that show them.
    QCheckBox *cbOPMitGegenverrechnung, *cbMahnInfo;
    // Internal administration: the interim-account movements of cash-basis tax that no printed
    // item accounts for.
    QPushButton* nbVereinnahmtTest;
    // The payment run of a proposal list (hidden): its date and name; the dunning list's items
    // grouped by project.
    QLineEdit* edZV;
    QCheckBox* cbOPMahnlisteNachProjekten;
    // A run list's representative (its number, the matchcode beside it) and the dunning list's
    // mailing to the representatives.
    TSpeedEdit* edVertreter1;
    QLabel* lbVertreter1Matchcode;
    int32_t fVertreter1ID = 0;
    QCheckBox* cbAutomVerteterEMail;
    // Balance confirmations: which accounts get a letter.
    QCheckBox* cbSaldenbestaetigungEigenenAdresse;
    QWidget* pnSaldenbestaetigung;
    TCustomNumericEdit* edSaldenbestMindestbetrag;
    QLabel* lbSaldenbestWaehrung;
    QRadioButton *rbSaldenbestaetigungKundenNurMitOP, *rbSaldenbestaetigungKundenNurMitOPOderSaldo, *rbSaldenbestaetigungAlleKunden;
    QPushButton* nbOPDruck;

    // Classic structures.
    QLineEdit* edGliederung;
    QLabel* lbGliederungName;
    QComboBox* edGUVBj;
    TDateEdit *edKoartGlVon, *edKoartGlBis;
    QSlider* trHierarchiestufe;
    QLabel* lbHierarchie;
    QCheckBox *cbOhneDetails, *cbOhneSummen, *cbOhneSummentexte, *cbOhneUeberschriften, *cbAlleDetails;
    QCheckBox *cbVorjahrEingeben, *cbOhneEB, *cbEuroUmrechnung, *cbMitEB;
    // Cost-type structures: the cost centres or cost units walked one by one, the cost types
    // printed, and the parts of the cost balances counted.
    QLineEdit *edKoartGLDatenVon, *edKoartGLDatenBis, *edKoartDatenvon, *edKoartDatenbis;
    // Sum structures with values: the sub-structures of the sum head printed, and one block per unit.
    QLineEdit *edSubRootVon, *edSubRootBis;
    QCheckBox* cbSummenKstDetailiert;
    QLineEdit *edProfitcenterVon, *edProfitcenterBis;
    QCheckBox* cbProfitcenterEinzeln;
    QWidget* pnGliederungKore;
    QCheckBox *cbVariable, *cbFix, *cbUmlegen, *cbWaelzen, *cbBuchhaltung, *cbHaendisch;
    QPushButton* nbGUVDruck;
    QPushButton* nbGUVExport = nullptr;

    // Booking counter.
    QComboBox* edBuchungszaehlerBuchungsjahr;
    QLineEdit* edBuchungszaehlerKosten;
    TDateEdit *edBuchungszaehlerVon, *edBuchungszaehlerBis;
    QRadioButton *rbBuchungszeilen, *rbBuchungsvorgaenge, *rbKontobewegungen;
    QPushButton* nbBuchungszaehlerDrucken;

    // Depreciation lists and valuation reserves of the fixed assets.
    QComboBox* edAfaBuchungsjahr;
    QLineEdit *edAfaSachkonto, *edAfaSachkonto_Bis, *edAfaKategorie, *edAfaKostenstelle;
    QLabel *lbAfaSachkontoBez, *lbAfaSachkontoBisBez, *lbAfaKategorieBez;
    // An asset of the from-account to start with; the page keeps it hidden.
    QLineEdit* edAnlagegutVon;
    // The balance-sheet structure grouping the list, and that grouping without the accounts.
    QLineEdit* edAfaBilanz;
    QLabel* lbAfaBilanzBez;
    QLineEdit* edAfaIndex;
    QLabel* lbAfaIndexName;
    QCheckBox* cbAfaHalbjahr1;
    QCheckBox *cbZusatzinv, *cbAfaNurGruppensummen, *cbAfaKeinUeberschriften, *cbAfaSeitenwechsel;
    QPushButton* nbVergleichskategorie;
    // The order and profit centres of a list split by cost centre.
    QCheckBox *cbAfaKstNachSachkonto, *cbAfaKstNachAnschaffung, *cbAfaKstNachProfitcenter;
    QLineEdit* edAfaProfitcenter;
    QRadioButton* rbAfaNurUmbuchungen;
    QCheckBox* cbBilanzGruppenOhneSachkonto;
    QWidget *pnAfaNormal, *pnAfaArt, *pnAfaBewRes;
    QRadioButton *rbAfaNurAbgaenge, *rbAfaNurZugaenge, *rbAfaAlle;
    QCheckBox *cbAfaKstAufteilung, *cbAfaNurIFB, *cbAfaNurFBiG, *cbAfaNurDegr, *cbAfaNurInvP, *cbAfaOhneInvP;
    QRadioButton *rbBewResGWG, *rbBewResSubventionen, *rbBewResStilleRuecklagen, *rbBewResVorzeitig;
    QCheckBox *cbBewResNurInvP, *cbBewResNurSubv;
    QPushButton* nbAfaDruck;
    // Partial values of the fixed assets.
    QComboBox* edTeilwertBuchungsjahr;
    QPushButton* nbTeilwertDruck;

    // Beverage tax.
    QLineEdit *edBetriebVon, *edBetriebBis;
    QLabel *lbBetriebVonName, *lbBetriebBisName;
    TDateEdit *edGSDatumVon, *edGsDatumBis;
    QCheckBox* cbGSDetails;
    QPushButton* nbGetraenkesteuerDruck;

    // The instalment overview.
    QComboBox* edRatenBJ;
    TDateEdit *edRatenVon, *edRatenBis;
    QCheckBox *cbRatenKunden, *cbRatenLieferanten, *cnRatenNurOffene;
    QPushButton* nbDruckenRaten;

    // The mixed cost-accounting and ledger balances: fiscal year, range, the five grouping columns.
    QComboBox* edMixBuchungsjahr;
    TDateEdit *edMixVonDatum, *edMixBisDatum;
    std::array<QComboBox*, 5> edMixGruppe;
    QLineEdit *edKoreMixProfitVon, *edKoreMixProfitBis;
    QCheckBox *cbMixHaendisch, *cbMixBuchhaltung, *cbMixUmlegen, *cbMixWaelzen, *cbMixOneMonth, *cbMixLeereFiltern;
    QPushButton* nbMixDruck;

    // The turnover of group accounts against their counter accounts.
    QComboBox* edKonzUmBuchungsjahr;
    TDateEdit *edKonzUmDatumVon, *edKonzUmDatumBis;
    QLineEdit *edKonzUmKontoVon, *edKonzUmKontoBis;
    QCheckBox *cbKonzUmBestandskonten, *cbKonzUmErfolgskonten, *cbKonzUmAlleKonten, *cbKonzUmNurUmsatzrelevante;
    QPushButton* nbKonzUmDruck;

    // The journal of cost-accounting movements or budget bookings.
    TDateEdit *edKoreVon, *edKoreBis;
    QCheckBox* cbKoreBudgetNeu;
    QCheckBox* cbKoreUseFilter = nullptr;
    QPushButton* nbKoreFilter = nullptr;
    QPushButton* nbKoreJournalDruck;

    // Cost-account sheets.
    QLineEdit *edKstVon, *edKstBis, *edKtrVon, *edKtrBis, *edKoreKontoKoartVon, *edKoreKontoKoartBis, *edKoreKontoblattProfitVon,
        *edKoreKontoblattProfitBis;
    TDateEdit *edKoreKontoVon, *edKoreKontoBis;
    QCheckBox *cbKoreKontoMonatssummen, *cbUserKoreKontoblattFilter;
    QPushButton *nbKoreKontoFilter, *nbKoreKontoblattDruck;

    // The cost-accounting cross tables (balance and budget by cost centre or cost unit).
    TDateEdit *edKreuzVon, *edKreuzBis;
    QLineEdit *edKoreKreuzKSTVon, *edKoreKreuzKSTBis, *edKoreKreuzKTRVon, *edKoreKreuzKTRBis, *edKoreKreuzKoartVon, *edKoreKreuzKoartBis,
        *edKoreKreuzProfitVon, *edKoreKreuzProfitBis;
    QCheckBox *cbKreuzVariable, *cbKreuzFixe, *cbKreuzUmlegen, *cbKreuzWaelzen, *cbKreuzBuchhaltung, *cbKreuzHaendisch;
    QPushButton* nbKoreKreuzDruck;
    QPushButton* nbKoreTest;

    // The payment analysis and its due-date lists: the day axis, the invoice or payment dates,
    // the order, the interest rate, the limit of items, the due-date rules per account kind.
    QLineEdit *edZAMinTag, *edZAMaxTag, *edZASummeUeberTage, *edZAIndex, *edProzent, *edZAMaxOPs, *edInTagen1, *edInTagen2, *edInTagen3;
    TDateEdit *edZABasisTag, *edZAOPDatumVon, *edZAOPDatumBis, *edZAOPStichtag;
    QLabel *lbZABasisTag, *lbZAOPDatumVon, *lbZAOPDatumBis = nullptr, *lbZAOPStichtag;
    QCheckBox *cbZAZahldatum, *cbZAMaxOPs, *cbZAUseFilter, *cbZAnurVerlusteNachFaellig, *cbZAAdminSummentage, *cbZAAdminBasisStichtag,
        *cbZABasisStichtag;
    QWidget *pnZAInTagen, *pnZAKontoAuswahl;
    QGroupBox *gbZAKunde, *gbZALieferant;
    std::array<QRadioButton*, 4> rbZAKunde, rbZALieferant;
    QRadioButton *rbZAKunden, *rbZALieferanten, *rbZABeide;
    QPushButton *nbZAFilter, *nbZahlungsanalyseDruck;

    // The payment balance and its statistics file.
    QComboBox* edLBBuchungsjahr;
    TDateEdit *edLBVonDatum, *edLBBisDatum;
    QCheckBox *cbZabilOhneNationen, *cbZahlungsbilanzJahressummen, *cbFOenBZabilOeffnen;
    QLabel* lbLBZabilURLInfo;
    QLineEdit *edLBZabilDatei, *edLBZabilDateiDatum;
    QPushButton *nbDruckenLeistungsbilanz, *nbLBOpenURL;

    // The one-stop-shop return and the file it wrote.
    TDateEdit *edMossVonDatum, *edMossBisDatum;
    QCheckBox* cbMossProbedruck;
    QLabel* lbMossDateiname;
    QLineEdit* edMossDateiName;
    QPushButton* nbMossDruck;

    // VAT return, reconciliation, EU sales list, chamber levy and sales-list protocol; the inner
    // pages carry each list's own options.
    QLineEdit* edHausf;
    QLabel* edUVAHausfBez;
    TDateEdit *edVon, *edBis;
    QCheckBox *cbUvaJahreserklaerung, *cbUVAProbedruck, *cbnachBuchungsjahr, *cbMonatssumme, *cbBisFreischalten, *cbXMLTest;
    QStackedWidget* nbUVA;
    QWidget *tsUVAUmb, *tsUVADetails, *tsZM, *tsLeer, *tsZMProt;
    QLineEdit *edUVAUmbBelegart, *edUVAUmbBelegnummer;
    QCheckBox *cbUmbuchen, *cbUmbDrucken, *cbFinanz;
    // The tax office's files of the period that exist already.
    QLabel *lbXMLExport, *lbZMXMLExport;
    QLineEdit *edXMLExport2, *edXMLSBExport, *edXMLRZExport, *edXMLUMExport, *edZMXMLExport2;
    QLineEdit* edUVAKonto;
    QCheckBox *cbUVAUmUndNachbuchung, *cbUVAInEurDrucken;
    QCheckBox *cbZMRueckstellung, *cbZMFinanz, *cbUIDBatchCheck;
    QLabel* lbZMRueckstellung;
    QCheckBox* cbUVAUmUndNachbuchungZM;
    QPushButton* nbUVADruck;
    QPushButton *nbUVAFinanzoeffnen, *nbZMFinanzoeffnen;
    // Internal administrator only: the reconciliation tree instead of the print of list 41.
    QPushButton* nbUVADruckNeueVerprobung = nullptr;

    // The document archive's print options, shown above "Weiter" of a page that offers them.
    QWidget* pnBelegarchiv;
    QCheckBox *cbBelegArchivBelegeDrucken, *cbBelegArchivBuchungskopfDrucken, *cbBelegArchivKontoblattNichtDrucken,
        *cbBelegArchivVertraulicheDrucken, *cbBelegArchivPDFMitLinks, *cbBelegArchivVerknuepfteDrucken, *cbBelegArchivWorkflow;
    // The archive options after a change: which of them can be chosen together.
    void CheckBelegarchivControls();

    // The window's currency choice, second pass and preview.
    QRadioButton *rbATS, *rbEuro;
    QCheckBox *cbPassTwo, *cbVorschau;
    QPushButton* btSchliessen;
    QAction *miDrucken, *miSchliessen, *miZMUIDPeriode;
    // "Mehrere UVAs umbuchen und drucken..." with its separator: list 40's year declaration only.
    QAction *miMehrereUVAs = nullptr, *miMehrereUVAsTrenner = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* seiteSaldenliste();
    QWidget* seiteKontoblatt();
    QWidget* seiteJournal();
    QWidget* seiteOP();
    void opOptionenAnpassen();
    QWidget* seiteGUV();
    QWidget* seiteBuchungszaehler();
    QWidget* seiteUVA();
    QWidget* seiteAfa();
    QWidget* seiteAfaTeilwert();
    QWidget* seiteGetraenkesteuer();
    QWidget* seiteMoss();
    QWidget* seiteDienstgebernummern();
    QWidget* seiteZahlungsbilanz();
    QWidget* seiteKoreJournal();
    QWidget* seiteKonzernkontoUmsatz();
    QWidget* seiteRaten();
    QWidget* seiteKoreFibuMixedSaldo();
    QWidget* seiteKoreKontoblatt();
    QWidget* seiteKoreKreuz();
    // A from/to pair of cost codes with their descriptions and F4; art() tells which records
    // (0 cost centres, 1 cost units, 2 cost types) when an edit is looked up.
    void koreBereichZeilen(Auswertung::TSeitenAufbau& a, QLineEdit*& von, const char* vonName, const char* vonCaption, QLineEdit*& bis,
                           const char* bisName, const char* bisCaption, std::function<int()> art);
    // The classic structure lists' presets.
    void gliederungSetMode(int16_t mode);
    // The sum head of lists 33 and 52 chosen: its first and last sub-structure proposed.
    void summenKopfGewaehlt();
    // A sub-structure typed by its short name: one of the sum head's, else none.
    void unterGliederungVerlassen(QLineEdit* ed);
    // F4 in a sub-structure edit: the sum structure head's successors to choose from.
    void unterGliederungAusListe(QLineEdit* ed);
    int32_t fSummenKopf = 0;
    // Rolling on builds on the allocation: checking "Wälzen" checks "Umlegen", unchecking "Umlegen" unchecks "Wälzen".
    void koppleUmlegenWaelzen(QCheckBox* umlegen, QCheckBox* waelzen);
    QWidget* seiteZahlungsanalyse();
    // The presets of the payment-analysis lists.
    void zaSetMode(int16_t mode);
    // The archive panel of a page, built above its "Weiter" button.
    void belegarchivPanelAufbauen(Auswertung::TSeitenAufbau& a);
    // Shows the archive panel when the archive is active; documents can be chosen only when
    // they are not excluded, the user works with the archive and it prints documents. Given a
    // page's "Weiter", the panel moves onto that page just above it.
    void ZeigeBelegarchivPanel(bool ohneBelege, QPushButton* weiter = nullptr);
    // An option of the archive panel as the print takes it: shown, enabled, checked, archive active.
    bool archivOption(const QCheckBox* cb) const;
    // The presets of the proposal lists of a payment run and their print.
    void zvSetMode(int16_t mode);
    // The run list printed; with the user's stored filter of the run lines when one is given.
    void zvListeDrucken(std::unique_ptr<TValueFilter> zeilenFilter);
    // The representative typed by number, or chosen from the representatives' browse.
    void vertreter1Verlassen();
    void vertreter1Waehlen();
    void belegartVerlassen();
    void belegartWaehlen();
    void belegartSortierungGewaehlt();
    // The recipient of a list of one account: both account edits hold its number (or, sorted by
    // matchcode, its address's matchcode, when no other account of the list's kind has it).
    std::unique_ptr<TAdresse> opEmpfaenger();
    // Shows or hides a control of the payment-analysis page with its caption.
    void zaZeigen(QWidget* w, bool an);
    // The presets of the depreciation lists.
    void afaSetMode(int16_t mode);
    // The option rules of the depreciation page after a click on the box.
    void afaOptionen(QAbstractButton* geklickt);
    // The valuation boxes after a click on a valuation radio.
    void afaBewertung();
    // Looks the account of the edit up and shows its number and description, or empties both.
    void afaSachkontoExit(QLineEdit* ed, QLabel* bez);
    // The depreciation category of the edit; 0 when the edit is empty or names none.
    int32_t afaKategorie();
    // The root code of the balance-sheet structure of the edit, 0 for none.
    int32_t afaBilanz();
    // F4 on the structure edit: the balance-sheet structures to choose from.
    void afaBilanzWaehlen();
    int afaIndex();
    // Picks the comparison category from the category list; none resets the button.
    void afaVergleichskategorieWaehlen();
    void afaVergleichskategorieSetzen(int32_t id, const QString& nummerUndBezeichnung);
    int32_t afaProfitcenter();
    // The beverage-tax business of the edit, shown with its name; 0 when there is none.
    int32_t betriebExit(QLineEdit* ed, QLabel* name);
    // The presets of the VAT lists, before the stored settings are loaded.
    void uvaSetMode(int16_t mode);
    // The client's own tax office (else the first by nation code) after the stored settings.
    void uvaStart();
    // A tax office chosen in the edit: mitDatum proposes the period and the form as well.
    void UVAHausfinanzamtGewaehlt(bool mitDatum);
    // The period that follows from the from-date and the options.
    void edVonExit();
    void uvaUmbuchenAbleiten();
    void uvaBelegFreigeben();
    void uvaFormularVorschlagen();
    void uvaDateienZeigen();
    // The page's job: printed, or with alleVon given (the menu's several returns) every period
    // from alleVon to alleBis rebooked and, with mitDruck, printed as a batch.
    void DruckeUVA(const QDate& alleVon = {}, const QDate& alleBis = {}, bool mitDruck = false);
    bool fNeueVerprobung = false;
    // Rebooks and prints the returns of a range of months chosen in a dialog.
    void MehrereUVAsUmbuchen();
    void uvaMenueAnpassen();
    // The sales-list period of the VAT page's tax office's movements set back to their VAT period.
    void ZMUIDPeriodeKorrigieren();
    // The structure head of the list's kind with the code in the structure edit; 0 for none.
    int32_t gliederungsKopf(bool vorschlagen);
    // The controls of a stored group, by the names under which their values are kept.
    void merke(int gruppe, QWidget* w);
    // A stored control: its name in the profile, how its value is read and applied.
    struct TEintrag {
        QString name;
        QWidget* w;
        std::function<QString()> lesen;
        std::function<void(const QString&)> setzen;
        int gruppe = 0;
    };
    std::vector<TEintrag> eintraege(const QList<int>& gruppen);
    // A stored sort index the list can use: a special order's letter or an index of its accounts.
    bool sortIndexGueltig(const QString& wert) const;
    // With gespeichert: loading captures the stored values, saving keeps them for disabled controls.
    std::unique_ptr<TPropCollector> sammler(const QList<int>& gruppen);
    // A stored sort index applied to its edit (the collector's hook); false for other values.
    bool sortIndexLesen(const QString& name, const QString& wert);
    void gruppenLaden(const QList<int>& gruppen);
    void gruppenSpeichern(const QList<int>& gruppen);
    QList<int> gespeicherteGruppen() const;
    // Raises "Formular darf nicht leer sein!" without a form.
    void PruefeFormular();
    // The list whose pipeline prints: the chosen form's, else the list of the standard form.
    uint16_t druckListe() const;
    void formularNehmen(std::unique_ptr<TFormular> f, int32_t standardCode, const QString& standardVariante);
    void edFormularExit();
    void edFormularSelect();
    // The list whose forms the print-form edit offers.
    int16_t formularSuchListe() const { return InternalMode == 253 ? int16_t(43) : InternalMode; }
    // A fiscal-year edit with its date pair: the years of the client, the current one chosen.
    void jahreFuellen(QComboBox* jahr);
    void zeigeBuchungsjahr(QComboBox* jahr, TDateEdit* von, TDateEdit* bis);
    // How a sort-index edit got its text: typed by the user, chosen in its browse, or set by the
    // program (opening, stored settings), which neither opens the browse nor moves the radios.
    enum class TSortAnlass { Getippt, Gewaehlt, Vorgabe };
    // A sort-index edit checked and named: the list's own orders by their letter, else a unique
    // index of the list's accounts; an unknown number opens the browse, cancelled it empties the
    // edit. A typed or chosen 1 or 2 checks the page's "Kontonummer" or "Matchcode" radio.
    void sortierungPruefen(QLineEdit* ed, TSortAnlass anlass);
    void slOptionen(QCheckBox* geklickt);
    // The minimum amount and area of the customers' sheets by letter from "KassaB.ini" in the
    // program folder: the user's section, else "Default". The minimum only on opening (the user
    // may change it); the hidden area at each print, so a value of an earlier print never stays.
    void kassaBerichtVorgaben(bool mitMindestbetrag = true);
    void kontoblattDrucken();

    // The nation code of the tax office the VAT page was last set up for, and the from-date when
    // its edit was entered.
    QString fUVANation;
    // The from-account of the depreciation page as its edit showed it after the last exit.
    QString fAfaSachkontoAlt;
    // The comparison category of the depreciation lists, 0 for none.
    int32_t fVergleichsKategorieID = 0;
    QDate lastDate;
    std::multimap<int, QWidget*> fGruppen;
    // The captions of the payment-analysis page's rows, by their control.
    std::map<QWidget*, QLabel*> fZAZeilen;
    std::unique_ptr<TFormular> fFormular;
    TfmUmsatzlisteFilter* FfmUmsatzlisteFilter = nullptr;
    // A record of the table the list's sort index numbers refer to.
    std::unique_ptr<class TRecord> sortierKonten() const;
    // F4 in a sort-index edit: the browse of the table's orders and the list's own.
    void sortIndexWaehlen(QLineEdit* ed);
    // The browse of a sort edit: the account table's indexes, for the trial balances and the
    // payment analysis after the list's own orders; false when it was cancelled.
    bool sortIndexAusListe(QLineEdit* ed);
    // "Umsatzliste" offered and checked.
    bool umsatzliste() const;
    // The program's standard form of the list is chosen (no form record of the client).
    int32_t fStandardCode = 0;
    bool antirekursPropColl = false;
    // The form whose option values are loaded (a copy; none for the program's standard form) and
    // whether any are loaded.
    std::unique_ptr<TFormular> oldFormular;
    bool fFormularEinstellungenGeladen = false;
    int32_t fGeladenesFormularID = 0, fGeladenerStandardCode = 0;
    // The form whose date proposal the account sheet last applied.
    int32_t lastfm = 0;
    // Stored values reach and leave only the enabled controls.
    bool fOnlyIfEnabled = false;
    // The groups a form of the list keeps, and those the user keeps beside it.
    QList<int> formularGruppen(bool standardFormular) const;
    QList<int> benutzerGruppenZumFormular() const;
    bool formularflagsSichtbar() const;
    QList<QCheckBox*> opFormularflags() const;
    // A client that keeps cash-basis accounting (income and expense evidence).
    static bool kassabasis();
    // The profit-centre range of a cost-accounting page: each edit shows the code it finds, the
    // "to" edit follows the "from" edit.
    void profitcenterBereich(QLineEdit* von, QLineEdit* bis);
    // F4 in the edit runs fn.
    void beiF4(QLineEdit* ed, std::function<void()> fn);
    // "Admin" and "Einstellungen &Zurücksetzen" for the lists and the form chosen.
    void menueFormularAnpassen();
    // The trial balance's options enabled as the form flags allow.
    void slFormularflagsAnwenden();
    // The option values of a form as the form keeps them in its report.
    QString formularEinstellungenText(const QList<int>& gruppen);
    void formularEinstellungenLesen(const QString& text, const QList<int>& gruppen);
    bool fPlatziert = false;
    // The print-form edit was typed in since it was last left.
    bool fFormularGetippt = false;
    // The open-item print runs for the cash-basis test: the items compute their tax rows.
    bool fVereinnahmtTest = false;
};
