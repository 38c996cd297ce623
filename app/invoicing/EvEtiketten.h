#pragma once
// "Etikettendruck" of the in-house administration: the label object the print forms of list 67
// read (one instance while a label prints), its filling from the shown administration record,
// and the list's pipeline factory.

#include "base/values/TypInfo.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>

class TEigenverwaltung;
class TKunde;

class TKundenEtiketten : public TPersistent {
    QK_OBJECT(TKundenEtiketten, TPersistent, TClassInfo)
public:
    TKundenEtiketten();
    ~TKundenEtiketten() override;

    // The texts by their property name; a name never set reads empty.
    QString Text(const QString& name) const { return fTexte.value(name); }
    void SetText(const QString& name, const QString& wert) { fTexte.insert(name, wert); }
    bool Schalter(const QString& name) const { return fSchalter.value(name); }
    void SetSchalter(const QString& name, bool wert) { fSchalter.insert(name, wert); }
    int32_t KontoSaldo() const { return fKontoSaldo; }
    void SetKontoSaldo(int32_t wert) { fKontoSaldo = wert; }
    // The object keeps a copy of the customer, made on first assignment.
    TKunde* Kunde() const { return fKunde.get(); }
    void SetKunde(const TKunde* kunde);

    // The instance of the label being printed; none outside a label print.
    static TKundenEtiketten* Aktuell();

private:
    QHash<QString, QString> fTexte;
    QHash<QString, bool> fSchalter;
    int32_t fKontoSaldo = 0;
    std::unique_ptr<TKunde> fKunde;
};

namespace EvEtiketten {

inline constexpr uint16_t kListe = 67;

// Fills the label from the administration record, its customer, contact person, dealer and
// billing customer as stored.
void Fuellen(const TEigenverwaltung& ev, TKundenEtiketten& etikett);

// The label of the record through the first form of list 67 and the print dialog; raises the
// two-line message when the client has no such form. The process-wide instance lives only for
// the print.
void Drucken(const TEigenverwaltung& ev);

// The pipeline factory of list 67, once per process.
void Installieren();
void Entfernen();

} // namespace EvEtiketten
