#pragma once
// Printing the journal search's voucher list (list 68): the options that carry the list being
// printed, the list's pipelines "Statisch" (the count line and the list's print options, one
// row) and "Zeilen" (the vouchers' rows, the kind of row first, open-item and cost rows as the
// list's print options say), and the printer behind the result window's "&Drucken".

#include "base/values/TypInfo.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <vector>

class TFormular;
class TJournalList;

class TJournalSucheDruckOptionen : public TPersistent {
    QK_OBJECT(TJournalSucheDruckOptionen, TPersistent, TClassInfo)
public:
    TJournalSucheDruckOptionen();
    ~TJournalSucheDruckOptionen() override;
    // The voucher list printed, not owned.
    TJournalList* Liste = nullptr;
};

namespace JournalSucheDruck {

inline constexpr uint16_t kListe = 68;
// Text columns of a row after its kind: as many as the widest row of the window has.
inline constexpr int kSpalten = 14;

// The fields and rows of the two pipelines; no rows without a list (the form designer's case).
QStringList StatischFelder();
QStringList ZeilenFelder();
std::vector<QVariantList> ZeilenWerte(const std::vector<QStringList>& zeilen);

// Prints the list with the print dialog on the form given, else the client's form of list 68,
// else the standard form; nothing when the user cancels the dialog.
void Drucken(TJournalList& liste, TFormular* formular);

// The list's factory and the result window's printer; once per process.
void Installieren();
void Entfernen();

} // namespace JournalSucheDruck
