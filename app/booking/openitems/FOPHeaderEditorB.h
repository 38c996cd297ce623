#pragma once
// The open items of customers and vendors for correcting their terms and dunning data, restricted
// to one account, one account kind, one currency, or leaving one item out. Items are never
// created or removed here.

#include "base/controls/FCustBrowse.h"

#include <memory>

class TKonto;
class TOPHeader;
class TWaehrung;

class TfmOPHeaderEditorB : public TFormCustomBrowse {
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
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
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

    QAction* miZahlBedStammdaten = nullptr;
    QAction* miOPBewegungen = nullptr;

private:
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
