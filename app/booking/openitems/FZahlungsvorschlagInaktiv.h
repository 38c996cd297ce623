#pragma once
// Payment proposals that a payment booked by hand has made stale: one panel per proposal line of
// an open item the payment settles, to keep the proposal, delete it, replace its movements by the
// booked ones or set the item's proposals inactive.

#include "base/forms/FBase.h"

#include <memory>
#include <vector>

class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class TKontoBewegung;
class TInteraktiv;

// One affected proposal line with its four choices.
class TInteraktivItem {
public:
    int32_t fOP_Header = 0;
    int32_t fOP_Bewegung = 0;        // the booked payment movement (0: none)
    int32_t fOP_Bewegung_Skonto = 0; // the booked discount movement (0: none)
    int32_t fZahlungsZeileDetail = 0;
    QWidget* panel = nullptr;
    QRadioButton* frbDoNothing = nullptr;
    QRadioButton* frbDelete = nullptr;
    QRadioButton* frbUse = nullptr;
    QRadioButton* frbInaktiv = nullptr; // none when the proposal movement is already inactive
};

// The panel list of one booked payment.
class TInteraktiv {
public:
    TInteraktiv(QWidget* scrollable, int32_t kontoBewegungID);
    ~TInteraktiv();
    // Examines one open item of the payment and adds a panel per affected proposal line.
    void AddOne(int32_t opHeaderID);
    bool ShowMe() const { return fShowMe; }
    const std::vector<std::unique_ptr<TInteraktivItem>>& Items() const { return fItems; }
    // Applies every panel's choice in panel order, each in its own transaction.
    void DoIt();

private:
    void addPanel(std::unique_ptr<TInteraktivItem> item, bool ersetzen, bool vorschlagInaktiv);
    void ersetzenGewaehlt(TInteraktivItem* item);
    static void loeschen(TInteraktivItem& item);
    static void ersetzen(TInteraktivItem& item);

    QWidget* fScrollable;
    QVBoxLayout* fLayout;
    int fCurrY = 0;
    std::vector<std::unique_ptr<TInteraktivItem>> fItems;
    bool fShowMe = false;
    int32_t fKontoBewegung;
    std::vector<int32_t> opUsedList;
};

class TfmZahlungsvorschlagInaktiv : public TFormBase {
    Q_OBJECT
public:
    explicit TfmZahlungsvorschlagInaktiv(QWidget* owner = nullptr);
    ~TfmZahlungsvorschlagInaktiv() override;

    // Builds the panels for the booked account movement; fCanShowMe tells whether there are any.
    void SetKontoBewegung(const TKontoBewegung& kb);
    bool fCanShowMe = false;
    TInteraktiv* Interaktiv() const { return fInteractiv.get(); }
    void DoIt();
    bool FormShortCut(QKeyEvent* key) override;

    QScrollArea* sbClient = nullptr;
    QWidget* sxClient = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    void nbOKClick();
    std::unique_ptr<TInteraktiv> fInteractiv;
};
