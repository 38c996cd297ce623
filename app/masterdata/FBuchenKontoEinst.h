#pragma once
// The account settings of one booking line: the tax data of a general-ledger side and the payment,
// partner-tax, instalment and down-payment data of a customer or vendor side, edited on copies of
// the line's two movements and open-item headers. The caller takes the results back only on OK.

#include "base/forms/FBase.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/SyncKontoBew.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDateEditEx;
class TJournalHeader;
class TKontoBewegung;
class TOPHeader;
class TRatenMgrRec;

class TfmBuchenKontoEinst : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBuchenKontoEinst(QWidget* owner = nullptr);
    ~TfmBuchenKontoEinst() override;

    // The controls of one side; the credit side's names carry an "H" after the prefix.
    struct Seite {
        bool soll = true;
        QLineEdit *edKtonr = nullptr, *edKurztext = nullptr;
        QStackedWidget* nb = nullptr;
        QWidget *pgPers = nullptr, *pgSach = nullptr, *pgLeer = nullptr;
        // general-ledger page
        QRadioButton *rbKeine = nullptr, *rbVst = nullptr, *rbUst = nullptr;
        QLineEdit *edHausfinanzamt = nullptr, *edMwstBereich = nullptr, *edUVADetail = nullptr, *edMwstProzent = nullptr,
                  *edSachWeh = nullptr, *edSachUIDNr = nullptr, *edSachMwstNation = nullptr, *edSachLILieferart = nullptr,
                  *edSachKULieferart = nullptr, *edEUOSSHausfinanzamt = nullptr;
        QLabel *lbHausfinanzamt = nullptr, *lbMwstBereich = nullptr, *lbUVADetail = nullptr, *lbSachWeh = nullptr,
               *lbSachMwstNationCap = nullptr, *lbSachMwstNation = nullptr, *lbEUOSSCap = nullptr, *lbEUOSS = nullptr;
        QStackedWidget* nbSachLieferart = nullptr;
        QCheckBox *cbProzentfix = nullptr, *cbNichtVst = nullptr, *cbEUOss = nullptr;
        // customer/vendor page
        TDateEditEx* edValutaDatum = nullptr;
        QLineEdit *edNettoAlsDatum = nullptr, *edSkontotage1 = nullptr, *edSkontoprozent1 = nullptr, *edSkontotage2 = nullptr,
                  *edSkontoprozent2 = nullptr, *edNettotage = nullptr, *edSteuerUndEA = nullptr, *edPersMwstNation = nullptr,
                  *edUIDNummer = nullptr, *edLILieferart = nullptr, *edKULieferart = nullptr, *edKuZahlart = nullptr,
                  *edMahnstufe = nullptr, *edMahnsperre = nullptr, *edLiZahlart = nullptr, *edZahlungsRef = nullptr,
                  *edHausbank = nullptr, *edAdresseBank = nullptr, *edPersWeh = nullptr;
        QLabel *lbPersMwstNationCap = nullptr, *lbPersMwstNation = nullptr, *lbHausbank = nullptr, *lbAdresseBank = nullptr,
               *lbAnzahlBank = nullptr, *lbPersWeh = nullptr;
        QCheckBox *cbSofortFaellig = nullptr, *cbAnzahlung = nullptr, *cbEinziehungssperre = nullptr,
                  *cbMahnstufeFix = nullptr, *cbUeberweisungssperre = nullptr;
        QPushButton *nbRaten = nullptr, *nbRatenLoeschen = nullptr;
        QStackedWidget *nbLieferart = nullptr, *nbZahlart = nullptr;
    };

    void InitDataSource(TKontoBewegung* SollBew, TKontoBewegung* HabenBew, TOPHeader* SollZahlBed, TOPHeader* HabenZAhlBed,
                        TJournalHeader* JH);
    // The tax, delivery-type and currency fields of a movement, nothing else.
    static void CopySachKontoInfo(const TBaseKontoBewegung& fromKtoBew, TBaseKontoBewegung& toKtoBew);
    // Raises the fixed-rate message for a G/L movement whose rate differs from its account's fixed rate.
    static void CheckMwstFix(TBaseKontoBewegung* ktob);
    void DoOk();
    void RefreshData();
    void nbResetClick();

    TKontoBewegung* SollKtoBew() const { return fSollKB.get(); }
    TKontoBewegung* HabenKtoBew() const { return fHabenKB.get(); }
    TOPHeader* SollOP() const { return fSollOP.get(); }
    TOPHeader* HabenOP() const { return fHabenOP.get(); }
    TBuchenHlpZeile* buchenHlp() const { return fHlp.get(); }
    TKontoBewegung* HauptKtoBew() const;

    TDateTime belegdatum;
    QString OPNummer;
    bool RatenUseNetto = false;
    bool setFocusExt = false, setFocusSoll = true, setFocusZahlRef = false;
    bool CanAutoClose = false;
    TRatenMgrRec* SollRatenKonfig() const { return fSollRaten.get(); }
    TRatenMgrRec* HabenRatenKonfig() const { return fHabenRaten.get(); }
    void SetSollRatenKonfig(const TRatenMgrRec* value);
    void SetHabenRatenKonfig(const TRatenMgrRec* value);
    // The tax-and-revenue kind of a customer or vendor side (the caller fills it before showing).
    TSteuerUndEAArt SteuerUndEA(bool soll) const { return soll ? fSollSEA : fHabenSEA; }
    void SetSteuerUndEA(bool soll, TSteuerUndEAArt value);
    Currency RatenBetrag(bool soll) const { return soll ? fRatenBetragSoll : fRatenBetragHaben; }

    // The booking dialog's foreign-currency check of the pair (its resolver with checking on);
    // unset, the pair is not checked here.
    static std::function<void(TBaseKontoBewegung& soll, TBaseKontoBewegung& haben)>& WaehrungPruefen();

    void FormShow() override;

    Seite S, H;
    QPushButton *nbReset = nullptr, *nbOk = nullptr, *nbCancel = nullptr;
    QCheckBox* cbResetOnNew = nullptr;

