#pragma once
// "KU=LI aus VOZI abgleichen": the merchandise system's view of which partner is customer and
// vendor at once ("kuli.txt" of the export folder) brought into the client. A customer and a
// vendor of one line come to share the customer's address, a partner sharing an address with one
// the file puts elsewhere gets an address of its own, the addresses get the file's numbers, and
// differing VAT ids and postcodes are reported. Then the bank codes ("kuli_BIC.txt") and the
// payment-term codes ("kuli_ZB.txt") are aligned with the merchandise system's codes.
//
// The whole run is one transaction: a failure (a missing file, a short line, a number the file
// gives twice) leaves the client exactly as it was, with the reason in the protocol.

#include <QtCore/QSet>
#include <QtCore/QString>

#include <cstdint>
#include <map>

struct TKundeIstLieferantAbgleichenInfo {
    QString kuKtonr, liKtonr, adrNr, kuUIDNr, liUIDNr, plz;
};

class TKundeIstLieferantAbgleichen {
public:
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    const QString& FileName() const { return FFileName; }
    // The whole run; raises (after taking everything back) when it fails.
    void Start();

    // The companion files beside the reconciliation file.
    QString BankDatei() const;
    QString ZahlungsbedingungDatei() const;

private:
    void abgleichen();
    void praefixSetzen();
    void praefixEntfernen();
    void zeileAbgleichen(const TKundeIstLieferantAbgleichenInfo& z);
    void nummerSetzen(int32_t adresseID, const QString& nummer);
    void uidPruefen(int32_t adresseID, const QString& uid);
    void plzPruefen(int32_t adresseID, const QString& plz);
    void zusammenlegen(int32_t lieferantID, int32_t kundeAdresseID);
    int32_t kundeTrennen(int32_t adresseID);
    int32_t lieferantTrennen(int32_t adresseID);

    void bankCodesAbgleichen();
    bool bankCodeGeben(const QString& nation, int32_t code, const QString& bic, const QString& plz);
    void zahlungsbedingungenAbgleichen();

    QString FFileName;
    QSet<QString> voziKU, voziLI;
    // Every address number the run may hand out (field 3 and the account numbers of the file):
    // only addresses carrying one of them need the prefix while the run lasts.
    QSet<QString> fVergeben;
    QSet<QString> ZBVoziCode;
    int32_t ZBHighKU = 100, ZBHighLI = 100;
    // The numbers the addresses had before the prefix: restored from here, since a number of the
    // field's full length would lose its last character under the prefix.
    std::map<int32_t, QString> fAlteNummern;
};

namespace KundeIstLieferantAbgleich {
// The file of the menu entry: the export folder followed by "kuli.txt".
QString StandardDatei();
// Installs "Intern > Hilfsprogramme > KU=LI aus VOZI abgleichen".
void Installieren();
} // namespace KundeIstLieferantAbgleich
