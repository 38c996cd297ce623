#pragma once
// The movements of one open item: splitting a booked movement off into an open item of its own,
// undoing an assignment (a rebooking between two items or a settlement through the settlement
// account) and the way to the journal search.

#include "base/controls/FCustBrowse.h"
#include "base/records/Filters.h"

#include <functional>
#include <memory>

class TOPHeader;
class TOPBewegung;
class TbetragRec;

// Shows the open-item detail for a movement to be split off: hdr is the item to edit (do not
// save, no on-account option, no duplicate check, the amount fixed); true on OK with the edited
// header left in hdr. The open-item detail serves by default.
extern std::function<bool(TOPHeader& hdr, const TbetragRec& betrag)> OPBewegungNeuerOPDetail;
// Opens the journal search on the bookings of an open item. Installed with the journal search.
extern std::function<void(int32_t opHeaderID)> OPBewegungJournalsuche;

class TfmOPBewegungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmOPBewegungB(QWidget* owner = nullptr);
    ~TfmOPBewegungB() override;

    // The item whose movements are listed; the form keeps its own copy, none frees it.
    TOPHeader* FuerOPHeader() const { return fFuerOPHeader.get(); }
    void SetFuerOPHeader(TOPHeader* value);
    // Restricts the list to the movements of the item on the date key.
    void AdjustKeyFilter();

    TFormClass GetDetailClass() override { return {}; }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void FormAdjustButtons(QObject* sender) override;
    void FormShow() override;

    // Undoes the assignment mov belongs to; false when the first item is gone afterwards.
    static bool ZuweisungUndo(TOPBewegung& mov, bool updateBezahlt);
    // Refuses a movement that cannot become an open item of its own (raises the message).
    static void NeuerOPPruefen(TOPBewegung& mov);
    // Moves the movement movID of the item alt to the new item neu (checked first), in one
    // transaction; both items' paid states follow.
    static void NeuerOPAnlegen(int32_t movID, const TOPHeader& alt, TOPHeader& neu);

    void miNeuerOPClick();
    void miZuweisungUndoClick();
    void miJournalsucheClick();

    QAction* N20 = nullptr;
    QAction* miNeuerOP = nullptr;
    QAction* miZuweisungUndo = nullptr;
    QAction* miJournalsuche = nullptr;

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
    // The selected movement read afresh; none without a selection.
    std::unique_ptr<TOPBewegung> selektierteBewegung();

    std::unique_ptr<TOPHeader> fFuerOPHeader;
};
