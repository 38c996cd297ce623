#pragma once
// "AGH GKK Zahlungen Auswahl": the construction-service vendors of a payment run with their paid
// invoices, whether the 20 % and the 5 % part go to the social insurance. "2" and "5" toggle the
// part on the selected rows, a click on a check box on its row; rows that depart from the rule
// are red. OK (F12) keeps the choice for the caller to save, "Abbrechen" (Esc) drops it.

#include "base/forms/FBaseDetail.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSVAGHDARecItm;
class TSVAGHDARecZVZDItm;
class TSVAGHDAZV;

class TfmSVAGHDAAuswahlZahlungsverker : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSVAGHDAAuswahlZahlungsverker(QWidget* owner = nullptr);
    void Smgr(TSVAGHDAZV* mgr);
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // Column 5 the 20 %, column 6 the 5 % part.
    enum { spBezeichnung = 0, spInfo, spAntwort, spDienstgebernummer, spHFUListe, sp20, sp5, spProzent };
    // Toggles the part (20 or 5) of a row: an invoice flips, a vendor's invoices all get it
    // unless all have it already, then all lose it.
    void Umschalten(QTreeWidgetItem* item, int teil);

    QTreeWidget* tvListe;
    QPushButton *nbOK, *nbAbbrechen;

private:
    void fuellen();
    void zeileZeigen(QTreeWidgetItem* item);
    TSVAGHDARecItm* lieferantVon(QTreeWidgetItem* item) const;
    TSVAGHDARecZVZDItm* rechnungVon(QTreeWidgetItem* item) const;
    TSVAGHDAZV* fMgr = nullptr;
};
