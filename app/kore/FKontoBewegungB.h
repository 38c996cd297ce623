#pragma once
// The movements of one account, within the caller's document-date range or all of them, read
// page by page over the account's date key; from a movement the user edits its posting data and
// cost accounting, marks it, and opens its voucher in the journal search.

#include "base/controls/FCustBrowse.h"

#include <functional>
#include <memory>
#include <vector>

class TKonto;
class TKontoBewegung;
class TRecordSetPB;

class TfmKontoBewegungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKontoBewegungB(QWidget* owner = nullptr);
    ~TfmKontoBewegungB() override;

    // The account listed: the browse keeps its own copy; none frees it.
    TKonto* fuerKonto() const { return fFuerKonto.get(); }
    void SetFuerKonto(const TKonto* konto);
    // The document-date range; VonBelegDatum at the minimum date means no range.
    TDateTime VonBelegDatum;
    TDateTime BisBelegDatum;
    // A movement to preselect (0: none), and whether to open at it (or at the end).
    int32_t FirstSelectID = 0;
    // A movement of the account the list starts at when it opens at the preselected one (0: at it).
    int32_t StartID = 0;
    // Opens at the account's movement id selected, up to davor earlier movements above it.
    void AbBewegung(int32_t id, int davor);
    bool mustBrowseLast() const { return FmustBrowseLast; }
    void SetMustBrowseLast(bool value) { FmustBrowseLast = value; }
    // Set by the accounting evaluations while they open the browse: filter by VAT month.
    static bool& NachUVAMonatFiltern();
    // The address master data of a customer or vendor account (installed by the program's start).
    static std::function<void(int32_t adresseID, QWidget* owner)>& AdresseStammdaten();
    // Opens the browse of an account's movements from a list window (the account lists' command).
    static TfmKontoBewegungB* Zeigen(const TKonto& konto, QWidget* owner = nullptr);
    // The movements of the current fiscal year, opened at the last one, from a customer or
    // vendor window: beside an MDI window as its dependent window (with vorhandene, one already
    // open there for the same account comes to the front instead), else modally over ort.
    static void ImBuchungsjahrZeigen(const TKonto& konto, TFormBase* aufrufer, const QRect& ort, bool vorhandene);
    // Every movement of the account whatever its date, modally, 773 pixels wide, centred on
    // mitte and opened at the last movement.
    static void AlleZeigen(const TKonto& konto, QWidget* mitte);

    void InitKeyFilter(int keyNo);
    TFormClass GetDetailClass() override { return {}; }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void FormShow() override;
    void FormAdjustButtons(QObject* sender) override;

    void cbAlleBuchungenClick();
    void miBuchungsdatenAendernClick();
    void miKostenrechnungClick();
    void miOeNBClick();
    void miKeinAnlagegutClick();
    void miJournalsucheClick();
    void miBelegarchivClick();
    void nbStammdatenClick();
    // The hint of the "Kore" column of a movement.
    static QString KoreHint(TKontoBewegung& kb);

    QPushButton* nbStammdaten = nullptr;
    QCheckBox* cbAlleBuchungen = nullptr;
    QAction* miBuchungsdatenAendern = nullptr;
    QAction* miOeNB = nullptr;
    QAction* miKeinAnlagegut = nullptr;
    QAction* miBelegarchiv = nullptr;
    QAction* miKostenrechnung = nullptr;
    QAction* miJournalsuche = nullptr;

private:
protected:
    // custom: the rows are the client's movement class with its run-time sort value.
    TfmKontoBewegungB(QWidget* owner, bool custom);
    // The key the list opens with.
    int ListenSchluessel() const;
    // After a command changed a movement: the rows are read again.
    virtual void NeuLesen();

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
    // The selected movement read afresh; none without a selection.
    std::unique_ptr<TKontoBewegung> selektierteBewegung();
    bool mitBereich() const;
    // A row as a full movement (a row of the custom class is copied into one).
    TKontoBewegung* alsBewegung(TRecord* rec);
    void zeileWaehlen(int32_t id);

    const bool fCustom;
    std::unique_ptr<TKonto> fFuerKonto;
    bool FmustBrowseLast = false;
    // width and centre of AlleZeigen (0: the list's own)
    int fBreite = 0;
    QPoint fMitte;
    std::unique_ptr<TKontoBewegung> fAnzeige;
};

// The counter bookings of an account as the booking entry lists them: the given movements of
// other accounts in the order given, the first one last, over the run-time sort index; column
// "Kto" names each movement's account.
class TfmGKontoBewegungB : public TfmKontoBewegungB {
    Q_OBJECT
public:
    explicit TfmGKontoBewegungB(QWidget* owner = nullptr);
    ~TfmGKontoBewegungB() override;

    // The movements listed, the newest first (at most 98: sort values 100 down to 3).
    void SetBewegungen(const std::vector<int32_t>& ids);
    // The selected row's movement id, 0 without a selection.
    int32_t SelektierteID();
    void FormShow() override;

protected:
    void NeuLesen() override;

private:
    void fuellen();
    std::vector<int32_t> fIDs;
    std::unique_ptr<TRecordSetPB> fListe;
    std::unique_ptr<TRecordSetPB> fDaten;
};

// Fills the account lists' "Kontobewegungen..." commands with the browse.
void KontoBewegungBInstallieren();
void KontoBewegungBEntfernen();
