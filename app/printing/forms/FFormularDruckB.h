#pragma once
// The picker "Formular drucken": the form list without change, new, model and delete, whose
// "Drucken" prints the chosen form (from the browse window it was opened at, else for its root
// record) or, in select mode, hands a copy of it back. Its popup puts the form among the menu
// favourites or takes it out again.

#include "app/printing/forms/FFormular.h"
#include "datamodel/records/DMandantKlFormular.h"

#include <QtCore/QPointer>

#include <memory>

class TFormCustomBrowse;
class TRecord;

class TfmFormularDruckB : public TfmFormularB {
    Q_OBJECT
public:
    explicit TfmFormularDruckB(QWidget* owner = nullptr);
    ~TfmFormularDruckB() override;

    // Select mode: "Drucken" closes with the chosen form instead of printing it.
    void SetNurAuswahl(bool nurAuswahl) { fNurAuswahl = nurAuswahl; }
    // The browse window whose list the form prints from; none prints for the root record.
    void SetBrowse(TFormCustomBrowse* browse) { fBrowse = browse; }
    void SetWurzel(TRecord* wurzel) { fWurzel = wurzel; }
    // Only the forms whose variant begins with the text (any when empty).
    void SetVariantenAnfang(const QString& text);
    // The copy of the form chosen in select mode (the caller owns it); none before.
    std::unique_ptr<TFormular> Gewaehlt() { return std::move(fGewaehlt); }

    // "Drucken", Enter and a double click.
    void DoPrint() override;
    void DoChange() override { DoPrint(); }
    void FormAdjustButtons(QObject* sender) override;
    void FormShow() override;
    // "zu Favoriten hinzufügen" / "aus Favoriten löschen" for the selected form.
    void miFavoritenClick();

    QAction* miFavoriten = nullptr;
    QAction* acFormDrucken = nullptr;

private:
    void knoepfeAusblenden();
    bool istFavorit(const TBaseFormular& form) const;

    bool fNurAuswahl = false;
    QPointer<TFormCustomBrowse> fBrowse;
    TRecord* fWurzel = nullptr;
    QString fVariantenAnfang;
    std::unique_ptr<TFormular> fGewaehlt;
};

namespace FormularDruckFenster {
// The picker as the overview print of browse windows opens it when several overview forms match.
void Installieren();
void Entfernen();
} // namespace FormularDruckFenster
