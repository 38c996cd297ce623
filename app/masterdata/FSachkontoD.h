#pragma once
// The detail of one general-ledger account: number, name, kind (balance sheet or P&L, following
// the account class while new), VAT kind with tax office, VAT area and rate kept consistent,
// delivery type, currency, open-item and cost-accounting settings. What a taxable account needs
// is checked when the form is stored, each refusal naming its field; nothing is written then.

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlSachkonto.h"

#include <functional>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TWaehrung;
class QLineEdit;
class QGroupBox;
class QMenu;
class QRadioButton;
class QTreeWidget;
class TBaseKostenart;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;

class TfmSachkontoD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmSachkontoD(QWidget* owner = nullptr);

    void FormShow() override;
    void DoOk() override;
    void DoBeforeSave() override;
    void DoGotoPrev() override;
    void DoGotoNext() override;

    // The cost split against "&Kore-Konto:" and the kind: without cost accounting the rows go,
    // with cost objects only the cost centres go, each after asking; False when refused.
    bool KoreZuordnungPruefen();
    // The account's cost rows into the list.
    void KstListeLaden();
    // In model mode the new account is saved first (the form then changes it) and its rows,
    // copied from the model, reloaded; in the other modes nothing happens.
    void VorbildZuerstSpeichern();

    // The cost list's commands: a new row, the selected row in its own form, the row removed.
    void Neu1Click();
    void ndern2Click();
    void Lschen1Click();
    void Refresh1Click();
    // The six field items of the list's menu: the editor of one column starts on the selected row.
    enum TKstFeld { kfProfitcenter, kfKostenstelle, kfKostentraeger, kfKostenart, kfTyp, kfProzentsatz };
    void FeldClick(TKstFeld feld);
    // Double-click: the field item of the column under the last mouse-down position.
    void lvKostenstellenDblClick();
    // The column whose span strictly contains x (column 0 begins at 2); -1 on an edge or outside.
    int KstSpalteBei(int x) const;
    // The editor open over the list, as its column (kf...), or -1.
    int KstEditor() const { return fEditor; }
    QWidget* editorWidget(int editor) const;
    // "&Kore-Konto:" left and chosen from its list.
    void edKoreKontoExit();
    void edKoreKontoSelect();

    // The new account directly behind the model in every structure key, key-figure key and
    // income/expense structure the model stands in.
    static void NeuesSachkontoZuordnen(int32_t origSKID, TSachkonto* sachkonto);
    // The new cost type directly behind the model cost type in every income/expense structure.
    static void NeueKoartZuordnen(int32_t origKID, TBaseKostenart* Kostenart);
    TSachkonto* LSachkonto() const { return static_cast<TSachkonto*>(dsDataSource->GetDataRec()); }

    // The VAT-field rules for any set of such controls (the rate edit may be absent): the kind
    // enables or clears the fields and fills empty ones from the company and the first entries.
    static void adjust_Mwst_ArtExt(TStammVerweis* edMwstNation, TStammVerweis* edMwstBereich, TStammVerweis* edMwstProzent,
                                   TMkCheckBox* cbProzentfix, TMkCheckBox* cbNichtVstAbzugsberechtigt, int mwa,
                                   TStammVerweis* edLieferart);

    TMkEdit *edKtonr = nullptr, *edMatchcode = nullptr, *edBezeichnung = nullptr, *edEAWie = nullptr;
    QRadioButton *rbKontoartBestand = nullptr, *rbKontoartGuV = nullptr;
    QRadioButton* rbMwstArt[3] = {nullptr, nullptr, nullptr};
    TStammVerweis *edMwstNation = nullptr, *edMwstBereich = nullptr, *edMwstProzent = nullptr, *edLieferart = nullptr,
                  *edWaehrung = nullptr, *edKonzernsachkonto = nullptr;
    TMkCheckBox *cbProzentfix = nullptr, *cbSkontosperre = nullptr, *cbOPVerwaltung = nullptr, *cbGgktoNichtSteuerbar = nullptr,
                *cbNichtVstAbzugsberechtigt = nullptr, *cbSpendenkonto = nullptr, *cbKammerumlagebefreit = nullptr;
    QComboBox* cbKore = nullptr;
    // Kept hidden; follows the enabling of "&Kore-Konto:".
    QLineEdit* edKoreEingabe = nullptr;
    QTreeWidget* lvKostenstellen = nullptr;
    QMenu* pmKostenstellen = nullptr;
    QAction *miKstNeu = nullptr, *miKstAendern = nullptr, *miKstLoeschen = nullptr, *miKstRefresh = nullptr;
    QAction* miKstFeld[6] = {};
    // The in-place editors of the list's columns.
    TMkSpeedEdit *edLinkedProfit = nullptr, *edLinkKst = nullptr, *edLinkKtr = nullptr, *edLinkKoart = nullptr;
    QComboBox* edLinkedTyp = nullptr;
    TMkNumericEdit* edLinkProzent = nullptr;
    QTabWidget* pcSeiten = nullptr;
    TMkEdit* edSummen = nullptr;
    QLabel* lbSummenText = nullptr;
    TMkCheckBox *cbMinSaldo = nullptr, *cbMaxSaldo = nullptr;
    TMkNumericEdit *edMinSaldo = nullptr, *edMaxSaldo = nullptr;
    QPushButton* nbSprachen = nullptr;
    // "Ansatz:", "Finanzk:", "Haushaltsstelle:", "Konto:" of the state government's page.
    TMkEdit* edLand[4] = {};
    // The foreign-language match codes and names of the account, after it was saved.
    void sbFremdsprachenBezeichnungClick();
    // The lists of the home tax offices and of the VAT rates (the VAT module's), installed at start.
    static TFormClass& HausfinanzamtListe();
    static TFormClass& MwstProzentListe();
    // What the window needs of the report structures, which stand above master data: the
    // account's places in the client's basis structure and their income/expense kind (by the
    // account's TKonto ID), and dropping that cached assignment after an account was written.
    // The program's start fills them.
    struct TStrukturHooks {
        std::function<QString(int32_t kontoID)> BasisInfo;
        std::function<int(int32_t kontoID)> BasisArt;
        std::function<void()> CacheLeeren;
    };
    static TStrukturHooks& StrukturHooks();
    // The feature codes of the statistics office's survey, in the order offered (the program's
    // start fills it from the survey's trial balance).
    static std::function<QStringList()>& LSEMerkmalCodes();
    // "Basisgld.:" and "Art:", read only.
    QLineEdit *edBasisgld = nullptr, *edEAArt = nullptr;
    QLabel *lbBasisgld = nullptr, *lbEAArt = nullptr;
    // "LSE Merkmal:" and the second list, whose caption reads "Zugang" for a fixed-asset account.
    QComboBox *edLSEMerkmal = nullptr, *edLSEDavonMerkmal = nullptr;
    QLabel *lbLSEDavonMerkmal = nullptr, *lbLSEMerkmalInfo = nullptr, *lbLSEDavonMerkmalInfo = nullptr;
    QWidget* tsKonzern = nullptr;
    // The account's movements in the current fiscal year, after it was saved (Ctrl+B).
    void miKontobewegungenClick();
    QAction* miKontobewegungen = nullptr;
    // Page "OeNB / Ausl. / LSE".
    TStammVerweis *edOeNBLeistungsart = nullptr, *edOeNBNation = nullptr;
    QRadioButton *rbOeNBExport = nullptr, *rbOeNBImport = nullptr;
    TMkCheckBox* cbMwstNationAbfragen = nullptr;
    // "Euroumstellung:", shown only for a currency that takes part in the euro.
    TMkEdit* edAutoEuro = nullptr;
    QLabel* lbAutoEuroText = nullptr;
    // Page "AfA": useful life, depreciation accounts, the client's default account, kind and the
    // prior-year sums of low-value assets.
    QWidget* tsAfa = nullptr;
    TMkNumericEdit* edAfaNutzungsdauer = nullptr;
    TStammVerweis *edAfaAbschreibung = nullptr, *edAfaIndirekt = nullptr, *edAfaKalk = nullptr, *edAfaDegressiv = nullptr;
    QLineEdit *edAfaStandardNr = nullptr, *edAfaStandardBez = nullptr;
    QRadioButton* rbAfaArt[4] = {};
    TMkNumericEdit* edAfaTeilwert[3] = {};
    QLabel* lbAfaTeilwert[3] = {};
    // round(abs(x) / 0.5) * 0.5, halves away from zero.
    static double AfaNutzungsdauerRunden(double jahre);

