#pragma once
// The journals of the evaluations window: the entry protocol (list 42), the processing protocol
// (57) and the booking journal (62) as lines of their vouchers, and the pipeline factory that
// hands them to the journal forms while the window prints.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>
#include <vector>

class IPipelineFactory;
class TDateTime;
class TErfJournalStaticData;
class TBuchungsjournalStatic;

namespace Auswertung {

inline constexpr int16_t kErfassungsprotokoll = 42, kVerarbeitungsprotokoll = 57, kBuchungsjournal = 62;

bool IstJournal(int16_t listenId);

struct TJournalDruckZeile {
    QDate datum;
    QString beleg, soll, haben, text;
    double betrag = 0;
    QDateTime erstellt; // when the line was entered
};

// The lines of the journal being printed in the fiscal year, from the current options of the
// entry journal or the booking journal; none without them.
std::vector<TJournalDruckZeile> JournalZeilen(int16_t listenId, int32_t buchungsjahrID);

// The moment of processing of a journal line or voucher from its stored date and time.
QDateTime VerarbeitungsMoment(TDateTime datum, TDateTime zeit);

// The entry journal's options o are the current ones, with no booking journal, while the object
// lives; the earlier ones come back afterwards.
class TJournalOptionenAktiv {
public:
    explicit TJournalOptionenAktiv(TErfJournalStaticData& o);
    ~TJournalOptionenAktiv();
    TJournalOptionenAktiv(const TJournalOptionenAktiv&) = delete;
    TJournalOptionenAktiv& operator=(const TJournalOptionenAktiv&) = delete;

private:
    TErfJournalStaticData* vorher;
    TBuchungsjournalStatic* vorherJournal;
};

// The rebooking journal of a VAT return: the processing protocol of the vouchers processed at
// the moment verarbeitet by the current user, dated from von on, in the fiscal year of von;
// nothing without that year. Printed without a dialog, to the screen when bildschirm is set.
void UmbuchungsjournalDrucken(TDateTime von, TDateTime verarbeitet, bool bildschirm);

// Fills the journal forms' list "Buchungen" while a journal prints.
std::shared_ptr<IPipelineFactory> JournalFabrik();

} // namespace Auswertung
