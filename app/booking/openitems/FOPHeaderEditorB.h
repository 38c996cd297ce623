#pragma once
// The open items of customers and vendors for correcting their terms and dunning data, restricted
// to one account, one account kind, one currency, or leaving one item out. Items are never
// created or removed here.

#include "base/controls/FFixedKeyBrowse.h"
#include "base/controls/FCustBrowse.h"

#include <functional>
#include <memory>

class QPushButton;
class TBaseJournalHeader;
class TKonto;
class TOPHeader;
class TWaehrung;

// Refreshes the journal list of an open booking dialog; unset while no dialog is installed.
extern std::function<void()> OPEditorJournalAktualisieren;
// Opens the address form of an address in change mode. Unset until the address windows are part
// of the program; the master-data command then says so.
extern std::function<void(int32_t adresseID)> OPEditorAdresseAendern;

// The item data role of the "OP_Nummer" cell that holds its image: 0 none, 2 the document,
// 3 a document booked by another user that this user may not see.
extern const int kOPEditorBildRolle;

class TfmOPHeaderEditorB : public TFormFixedKeyBrowse {
    Q_OBJECT
public:
    explicit TfmOPHeaderEditorB(QWidget* owner = nullptr);
    ~TfmOPHeaderEditorB() override;

    // The restrictions: the form keeps its own copies (none clears them).
    TKonto* fuerKonto() const { return fFuerKonto.get(); }
    void SFuerKonto(TKonto* value);
    TWaehrung* fuerWEH() const { return fFuerWeh.get(); }
    void SFuerWEH(TWaehrung* value);
    TOPHeader* woHeader() const { return fwoHeader.get(); }
    void SwoHeader(TOPHeader* value);
    // The account kind (as its enumeration number) the journal indices are fixed to; 255 = all.
    int fuerKontoArt = 255;
    // The item number marked in the list.
    QString SuchOPNummer;

    // Restricts the key range of the index keyNo to the account, else to the account kind.
    void AdjustKeyFilter(int keyNo);
    // Whether an item passes the account, currency and left-out restrictions.
    bool Zeigen(const TOPHeader& oph) const;

    TFormClass GetDetailClass() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormAdjustButtons(QObject* sender) override;
    void FormShow() override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    void New() override { }
    void Delete() override { RefreshData(); }

    // Copies the discount and net terms of the customer's or vendor's master data into each
    // marked item (the selected one without marks), each in a transaction of its own; items gone
    // meanwhile are skipped.
    void miZahlBedStammdatenClick();
    // The movements of the selected item, then the list afresh.
    void miOPBewegungenClick();
    // Clears the selected item through a settlement booking, then the lists afresh.
    void miOPAusgleichClick();
    // The bookings of the selected item in the journal search result.
    void miJournalsucheClick();
    // The archive document of the selected item's origin voucher.
    void miBelegarchivClick();
    // The address form of the selected item's customer or vendor.
    void nbStammdatenClick();
    // Maintenance of the internal administrator for the restricting account: every assignment
    // undone that the rules name, resp. every exchange difference of an unpaid item of the current
    // fiscal year removed; both recompute the paid flags of the account's items.
    void miAlleZuweisungenRueckgaengigClick();
    void miKursdiffLoeschenClick();

    QAction* miZahlBedStammdaten = nullptr;
    QAction* miOPBewegungen = nullptr;
    QAction* miOPAusgleich = nullptr;
    QAction* miJournalsuche = nullptr;
    QAction* miBelegarchiv = nullptr;
    QAction* miAlleZuweisungenRueckgaengig = nullptr;
    QAction* miKursdiffLoeschen = nullptr;
    QPushButton* nbStammdaten = nullptr;

protected:
    void BereichSetzen(int keyNo) override;
    // The booking dialog's variant: the account's short text beside its number.
    bool fBuchenVariante = false;
    // The index an unset index becomes on showing (open items per account by date).
    int fStartIndex = 4;
    // The barcode of the item's origin voucher (empty without one).
    static QString Barcode(const TOPHeader& oph);
    static bool Ursprungsbeleg(const TOPHeader& oph, TBaseJournalHeader& jh);
    // The image of the item's origin voucher while the archive is active (see kOPEditorBildRolle).
    static int Bild(const TOPHeader& oph);
    // Whether the user may see the documents of the voucher.
    static bool DarfSehen(const TBaseJournalHeader& jh);
    TOPHeader* Selektiert();

private:
    void intern(bool an);
    void bildSetzen(const TOPHeader& oph);
    // Recomputes the paid flag of every item of the restricting account.
    void bezahltNeu();
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
    void lvDataGetTextColor(QObject* sender, TRecord* instance, int col, int row, TColor& color, bool& bold);
    void captionSetzen();
    // The index shown first (open items per account by date).
    static bool kontoIndex(int keyNo);

    std::unique_ptr<TKonto> fFuerKonto;
    std::unique_ptr<TWaehrung> fFuerWeh;
    std::unique_ptr<TOPHeader> fwoHeader;
    QString fCaption;
};

// The indices the booking dialog opens the pick list at: the open items of an account kind by
// number, and the open items of one account by number.
constexpr int kOPHeaderEditorBuchenNummerIndex = 2;
constexpr int kOPHeaderEditorKontoNummerIndex = 5;

// The pick list of open items by number that the booking dialog opens on an account field: its
// one index is the items by number, its column layout is the user's own.
class TfmOPHeaderEditorBuchenB : public TfmOPHeaderEditorB {
    Q_OBJECT
public:
    explicit TfmOPHeaderEditorBuchenB(QWidget* owner = nullptr);
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
};