private:
    Seite& SeiteVon(bool soll) { return soll ? S : H; }
    TKontoBewegung* KB(const Seite& s) const { return s.soll ? fSollKB.get() : fHabenKB.get(); }
    TOPHeader* OP(const Seite& s) const { return s.soll ? fSollOP.get() : fHabenOP.get(); }
    TBuchenHlp* Hlp(const Seite& s) const;
    std::unique_ptr<TRatenMgrRec>& Raten(const Seite& s) { return s.soll ? fSollRaten : fHabenRaten; }
    TKontoart Art(const Seite& s) const;

    void SeiteBauen(Seite& s, QWidget* parent);
    void SeiteAnzeigen(Seite& s);
    void SachAnzeigen(Seite& s);
    void SachFreigaben(Seite& s);
    void PersAnzeigen(Seite& s);
    void RatenKnoepfe();
    void OPRegel(Seite& s);
    void Restore(Seite& s);
    void PersZurueckschreiben(Seite& s);
    void NettoAlsDatum(Seite& s);
    void BankAnzahl(Seite& s);
    // A reference edit: entertext taken on entering; on leaving the text is looked up and written
    // (schreiben answers false for a text that names nothing), an empty one restores the previous
    // value unless leerErlaubt, and a changed text runs geaendert.
    void Referenz(QLineEdit* ed, std::function<bool(const QString&)> schreiben, std::function<void()> geaendert,
                  bool leerErlaubt = false);
    void Melden(Seite& s, TBuchenHlpValueChanged was, bool gegenseite = false);
    void SachNationVerlassen(Seite& s);
    void WaehrungVerlassen(Seite& s, QLineEdit* ed);
    void RatenClick(Seite& s);
    void RatenLoeschenClick(Seite& s);
    void MwstArtClick(Seite& s, TMwstart art);
    void SEAVerlassen(Seite& s);
    bool eventFilter(QObject* o, QEvent* e) override;

    std::unique_ptr<TKontoBewegung> fSollKB, fHabenKB;
    std::unique_ptr<TOPHeader> fSollOP, fHabenOP;
    std::unique_ptr<TBaseBelegart> fBelegart;
    std::unique_ptr<TBuchenHlpZeile> fHlp;
    std::unique_ptr<TRatenMgrRec> fSollRaten, fHabenRaten;
    Currency fRatenBetragSoll, fRatenBetragHaben;
    TSteuerUndEAArt fSollSEA = TSteuerUndEAArt(0), fHabenSEA = TSteuerUndEAArt(0);
    QString entertext;
    bool inrefresh = false;
    bool FMustClose = false;
};

// The calling order of the booking dialog: the dialog on copies of the line, and only on OK the
// results back into the caller's movements, headers and agreements. True on OK.
struct TBuchenKontoEinstAufruf {
    TKontoBewegung* soll = nullptr;
    TKontoBewegung* haben = nullptr;
    TOPHeader* sollOP = nullptr;
    TOPHeader* habenOP = nullptr;
    TJournalHeader* kopf = nullptr;
    TDateTime belegdatum;
    QString opNummer;
    bool ratenUseNetto = false;
    std::unique_ptr<TRatenMgrRec>* sollRaten = nullptr;
    std::unique_ptr<TRatenMgrRec>* habenRaten = nullptr;
    bool* resetOnNew = nullptr;
    bool* anzahlung = nullptr;
    bool canAutoClose = false;
    bool focusExt = false, focusSoll = true, focusZahlRef = false;
    // An open split's main movement: both sides stand against it, not against each other.
    TKontoBewegung* splitHauptbewegung = nullptr;
};
bool BuchenKontoEinstellungen(TBuchenKontoEinstAufruf& a);
