#pragma once
// The social insurance's list of contractors exempt from contractor liability: the client asks
// its web service, in batches of at most 49, whether contractors given by employer number or VAT
// id are on the list, and keeps each answer with its contractor. The service address and the
// namespace of its interface are settings of the program (section "HFU" of the program's ini).

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class TSVAGHDAWS;

class TDienstgebernummernItem {
public:
    explicit TDienstgebernummernItem(TSVAGHDAWS* parent) : FParent(parent) { }

    QString asText() const;
    QString asTextShort() const;
    // An employer number that is sent ("KEINE" and "EPU" are none).
    bool MitNummer() const;

    TSVAGHDAWS* FParent;
    int32_t FRefID = 0;
    QString FDienstgebernummer;
    QString FUIDNummer;
    bool FInAntwort = false;
    bool FhfuListeJN = false;
    bool FhfuListeEPUJN = false;
    QString Ffirmenbuchnummer;
    QString Fdienstgebername;
    QString FdienstgeberHauptanschrift;
    QString Fhinweis;
    // 0 not yet sent, 1 chosen for the batch being built, 2 sent.
    int32_t FChecked = 0;
};

class TDienstgebernummernListe {
public:
    explicit TDienstgebernummernListe(TSVAGHDAWS* parent) : FParent(parent) { }
    TDienstgebernummernItem* AddDG(const QString& Dienstgebernummer, int32_t RefID);
    TDienstgebernummernItem* AddUIDNummer(const QString& UIDNummer, int32_t RefID);
    TDienstgebernummernItem* GetItemsByNummer(const QString& Dienstgebernummer) const;
    TDienstgebernummernItem* GetItemsByUIDNummer(const QString& UIDNummer) const;
    int32_t Count() const { return int32_t(fItems.size()); }
    TDienstgebernummernItem* Items(int32_t index) const { return fItems.at(size_t(index)).get(); }

private:
    TDienstgebernummernItem* neu(int32_t RefID);
    TSVAGHDAWS* FParent;
    std::vector<std::unique_ptr<TDienstgebernummernItem>> fItems;
};

class TSVAGHDAWS {
public:
    TSVAGHDAWS();
    ~TSVAGHDAWS();

    TDienstgebernummernListe& Dienstgebernummern() { return FDienstgebernummern; }
    QString FEigeneDienstgebernummer;
    QString FEigeneUIDNummer;
    // From the settings at creation; a caller may point the client elsewhere.
    QString FAdresse;
    QString FNamespace;

    // Asks for every item, in batches of 49; a failed batch is reported and its items stay
    // without answer.
    void Abfragen();

    // The SOAP request of one batch (the items chosen), as sent.
    QByteArray AnfrageXml(const std::vector<TDienstgebernummernItem*>& batch) const;
    // Takes the answer's elements into the items; raises on a fault or an unreadable answer.
    void AntwortLesen(const QByteArray& xml);

private:
    QByteArray senden(const QByteArray& anfrage) const;
    TDienstgebernummernListe FDienstgebernummern;
};

QString DienstgeberPruefenPerNummer(const QString& eigeneUID, const QString& eigeneDGNr, const QString& dienstgebernummer);
QString DienstgeberPruefenPerUID(const QString& eigeneUID, const QString& eigeneDGNr, const QString& uidNummer);
