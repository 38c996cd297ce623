#pragma once
// The data of the payment list (20) and of the accompanying notes (48 V2, 49 V3, 61 DTAUS,
// 63 DTA) of an older bank file: one header per file and one entry per open item written, alive
// while the file's entry prints them, and the report pipelines "EBKopf" and "EBListe" over them.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class QObject;
class TPipelineMgr;

namespace EB {

struct TEBKopfDaten {
    TDateTime ErstellungsDatum, DurchfuehrungsDatum;
    Currency GesamtSumme, BetragsKontrollsumme;
    int AnzahlUmsaetze = 0, GesamtAnzahlInfos = 0, GesamtAnzahlInfoZeilen = 0;
    Currency BlzKontrollSumme, KontoNrKontrollSumme;
    QString DateiName, BestandskontrollNummer, VolumeLabel, AG_Bank_Name, AG_Name, AG_Name1, AG_Name2, AG_Name3, AG_Strasse,
        AG_Ort, AG_Blz, AG_KontoNr, AbrechnungsWaehrung, TransferWaehrung, KontaktPerson, KontaktTelefon, NachrichtenKennung,
        SenderKennung, NachrichtenNummer, GeschaeftsArt, DurchfuehrungsArt, NachrichtenTyp, NachrichtenArt;

    static QStringList Felder();
    QVariant Feld(const QString& name) const;
    QVariant Wert(int feld) const; // by the position in Felder()
};

struct TEBDaten {
    int32_t ID = 0;
    int Umsatz_Nr = 0;
    QString KNr, AE_Name, AE_Bank_Name, AE_Blz, AE_KontoNr;
    Currency TransferBetrag;
    QString TransferWaehrung;
    int AnzahlInfos = 0, AnzahlUmsaetze = 0, LIN_Nr = 0;
    QString GeografischerBereich, BestandskontrollNummer, AbrechnungsWaehrung;
    Currency LINBetrag;
    QString OPNummer, OPDatum, OPBetrag, OPWaehrung, OPSkonto, Belegnummer;
    bool ErsteInfo = false;

    static QStringList Felder();
    QVariant Feld(const QString& name) const;
    QVariant Wert(int feld) const; // by the position in Felder()
};

// The lists of the file being written; none outside its entry.
struct TEBListen {
    TEBKopfDaten kopf;
    std::vector<TEBDaten> liste;
};
TEBListen* AktuelleListen();

// Makes the file's lists current for the life of the object (the previous ones come back after).
class TEBListenAktiv {
public:
    explicit TEBListenAktiv(TEBListen& listen);
    ~TEBListenAktiv();
    TEBListenAktiv(const TEBListenAktiv&) = delete;
    TEBListenAktiv& operator=(const TEBListenAktiv&) = delete;

private:
    TEBListen* fVorher;
};

// Whether the list id is one of the bank file's lists.
bool IstEBListe(int listID);

// A new manager "EB" with the pipelines "EBKopf" (the header, one record) and "EBListe" (the
// entries in their order), bound to the current lists.
std::unique_ptr<TPipelineMgr> ErzeugeEBPipelines(QObject* owner);

// Prints the list with the client's form of it through the print dialog; without a form an
// error says so. True when it printed.
bool DruckeEBFormular(int listID);

// The pipelines of the lists in the print chain.
void EBListenInstallieren();
void EBListenEntfernen();

} // namespace EB