private:
    void basisTexteZeigen();
    void ktonrOhneFuehrendeLeerzeichen();
    void lseInfosZeigen();
    void edWaehrungGeaendert();
    void edAutoEuroGeaendert();
    void waehrungFreigabe();
    void afaArtGewaehlt();
    void afaStandardKontoZeigen();
    void afaTeilwertLabels();
    void afaTeilwertVerlassen(int i);
    int afaArt() const;
    int32_t fVorigeWaehrung = 0;
    void kontoartAusKontoklasse();
    void konzernsachkontoAnlegen();
    void kontoartGewaehlt();
    void kontoartFreigabe();
    void opVerwaltungFreigeben();
    void mwstArtAnpassen();
    void mwstArtClick(int art);
    int mwstArt() const;
    void nachInit(QObject*);
    void nachRead(QObject*);
    void vorRefresh(QObject*);
    void nachRefresh(QObject*);
    void vorRestore(QObject*);
    void nachRestore(QObject*);
    void nachWrite(QObject*);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The selected cost row's ID after speichern ran (0 without one); a copy saved for the first
    // time answers its own row at the same place.
    int32_t gewaehlteZeileNach(const std::function<void()>& speichern);
    void editorStarten(int editor);
    // Leaves the open editor: its value stored into the row unless verwerfen.
    void editorBeenden(bool verwerfen);
    void editorStop(int code);
    // Moves the selection one row; false when the selected record stayed the same.
    bool zeileWechseln(bool vor);
    void editierenEnde();
    void editorSpeichern(int editor);
    bool koreMitKst() const;

    // The read-only number, match code, name and kind at the top of every further page.
    void seitenKopf(QFormLayout* f);
    void seitenKopfZeigen();
    TWaehrung* grenzenWaehrung();
    void saldoGrenzenZeigen();
    void saldoGrenzenSchreiben();
    std::vector<QLineEdit*> fKopf;
    int landStellen[4] = {};
    bool fGrenzenGetippt = false;

    int fEditor = -1;
    int SaveMouseX = 0, SaveMouseY = 0;
    bool SaveSbStateNext = false, SaveSbStatePrev = false;

    int32_t FOrigSachkontoID = 0;
    QString FOrigSachkontoKtonr;
    bool CanChangeGuV = false;
    QString EnterText;
    bool CanCheckKore = false;
    void koreFreigeben(bool an);
    bool zuordnen = false;
    QString KoreEnterText;
};

// The ledger account's detail in mode new-and-back over the window bei; the new account's number,
// or empty when cancelled (the account search's quick creation of ledger accounts).
QString SachkontoQuickAnlegen(QWidget* bei);
