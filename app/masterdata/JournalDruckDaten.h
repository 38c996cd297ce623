#pragma once
// What the entry journal, the processing protocol and the booking journal print: their settings
// objects (read by the print forms through their published properties), which journal lines and
// vouchers each list takes, and the processing overview. The lists are printed once the report
// engine exists; until then the print commands say that they are not available.

#include "base/values/TypInfo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <memory>
#include <vector>

class TJournalHeader;
class TJournalZeile;
class TValueFilter;

// One row of the processing overview: who processed (or entered) and when.
class TVerarbeitungsUebersichtDetail : public TPersistent {
    QK_OBJECT(TVerarbeitungsUebersichtDetail, TPersistent, TClassInfo)
public:
    int32_t Benutzer_ID = 0;
    QDateTime DatumZeit;
    // The user's log-in name, read from the system database when the form asks for it.
    QString LBenutzer() const;
    QString LDatumZeit() const { return DatumZeit.isValid() ? DatumZeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString(); }
};

// The document-archive options the journal forms read: whether an archive (or its file variant)
// is active, in-house documents, the external id for the voucher number, a PDF with links.
struct TJournalArchivOptionen {
    bool BelegArchivAktiv = false, BelegArchivVertraulicheDrucken = false,
         BelegArchivExterneUIDStattBelegnummerDrucken = false, BelegArchivPDFMitLinks = false;
};

class TErfJournalStaticData : public TPersistent {
    QK_OBJECT(TErfJournalStaticData, TPersistent, TClassInfo)
public:
    TErfJournalStaticData();
    ~TErfJournalStaticData() override;

    // Without a range the lowest and the highest text.
    QString VonKtoNr, BisKtoNr;
    QDate VonDatum, BisDatum;
    // Only vouchers of this client user (0: all).
    int32_t fuerBenutzer = 0;
    // The processing protocol (processed lines) instead of the entry journal.
    bool Verarbeitet = false;
    QDateTime VerarbeitetVon, VerarbeitetBis;
    TValueFilter* ValueFilterKtoB = nullptr;
    TValueFilter* ValueFilterJZ = nullptr;
    TValueFilter* ValueFilterJH = nullptr;
    bool GanzerTag = true;
    bool NachMatchcode = false;
    int32_t ZeilennummerVon = 0, ZeilennummerBis = 0x7fffffff;
    TJournalArchivOptionen Archiv;
    std::vector<std::unique_ptr<TVerarbeitungsUebersichtDetail>> VerarbListe;

    QString LVonKtoNr() const { return VonKtoNr; }
    QString LBisKtoNr() const { return BisKtoNr; }
    bool LVerarbeitet() const { return Verarbeitet; }

    static QString NiedrigsterText();
    static QString HoechsterText();

    // Whether a journal line is printed: the voucher is printed with all its lines or not at all.
    bool ZeileDrucken(TJournalZeile& z);
    // Fills the overview from the lines of the fiscal year bjID.
    void UebersichtFuellen(int32_t bjID);
};

class TBuchungsjournalStatic : public TPersistent {
    QK_OBJECT(TBuchungsjournalStatic, TPersistent, TClassInfo)
public:
    QDate Belegdatum_Von, Belegdatum_Bis;
    // The document type (0: all).
    int32_t Belegart_ID = 0;
    // 1 by document date, 2 by document type, 3 by fiscal year.
    int IndexNo = 1;
    bool GDPdU = false;
    TJournalArchivOptionen Archiv;

    // Whether a voucher belongs to the booking journal (processed, financial, dated in the range,
    // of the document type, and in the fiscal year bjID for the fiscal-year order).
    bool BelegDrucken(TJournalHeader& h, int32_t bjID) const;
};

// The current data of a print, set by the printing dialog for the length of one print.
TErfJournalStaticData*& AktErfJournalStaticData();
TBuchungsjournalStatic*& AktBuchungsjournalStatic();
